/*
 * Reads and writes line plan files: a coordinates row, a header row and one row per line, as CSV
 * without quoting. ParseLinePlan takes rows in three stages, checks each line's name and four
 * numbers, rounds the positions to the decimals FormatLinePlan writes, and stops at the first bad
 * row with its row number in the error. Default line names and the range check on a position live
 * here too.
 */
#include "lines/SurveyLines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace pelm {

namespace {

// A trailing '\r' is dropped too, for rows ending CRLF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits at every comma, with no quoting: an empty row gives one empty field, "a, b," gives a, b
// and an empty last field.
std::vector<std::string_view> Fields(std::string_view row) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = row.find(',');
        fields.push_back(Trim(row.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        row.remove_prefix(comma + 1);
    }
}

// A number filling its whole field, in the C locale's form.
std::optional<double> Number(std::string_view field) {
    // strtod must take every character, so "12m" fails; infinities, NaN and overflow such as 1e400
    // fail isfinite.
    if (field.empty() || field.size() > 64) return std::nullopt;
    const std::string text(field);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool IsLineNameText(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL are refused, and commas and quotes would split or quote the row;
        // bytes above 127, as in UTF-8 names, pass.
        if (byte < 32 || byte == 127 || c == ',' || c == '"') return false;
    }
    return true;
}

// "coordinates,WGS 84", "coordinates,grid" or "coordinates,grid,EPSG:n".
bool TakeCoordinates(const std::vector<std::string_view>& fields, LinePlan& plan,
                     std::string& why) {
    // Fields are compared exactly once trimmed, so "WGS84" or "Grid" is refused.
    if (fields.size() < 2 || fields[0] != "coordinates") {
        why = "the file starts with \"coordinates,WGS 84\" or \"coordinates,grid\"";
        return false;
    }
    if (fields[1] == "WGS 84" && fields.size() == 2) {
        plan.geographic = true;
        return true;
    }
    if (fields[1] == "grid" && fields.size() == 2) {
        plan.geographic = false;
        return true;
    }
    if (fields[1] == "grid" && fields.size() == 3 && fields[2].starts_with("EPSG:")) {
        const auto code = Number(fields[2].substr(5));
        // The code is a whole number from 1024 to 999999: EPSG:32632 passes, EPSG:4.5 and EPSG:12
        // do not.
        if (code && *code >= 1024 && *code <= 999999 && *code == std::floor(*code)) {
            plan.geographic = false;
            plan.epsg = static_cast<int>(*code);
            return true;
        }
    }
    why = "the coordinates are \"WGS 84\", \"grid\" or \"grid,EPSG:\" and a code";
    return false;
}

// The decimals a plan file keeps: a millimetre on a grid, about a tenth of one in degrees.
int SavedDecimals(bool geographic) {
    return geographic ? 9 : 3;
}

// A coordinate as the plan file holds it once saved, so a plan read back is the plan read.
double AsSaved(double value, bool geographic) {
    char text[64];
    // E.g. 8.46031234567 in degrees becomes 8.460312346, and 1234.56789 in metres 1234.568.
    std::snprintf(text, sizeof text, "%.*f", SavedDecimals(geographic), value);
    return std::strtod(text, nullptr);
}

}  // namespace

std::optional<int> LinePlan::Find(std::string_view name) const {
    // The first match wins; a parsed plan holds each name once.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool IsLinePosition(LinePoint p, bool geographic) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (geographic) return std::fabs(p.x) <= 180.0 && std::fabs(p.y) <= 90.0;
    // Grid positions are bounded only at ±1e9 m.
    return std::fabs(p.x) <= 1e9 && std::fabs(p.y) <= 1e9;
}

std::string LineName(int n, int count) {
    char buffer[24];
    // Two digits while count is below 100, three from there: n 5 of 150 gives L005; a wider n is
    // written in full.
    std::snprintf(buffer, sizeof buffer, count < 100 ? "L%02d" : "L%03d", n);
    return buffer;
}

std::optional<LinePlan> ParseLinePlan(std::string_view text, std::string& error) {
    LinePlan plan;
    // std::less<> lets contains take a string_view field without building a string.
    std::set<std::string, std::less<>> names;
    int rowNumber = 0;
    int stage = 0;  // 0: the coordinates' row next, 1: the header, 2: lines
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(rowNumber) + ": " + why + ".";
        return std::nullopt;
    };
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view row = Trim(text.substr(0, newline));
        // A last row without a newline is taken too.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++rowNumber;
        // A byte-order mark, as spreadsheets write, is no part of the first field.
        const std::string_view body =
            rowNumber == 1 && row.starts_with("\xEF\xBB\xBF") ? row.substr(3) : row;
        // Blank and comment rows count for the row numbers in errors but not for the stages, so
        // comments may come before the coordinates row.
        if (body.empty() || body.starts_with('#')) continue;
        const std::vector<std::string_view> fields = Fields(body);
        std::string why;
        if (stage == 0) {
            if (!TakeCoordinates(fields, plan, why)) return fail(why);
            stage = 1;
            continue;
        }
        if (stage == 1) {
            // Compared as the whole trimmed row, so spaces after its commas are refused.
            if (body != kLinePlanHeader) {
                return fail(std::string("the header is \"") + kLinePlanHeader + "\"");
            }
            stage = 2;
            continue;
        }
        if (fields.size() != 5) {
            return fail("a line has 5 fields (name, start x, start y, end x, end y), not " +
                        std::to_string(fields.size()));
        }
        if (!IsLineNameText(fields[0])) {
            return fail("\"" + std::string(fields[0]) +
                        "\" is no line name: 1 to 64 characters without commas or quotes");
        }
        // The name is checked before the numbers, so a taken name is reported first.
        if (names.contains(fields[0])) {
            return fail("the name " + std::string(fields[0]) + " is taken by an earlier line");
        }
        SurveyLine line{std::string(fields[0]), {}, {}};
        double* values[] = {&line.start.x, &line.start.y, &line.end.x, &line.end.y};
        static constexpr const char* kWhat[] = {"start x", "start y", "end x", "end y"};
        for (int i = 0; i < 4; ++i) {
            const auto value = Number(fields[static_cast<std::size_t>(i) + 1]);
            if (!value) {
                return fail(std::string(kWhat[i]) + " \"" +
                            std::string(fields[static_cast<std::size_t>(i) + 1]) +
                            "\" is not a number");
            }
            *values[i] = *value;
        }
        if (!IsLinePosition(line.start, plan.geographic) ||
            !IsLinePosition(line.end, plan.geographic)) {
            return fail(plan.geographic ? "a longitude lies within ±180 and a latitude within ±90"
                                        : "a grid position lies within ±1e9 m");
        }
        // Ends closer than the file keeps would be one point once the plan is saved.
        for (double* value : values) *value = AsSaved(*value, plan.geographic);
        if (line.start.x == line.end.x && line.start.y == line.end.y) {
            return fail("line " + line.name + " starts where it ends");
        }
        names.insert(line.name);
        plan.lines.push_back(std::move(line));
    }
    // Still at stage 0 when the text holds only blanks and comments, or nothing.
    if (stage == 0) {
        error = "the file is empty: it starts with \"coordinates,WGS 84\" or \"coordinates,grid\".";
        return std::nullopt;
    }
    if (plan.lines.empty()) {
        // The row number here is the last row read.
        error = "line " + std::to_string(rowNumber) + ": the file holds no lines.";
        return std::nullopt;
    }
    return plan;
}

std::string FormatLinePlan(const LinePlan& plan) {
    // A geographic plan is written as WGS 84 whatever epsg holds; a grid names its code only when
    // positive.
    std::string text = plan.geographic ? "coordinates,WGS 84\n"
                       : plan.epsg > 0 ? "coordinates,grid,EPSG:" + std::to_string(plan.epsg) + "\n"
                                       : "coordinates,grid\n";
    text += kLinePlanHeader;
    text += '\n';
    const int decimals = SavedDecimals(plan.geographic);
    for (const SurveyLine& line : plan.lines) {
        // snprintf cuts a longer row; a line read by ParseLinePlan, with a name of at most 64
        // characters and positions within range, fits.
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s,%.*f,%.*f,%.*f,%.*f\n", line.name.c_str(),
                      decimals, line.start.x, decimals, line.start.y, decimals, line.end.x,
                      decimals, line.end.y);
        text += buffer;
    }
    return text;
}

}  // namespace pelm
