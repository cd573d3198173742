#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelm {

// A place as a line plan holds it: longitude and latitude in WGS 84 degrees, or easting and
// northing in grid metres.
struct LinePoint {
    double x = 0.0;
    double y = 0.0;
};

// One planned line, run from start to end (or back: a run may take it either way).
struct SurveyLine {
    std::string name;
    LinePoint start;
    LinePoint end;
};

// The lines of a survey, all in one kind of coordinates.
struct LinePlan {
    bool geographic = true;
    // The grid's EPSG code, 0 where the file names none; geographic plans are always WGS 84.
    int epsg = 0;
    std::vector<SurveyLine> lines;

    // The index of the line with this name, if any.
    std::optional<int> Find(std::string_view name) const;
};

// The line plan file is CSV, so that a surveyor can type or check one in a spreadsheet or a
// text editor on the boat, and so that grid plans fit it as well as geographic ones (GeoJSON
// knows WGS 84 alone). Its first row names the coordinates, the second is the header, then one
// row a line:
//
//   coordinates,WGS 84            (or: coordinates,grid   or: coordinates,grid,EPSG:32632)
//   name,start_x,start_y,end_x,end_y
//   L01,8.4603,50.0162,8.4721,50.0162
//
// x is the longitude or easting, y the latitude or northing. Blank rows and rows starting with
// '#' are skipped. Names are unique, without commas, quotes or control characters.
constexpr const char* kLinePlanHeader = "name,start_x,start_y,end_x,end_y";

// Reads the text of a plan file. Nothing, with "line N: what is wrong" in error, when a row
// cannot be used; a plan without lines is an error too.
std::optional<LinePlan> ParseLinePlan(std::string_view text, std::string& error);

// The plan as its file holds it; positions with 9 decimals in degrees, 3 in metres.
std::string FormatLinePlan(const LinePlan& plan);

// Whether a position is one a line can have: finite and, in degrees, within ±180 and ±90.
bool IsLinePosition(LinePoint p, bool geographic);

// "L01" to "L99", then "L100" on: the name of the line numbered n (from 1) of count.
std::string LineName(int n, int count);

}  // namespace pelm
