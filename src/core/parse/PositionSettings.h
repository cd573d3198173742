#pragma once

#include <array>

namespace pelm {

class CPelmDoc;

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

constexpr int kGeographicLimitLeft = -180;
constexpr int kGeographicLimitTop = -90;
constexpr int kGeographicLimitRight = 180;
constexpr int kGeographicLimitBottom = 90;

constexpr const char* kGeographicPositionFormat = "Lo %.6f La %.6f El %.1f (%d)";
constexpr const char* kGridPositionFormat = "Ea %.2f No %.2f El %.1f (%d)";

// Puts the layout of list entry `index` into any holder of the parser settings (the document
// or the parser dialog's copy of them); an index outside the list counts as "User". Every
// layout opens the limits to the whole globe.
template <typename Settings>
void ApplyPositionPreset(int index, Settings& s) {
    const bool listed = index >= 0 && index < static_cast<int>(kPositionPresets.size());
    const PositionPreset& p = kPositionPresets[listed ? static_cast<unsigned>(index) : 0U];
    s.m_formatDescription = p.formatDescription;
    s.m_startId = p.startId;
    s.m_endId = p.endId;
    s.m_xField = p.xField;
    s.m_yField = p.yField;
    s.m_zField = p.zField;
    s.m_geographic = p.geographic;
    s.m_useElevation = p.useElevation;
    s.m_minQa = p.minQa;
    if (p.qaField != kKeepQaField) s.m_qaField = p.qaField;
    s.m_multiPart = p.multiPart;
    s.m_limits = {kGeographicLimitLeft, kGeographicLimitTop, kGeographicLimitRight,
                  kGeographicLimitBottom};
}

// Recomputes what the parser derives from the layout: which IDs are required, the shortest
// sentence worth reading, how many numbers it must hold and the position text's format. Run
// when the parser dialog is closed with OK; takes the document lock.
void DerivePositionSettings(CPelmDoc& doc);

}  // namespace pelm
