#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "display/XyzArray.h"

namespace pelm {

// A fix as the plan's own track takes it: the record's position and depth, when it was taken
// and in which kind of coordinates.
struct FeedFix {
    TrackFix fix;
    bool geographic = false;
};

// The fixes a view asked for: those after the serial it gave, oldest first.
struct FeedBatch {
    // The track they belong to; a number other than the one asked about starts a new track.
    std::uint32_t session = 0;
    // Fixes of the session came between the one asked after and the first here, and are gone.
    bool missed = false;
    // The serial to ask after next time.
    std::uint64_t last = 0;
    std::vector<FeedFix> fixes;
};

// The newest fixes, each with a serial number, for views that keep a track of their own: the
// document adds every fix the point store takes, and a view asks for those newer than the last
// it has, so no more than the new ones are copied. Only the newest kHeld stay. A session runs
// from one clearing of the store to the next: a new document, GPS Clear, a replay.
class FixFeed {
  public:
    // About three minutes of a GPS giving ten fixes a second.
    static constexpr std::size_t kHeld = 2048;

    void Add(const FeedFix& fix);
    void NewSession();
    // The fixes after serial; the whole of the current session that is held when session
    // names another.
    FeedBatch Since(std::uint32_t session, std::uint64_t serial) const;

  private:
    std::deque<FeedFix> m_fixes;
    // The serial of the next fix added, and of the current session's first.
    std::uint64_t m_next = 1;
    std::uint64_t m_sessionStart = 1;
    std::uint32_t m_session = 1;
};

}  // namespace pelm
