// The line plan file: what a surveyor types or a spreadsheet saves is read, what is saved reads
// back the same, and a row that cannot be used is named by its line number.
#include <gtest/gtest.h>

#include "document/LinePlanFile.h"
#include "lines/SurveyLines.h"
#include "support/ScratchDir.h"

namespace pelm {
namespace {

// The geographic plan opens with three bytes ahead of a "#" comment row, ends its rows with CR LF,
// has a blank row and spaces around some numbers, and still yields two lines. A name keeps its
// inner space, as "Tie 1" shows.
TEST(SurveyLinesTest, ReadsGeographicAndGridPlansWithCommentsAndBlankRows) {
    std::string error;
    const auto geographic = ParseLinePlan(
        "\xEF\xBB\xBF# Harbour approaches\r\n"
        "coordinates,WGS 84\r\n"
        "name,start_x,start_y,end_x,end_y\r\n"
        "\r\n"
        "L01, 8.4603,50.0162 ,8.4721,50.0162\r\n"
        "Tie 1,-0.5,-45.25,-0.49,-45.26\r\n",
        error);
    ASSERT_TRUE(geographic) << error;
    EXPECT_TRUE(geographic->geographic);
    ASSERT_EQ(geographic->lines.size(), 2u);
    EXPECT_EQ(geographic->lines[0].name, "L01");
    EXPECT_DOUBLE_EQ(geographic->lines[0].start.x, 8.4603);
    EXPECT_DOUBLE_EQ(geographic->lines[0].start.y, 50.0162);
    EXPECT_DOUBLE_EQ(geographic->lines[0].end.x, 8.4721);
    EXPECT_EQ(geographic->lines[1].name, "Tie 1");
    EXPECT_DOUBLE_EQ(geographic->lines[1].end.y, -45.26);
    // Find gives the index of the named line in plan order, so "Tie 1", the second line, is 1.
    EXPECT_EQ(geographic->Find("Tie 1"), 1);

    // The grid form puts "grid" and an "EPSG:" code on the coordinates row and ends rows with LF
    // alone; the code comes back as the number 25832.
    const auto grid = ParseLinePlan(
        "coordinates,grid,EPSG:25832\nname,start_x,start_y,end_x,end_y\nA,512000,5540000,512400,"
        "5540000\n",
        error);
    ASSERT_TRUE(grid) << error;
    EXPECT_FALSE(grid->geographic);
    EXPECT_EQ(grid->epsg, 25832);
    EXPECT_DOUBLE_EQ(grid->lines[0].end.x, 512400.0);
}

// Each case must be refused with exactly its message. Rows count from 1 and blank rows count too:
// in the case with "x4" the header takes rows 1 and 2, L01 row 3 and the blank row 4, so the bad
// row is 5. An empty file names no row at all.
TEST(SurveyLinesTest, RefusesEachFaultNamingItsLine) {
    const std::string head = "coordinates,WGS 84\nname,start_x,start_y,end_x,end_y\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the file is empty: it starts with \"coordinates,WGS 84\" or \"coordinates,grid\"."},
        {"name,start_x,start_y,end_x,end_y\n",
         "line 1: the file starts with \"coordinates,WGS 84\" or \"coordinates,grid\"."},
        {"coordinates,NAD27\n",
         "line 1: the coordinates are \"WGS 84\", \"grid\" or \"grid,EPSG:\" and a code."},
        {"coordinates,grid\nname,x1,y1,x2,y2\n",
         "line 2: the header is \"name,start_x,start_y,end_x,end_y\"."},
        {head, "line 2: the file holds no lines."},
        {head + "L01,1,2,3\n",
         "line 3: a line has 5 fields (name, start x, start y, end x, end y), not 4."},
        {head + "L01,1,2,3,4\n\nL02,1,2,3,x4\n", "line 5: end y \"x4\" is not a number."},
        {head + "L01,1,2,3,4\nL01,1,2,3,5\n", "line 4: the name L01 is taken by an earlier line."},
        {head + ",1,2,3,4\n",
         "line 3: \"\" is no line name: 1 to 64 characters without commas or quotes."},
        {head + "L01,181,2,3,4\n",
         "line 3: a longitude lies within ±180 and a latitude within ±90."},
        {head + "L01,1,2,1,2\n", "line 3: line L01 starts where it ends."},
        // Ends apart by less than the file keeps (a tenth of a millimetre in degrees, a
        // millimetre on a grid) would be one point once the plan is saved.
        {head + "L01,1,2,1.0000000004,2\n", "line 3: line L01 starts where it ends."},
        {"coordinates,grid\nname,start_x,start_y,end_x,end_y\nL01,0,1e-9,0,0\n",
         "line 3: line L01 starts where it ends."},
        {head + "L01,1,nan,3,4\n", "line 3: start y \"nan\" is not a number."},
    };
    for (const auto& c : cases) {
        std::string error;
        // Streaming the text into each expectation shows which case failed, since all cases run in
        // one loop.
        EXPECT_FALSE(ParseLinePlan(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(SurveyLinesTest, SavedPlanReadsBackTheSame) {
    test::ScratchDir dir("lines");
    LinePlan plan;
    plan.geographic = true;
    plan.lines = {{"L01", {5.997951626, 51.997459651}, {5.998552061, 52.006438287}},
                  {"L02", {-179.5, -70.123456789}, {-179.4, -70.1}}};
    // Both plans are saved to this one path, so the grid save replaces the geographic file before
    // it is loaded again.
    const std::string path = dir.Path("plan.csv");
    std::string error;
    ASSERT_TRUE(SaveLinePlan(path, plan, error)) << error;
    {
        EXPECT_EQ(test::ScratchDir::Read(path),
                  "coordinates,WGS 84\n"
                  "name,start_x,start_y,end_x,end_y\n"
                  "L01,5.997951626,51.997459651,5.998552061,52.006438287\n"
                  "L02,-179.500000000,-70.123456789,-179.400000000,-70.100000000\n");
    }
    const auto back = LoadLinePlan(path, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->lines.size(), 2u);
    EXPECT_EQ(back->lines[1].name, "L02");
    EXPECT_DOUBLE_EQ(back->lines[1].start.y, -70.123456789);

    LinePlan grid;
    grid.geographic = false;
    grid.epsg = 32632;
    // 512000.125 needs only three decimals, within the millimetre a grid file keeps, so it reads
    // back exactly at the check further down.
    grid.lines = {{"North 1", {512000.125, 5540000.5}, {512400.0, 5540000.5}}};
    ASSERT_TRUE(SaveLinePlan(path, grid, error)) << error;
    const auto gridBack = LoadLinePlan(path, error);
    ASSERT_TRUE(gridBack) << error;
    EXPECT_EQ(gridBack->epsg, 32632);
    EXPECT_EQ(gridBack->lines[0].name, "North 1");
    // Written whole through a scratch file, none left behind.
    EXPECT_TRUE(test::ScratchDir::Hidden(dir.Dir()).empty());
    EXPECT_DOUBLE_EQ(gridBack->lines[0].start.x, 512000.125);

    // A file that cannot be read says which and why, with the line of a bad row.
    EXPECT_FALSE(LoadLinePlan(dir.Path("missing.csv"), error));
    EXPECT_NE(error.find("missing.csv"), std::string::npos) << error;
    const std::string bad =
        dir.Write("bad.csv", "coordinates,grid\nname,start_x,start_y,end_x,end_y\nA,1\n");
    // A fault inside a readable file reports both the file name and the row message, so "A,1" on
    // row 3 gives the five-fields message.
    EXPECT_FALSE(LoadLinePlan(bad, error));
    EXPECT_NE(error.find("bad.csv"), std::string::npos) << error;
    EXPECT_NE(error.find("line 3: a line has 5 fields"), std::string::npos) << error;
}

}  // namespace
}  // namespace pelm
