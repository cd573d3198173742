#pragma once

namespace pelm {

// How depth sentences are read: the sounder format, the sound velocity the depths are scaled
// to, the latency stamp and the QA threshold. Exchanged whole with the sounder dialog, the
// settings file and the headless logger.
struct SounderSettings {
    int m_sounderFormat = 0;
    int m_soundVelocity = 1500;  // m/s; depths arrive scaled to 1500
    bool m_latencyAdjust = false;
    int m_qaThreshold = 80;
    bool operator==(const SounderSettings&) const = default;
};

}  // namespace pelm
