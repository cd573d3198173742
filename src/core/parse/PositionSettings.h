#pragma once

#include <array>
#include <string>

namespace pelm {

// GPS limits in whole degrees.
struct LimitRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const LimitRect&) const = default;
};

// How the position parser reads a sentence: the layout the surveyor sets and what the parser
// derives from it. The settings file, the parser dialog and the headless logger exchange it
// whole, so the parser never runs on half a layout.
struct PositionSettings {
    std::string m_formatDescription;
    std::string m_startId;
    std::string m_endId;
    int m_xField = 3;
    int m_yField = 2;
    int m_zField = 8;
    bool m_geographic = true;
    bool m_useElevation = false;
    int m_minValues = 3;
    int m_minLength = 6;
    // Kept in the settings file and written back as read.
    int m_nReserved = 0;
    int m_minQa = 0;
    int m_idFlags = 1;
    int m_qaField = 4;
    LimitRect m_limits;
    std::string m_positionFormat;
    bool m_multiPart = false;

    // The layout of a new document: any GGA sentence, the whole globe.
    static PositionSettings NewDocument();
    // Recomputes what the parser derives from the layout: which IDs are required, the shortest
    // sentence worth reading, how many numbers it must hold and the position text's format. Run
    // when the parser dialog is closed with OK.
    void Derive();
    bool operator==(const PositionSettings&) const = default;
};

// One entry of the parser dialog's "Common Formats" list: a complete sentence layout.
struct PositionPreset {
    const char* listEntry;
    const char* formatDescription;
    const char* startId;
    const char* endId;
    int xField;
    int yField;
    int zField;
    bool geographic;
    bool useElevation;
    int minQa;
    int qaField;  // kKeepQaField: the layout leaves the QA position as it was
    bool multiPart;
};

constexpr int kKeepQaField = -1;

// In the list's order; index 0 ("User") also stands for no selection.
constexpr std::array<PositionPreset, 7> kPositionPresets = {{
    {"User", "User Defined", "", "", 1, 2, 0, false, false, 0, 0, false},
    {"GGA", "GGA NMEA Lat/Long", "GGA", "", 3, 2, 8, true, true, 2, 4, false},
    {"GLL", "GLL Lat/Long", "GLL", "", 2, 1, 0, true, false, 0, 0, false},
    {"XYZ", "XYZ format", "", "", 1, 2, 3, false, true, 0, 0, false},
    {"GGK", "Trimble GGK", "GGK", "", 4, 3, 8, true, true, 0, 5, false},
    {"PJK", "Trimble PJK", "PJK", "", 4, 3, 8, false, true, 0, 5, false},
    // ATS values come in numbered parts, each value behind a numeric label such as "37=".
    {"(ATS)", "Trimble ATS", "", "", 4, 2, 6, false, true, 0, kKeepQaField, true},
}};

constexpr LimitRect kGeographicLimits = {-180, -90, 180, 90};

constexpr const char* kGeographicPositionFormat = "Lo %.6f La %.6f El %.1f (%d)";
constexpr const char* kGridPositionFormat = "Ea %.2f No %.2f El %.1f (%d)";

// Puts the layout of list entry `index` into the settings; an index outside the list counts as
// "User". Every layout opens the limits to the whole globe.
void ApplyPositionPreset(int index, PositionSettings& s);

}  // namespace pelm
