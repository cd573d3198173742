/*
 * Fills a layout for a new document or from a list entry, and recomputes the values ReadFix checks
 * a sentence against. ApplyPositionPreset changes the fields but does not call Derive, so the ID
 * flags, minimum length and minimum count hold their old values until Derive runs.
 */
#include "parse/PositionSettings.h"

#include <algorithm>

namespace pelm {

PositionSettings PositionSettings::NewDocument() {
    PositionSettings s;
    s.m_formatDescription = "Any GGA";
    s.m_startId = "GGA";
    s.m_limits = kGeographicLimits;
    s.m_positionFormat = kGeographicPositionFormat;
    return s;
}

void PositionSettings::Derive() {
    // Bit 1 is set for a start ID and bit 2 for an end ID, the same bits ReadFix tests before it
    // searches for each ID.
    m_idFlags = (m_startId.empty() ? 0 : 1) + (m_endId.empty() ? 0 : 2);
    // For example, start "GGA" with no end ID gives 4. ReadFix refuses a line whose length is at
    // or below this, so a line must hold at least 5 characters.
    m_minLength = static_cast<int>(m_startId.size() + m_endId.size() + 1);
    // The QA position does not count: a sentence may leave its QA value out.
    m_minValues = std::max({m_xField, m_yField, m_zField});
    m_positionFormat = m_geographic ? kGeographicPositionFormat : kGridPositionFormat;
}

void ApplyPositionPreset(int index, PositionSettings& s) {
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
    // Only the ATS entry carries kKeepQaField.
    if (p.qaField != kKeepQaField) s.m_qaField = p.qaField;
    s.m_multiPart = p.multiPart;
    s.m_limits = kGeographicLimits;
}

}  // namespace pelm
