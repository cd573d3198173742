#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ExportFormats.h"

namespace pelm::test {
namespace {

// The name of a target picks its format as the Export command always has: the survey formats
// by their extension in any case, the HEX dump by "hex" in lower case anywhere in the
// extension, and the ASCII list for everything else.
TEST(ExportFormats, ATargetsNamePicksItsFormat) {
    const struct {
        const char* path;
        const char* format;
    } cases[] = {
        {"out.s2k", "Tidewicker ASCII"},
        {"out", "Tidewicker ASCII"},
        {"out.txt", "Tidewicker ASCII"},
        {"out.HEX", "Tidewicker ASCII"},
        {"out.hex", "Tidewicker HEX"},
        {"out.hexa", "Tidewicker HEX"},
        {"out.xhex", "Tidewicker HEX"},
        {"day.csv", "CSV"},
        {"day.CSV", "CSV"},
        {"day.GeoJSON", "GeoJSON"},
        {"day.gpx", "GPX"},
        {"day.csvx", "Tidewicker ASCII"},
        {"day.gpx.s2k", "Tidewicker ASCII"},
        {"folder.csv/day", "Tidewicker ASCII"},
        {"folder.hex\\day", "Tidewicker ASCII"},
        {"folder/day.hex", "Tidewicker HEX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportFormatForName(c.path).name, c.format) << c.path;
    }
    EXPECT_FALSE(SurveyFormatForName("out.hex").has_value());
    EXPECT_EQ(SurveyFormatForName("day.Gpx"), SurveyFormat::Gpx);
}

// Every format's own extension gets that format back: a row that an earlier one shadows could
// be offered by the dialog and never written.
TEST(ExportFormats, EachFormatsOwnExtensionPicksIt) {
    std::vector<std::string> names;
    for (const ExportFormat& format : ExportFormats()) {
        const std::string path = "survey." + std::string(format.extension);
        EXPECT_EQ(ExportFormatForName(path).name, format.name) << path;
        names.emplace_back(format.name);
    }
    std::vector<std::string> expected{"Tidewicker ASCII", "Tidewicker HEX", "CSV", "GeoJSON",
                                      "GPX"};
#ifdef PELMLOG_WITH_GDAL
    // Written through GDAL, where the build has it.
    expected.insert(expected.end(), {"GeoPackage", "Depth surface"});
    EXPECT_EQ(SurveyFormatForName("day.GPKG"), SurveyFormat::GeoPackage);
    EXPECT_EQ(SurveyFormatForName("day.tif"), SurveyFormat::Surface);
#else
    EXPECT_EQ(ExportFormatForName("day.gpkg").name, "Tidewicker ASCII");
#endif
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace pelm::test
