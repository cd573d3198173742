#pragma once

#include <mutex>
#include <string>

#include "document/PelmDoc.h"

namespace pelm {

// The document's private side, for tests, fuzz targets and benchmarks that set up a state or
// read one directly. The programs go through the document's commands and its Snapshot().
struct DocTestPeer {
    static DocumentState& State(CPelmDoc& doc) { return doc; }
    static const DocumentState& State(const CPelmDoc& doc) { return doc; }
    static std::unique_lock<std::mutex> Lock(const CPelmDoc& doc) { return doc.Lock(); }
    static std::string MakeTestDepthLine(CPelmDoc& doc) { return doc.MakeTestDepthLine(); }
    // A fix into the point store and the plan's feed, as a fix taken does; with the lock held.
    static void AddTrackPoint(CPelmDoc& doc, const TrackFix& fix, bool geographic) {
        doc.AddTrackPoint(fix, geographic);
    }
};

inline DocumentState& StateOf(CPelmDoc& doc) {
    return DocTestPeer::State(doc);
}
inline const DocumentState& StateOf(const CPelmDoc& doc) {
    return DocTestPeer::State(doc);
}

}  // namespace pelm
