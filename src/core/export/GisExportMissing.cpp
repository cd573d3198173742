#include "export/SurveyExport.h"
#include "export/SurveyWriter.h"

namespace pelm {

namespace {

// A build without GDAL (the Windows one): the table of formats leaves GeoPackage and the
// surface out; asked for anyway, they are refused with the reason before any file is made.
class MissingWriter : public SurveyWriter {
  public:
    explicit MissingWriter(const char* format) : m_format(format) {}
    bool Open(ExportFile& /*out*/, const std::string& path, const std::string& /*logPath*/,
              std::string& error) override {
        error = LimitedMessage("Cannot write " + path + ": this build of Pelmlog has no " +
                               m_format + " (it needs the GDAL library).");
        return false;
    }
    void Begin(ExportFile& /*out*/) override {}
    void Item(ExportFile& /*out*/, const SurveyItem& /*item*/) override {}
    void End(ExportFile& /*out*/) override {}

  private:
    const char* m_format;
};

}  // namespace

std::unique_ptr<SurveyWriter> MakeGeoPackageWriter(const CoordinateSystem& /*system*/,
                                                   const std::string& /*line*/) {
    return std::make_unique<MissingWriter>("GeoPackage");
}

std::unique_ptr<SurveyWriter> MakeSurfaceWriter(const CoordinateSystem& /*system*/,
                                                const SurfaceOptions& /*surface*/) {
    return std::make_unique<MissingWriter>("depth surface");
}

}  // namespace pelm
