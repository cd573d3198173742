#include "parse/PositionSettings.h"

#include <algorithm>

#include "document/PelmDoc.h"

namespace pelm {

void DerivePositionSettings(CPelmDoc& doc) {
    auto lock = doc.Lock();
    doc.m_idFlags = (doc.m_startId.empty() ? 0 : 1) + (doc.m_endId.empty() ? 0 : 2);
    doc.m_minLength = static_cast<int>(doc.m_startId.size() + doc.m_endId.size() + 1);
    // The QA position does not count: a sentence may leave its QA value out.
    doc.m_minValues = std::max({doc.m_xField, doc.m_yField, doc.m_zField});
    doc.m_positionFormat = doc.m_geographic ? kGeographicPositionFormat : kGridPositionFormat;
}

}  // namespace pelm
