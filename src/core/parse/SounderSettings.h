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

// The sounder dialog shows the QA threshold as a trackbar position from 0 to 100. Both ways
// are whole-number steps, so a threshold of 80 comes back from the dialog as 79; a threshold
// off the scale (from a settings file) sits at its end.
constexpr int QaThresholdToTrackbar(int threshold) {
    const long long position = (static_cast<long long>(threshold) - 40) * 100 / 60;
    return static_cast<int>(position < 0 ? 0 : position > 100 ? 100 : position);
}
constexpr int TrackbarToQaThreshold(int position) {
    return position * 60 / 100 + 40;
}

}  // namespace pelm
