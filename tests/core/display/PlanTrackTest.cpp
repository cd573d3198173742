#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "display/DepthKey.h"
#include "display/FixFeed.h"
#include "display/PlanTrack.h"

namespace pelm::test {
namespace {

FeedFix At(double x) {
    return {TrackFix{x, 0.0, 100, 0}, false};
}

std::vector<double> Xs(const FeedBatch& batch) {
    std::vector<double> xs;
    for (const FeedFix& f : batch.fixes) xs.push_back(f.fix.x);
    return xs;
}

// Every place of a level, oldest first, and where each of its runs starts.
struct LevelSeen {
    std::vector<TrackVertex> places;
    std::vector<std::size_t> runStarts;
};
LevelSeen See(const PlanTrack& track, int level, const PlaneBox& box) {
    LevelSeen seen;
    track.ForEachRun(level, box, [&](std::span<const TrackVertex> run) {
        seen.runStarts.push_back(seen.places.size());
        seen.places.insert(seen.places.end(), run.begin(), run.end());
    });
    return seen;
}

PlaneBox Around(double west, double south, double east, double north) {
    PlaneBox box;
    box.Add({west, south});
    box.Add({east, north});
    return box;
}

// A view asks after the last fix it has and gets only those after it; asking about another
// session gets the current one whole, from its start.
TEST(FixFeed, AViewGetsTheFixesAfterItsLastAndANewSessionWhole) {
    FixFeed feed;
    FeedBatch batch = feed.Since(0, 0);
    EXPECT_EQ(batch.session, 1u);
    EXPECT_TRUE(batch.fixes.empty());
    for (const double x : {1.0, 2.0, 3.0}) feed.Add(At(x));
    batch = feed.Since(1, 0);
    EXPECT_EQ(Xs(batch), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(batch.last, 3u);
    EXPECT_TRUE(feed.Since(1, 3).fixes.empty());
    feed.Add(At(4.0));
    EXPECT_EQ(Xs(feed.Since(1, 3)), (std::vector<double>{4}));

    feed.NewSession();
    batch = feed.Since(1, 4);
    EXPECT_EQ(batch.session, 2u);
    EXPECT_TRUE(batch.fixes.empty());
    EXPECT_FALSE(batch.missed);
    feed.Add(At(5.0));
    EXPECT_EQ(Xs(feed.Since(2, 4)), (std::vector<double>{5}));
    EXPECT_EQ(Xs(feed.Since(1, 4)), (std::vector<double>{5}));
}

// A view held up past the feed's length hears that fixes of its session went missing.
TEST(FixFeed, AViewHeldUpTooLongHearsOfTheFixesItMissed) {
    FixFeed feed;
    for (std::size_t i = 1; i <= FixFeed::kHeld + 10; ++i) feed.Add(At(static_cast<double>(i)));
    const struct {
        std::uint64_t after;
        bool missed;
    } cases[] = {{0, true}, {9, true}, {10, false}, {FixFeed::kHeld + 9, false}};
    for (const auto& c : cases) {
        const FeedBatch batch = feed.Since(1, c.after);
        EXPECT_EQ(batch.missed, c.missed) << c.after;
        ASSERT_FALSE(batch.fixes.empty());
        EXPECT_EQ(batch.fixes.front().fix.x,
                  static_cast<double>(std::max<std::uint64_t>(c.after, 10) + 1));
        EXPECT_EQ(batch.fixes.back().fix.x, static_cast<double>(FixFeed::kHeld + 10));
    }
}

// The export joins fixes at most its gap apart, in time order; the plan's track does the same,
// and breaks where fixes went missing.
TEST(PlanTrack, FixesFurtherApartThanTheGapOrGoingBackBreakTheTrack) {
    PlanTrack track(3000);
    const struct {
        std::int64_t ms;
        bool breakFirst;
        bool joined;
    } cases[] = {
        {0, false, false},    {1000, false, true}, {4000, false, true}, {7001, false, false},
        {6000, false, false}, {6000, false, true}, {6500, true, false}, {6600, false, true},
    };
    double east = 0.0;
    for (const auto& c : cases) {
        if (c.breakFirst) track.Break();
        track.Add({east, 0.0}, c.ms, 300);
        east += 10.0;
        EXPECT_EQ(track.Finest().back().joined, c.joined) << c.ms;
    }
    const LevelSeen seen = See(track, 0, Around(-1, -1, 100, 1));
    EXPECT_EQ(seen.runStarts, (std::vector<std::size_t>{0, 3, 4, 6}));
}

// A level keeps a fix once it lies a cell from the one it kept before, so every fix it passes
// over lies within a cell of the place before it and the line strays by less than a cell; each
// level ends each piece at the piece's last fix, and its newest place is the newest fix.
TEST(PlanTrack, EachLevelStaysWithinItsCellOfEveryFix) {
    PlanTrack track(3000);
    std::vector<PlanePoint> fixes;
    for (int i = 0; i < 3000; ++i) {
        const PlanePoint p{0.2 * i, 20.0 * std::sin(i / 30.0)};
        fixes.push_back(p);
        // Ten seconds without a fix half way.
        track.Add(p, i * 100 + (i >= 1500 ? 10000 : 0), 300);
    }
    const PlaneBox all = Around(-10, -30, 700, 30);
    for (int level = 0; level < PlanTrack::kLevels; ++level) {
        const double cell = PlanTrack::CellOf(level);
        const LevelSeen seen = See(track, level, all);
        ASSERT_EQ(seen.runStarts.size(), 2u) << level;
        EXPECT_DOUBLE_EQ(seen.places[seen.runStarts[1] - 1].east,
                         static_cast<float>(fixes[1499].east))
            << level;
        EXPECT_DOUBLE_EQ(seen.places[seen.runStarts[1]].east, static_cast<float>(fixes[1500].east))
            << level;
        EXPECT_DOUBLE_EQ(seen.places.back().east, static_cast<float>(fixes.back().east)) << level;
        std::size_t kept = 0;
        for (const PlanePoint& fix : fixes) {
            const TrackVertex* next =
                kept + 1 < seen.places.size() ? &seen.places[kept + 1] : nullptr;
            if (next && next->east == static_cast<float>(fix.east)) ++kept;
            const TrackVertex& before = seen.places[kept];
            EXPECT_LE(std::hypot(fix.east - before.east, fix.north - before.north), cell + 1e-3)
                << "level " << level << " fix at " << fix.east;
        }
    }
    // A straight line: 100 m of fixes 0.1 m apart keep about 100 m over the cell.
    PlanTrack line(3000);
    for (int i = 0; i <= 1000; ++i) line.Add({0.1 * i, 0.0}, i * 100, 300);
    for (int level = 1; level < PlanTrack::kLevels; ++level) {
        EXPECT_LE(line.Size(level), 100.0 / PlanTrack::CellOf(level) + 2.0) << level;
    }
    EXPECT_EQ(line.Size(PlanTrack::kLevels - 1), 2u);
}

// Drawing asks only for the boxes of places that meet the view, and the level a pixel holds.
TEST(PlanTrack, DrawingVisitsWhatIsInViewAtThePixelsDetail) {
    PlanTrack track(3000);
    for (int i = 0; i <= 2560; ++i) track.Add({static_cast<double>(i), 0.0}, i * 100, 300);
    const LevelSeen middle = See(track, 0, Around(1000, -5, 1100, 5));
    ASSERT_FALSE(middle.places.empty());
    EXPECT_LE(middle.places.size(), 2 * PlanTrack::kChunk + 1);
    EXPECT_LE(middle.places.front().east, 1000.0F);
    EXPECT_GE(middle.places.back().east, 1100.0F);
    EXPECT_TRUE(See(track, 0, Around(1000, 10, 1100, 20)).places.empty());

    const struct {
        double metresPerPixel;
        int level;
    } cases[] = {{0.005, 0}, {0.25, 1}, {0.49, 1},
                 {0.5, 2},   {5.0, 5},  {1e6, PlanTrack::kLevels - 1}};
    for (const auto& c : cases) EXPECT_EQ(PlanTrack::LevelFor(c.metresPerPixel), c.level);
}

// A new plane under the survey moves every place by the planes' difference.
TEST(PlanTrack, ARelayLaysEveryPlaceOntoTheNewPlane) {
    PlanTrack track(3000);
    for (int i = 0; i <= 10; ++i) track.Add({10.0 * i, 5.0}, i * 100, 250);
    const std::uint64_t before = track.Generation();
    track.Relay(LocalPlane(false, {0, 0}), LocalPlane(false, {100, 50}));
    EXPECT_NE(track.Generation(), before);
    EXPECT_FLOAT_EQ(track.Finest().front().east, -100.0F);
    EXPECT_FLOAT_EQ(track.Finest().back().east, 0.0F);
    EXPECT_FLOAT_EQ(track.Finest().back().north, -45.0F);
    EXPECT_DOUBLE_EQ(track.Box().m_west, -100.0);
    EXPECT_EQ(See(track, 3, Around(-101, -46, 1, -44)).places.back().east, 0.0F);
}

// The key's ends are whole steps of 1, 2 or 5 times a power of ten around the depths seen, at
// most four steps and at least a metre; colours are equal shares of the 50 between its ends.
TEST(DepthKey, EndsOnRoundStepsAroundTheDepthsSeen) {
    const struct {
        double shallowest, deepest;
        double shallow, deep, step;
        std::vector<std::string> labels;
    } cases[] = {
        {0.3, 3.8, 0, 4, 1, {"0", "1", "2", "3", "4"}},
        {12.3, 48.7, 10, 50, 10, {"10", "20", "30", "40", "50"}},
        {4.0, 4.0, 4, 5, 0.5, {"4", "4.5", "5"}},
        {4.3, 4.3, 4, 5, 0.5, {"4", "4.5", "5"}},
        {0.9, 5.1, 0, 6, 2, {"0", "2", "4", "6"}},
        {-0.4, 0.7, -0.5, 1.0, 0.5, {"-0.5", "0", "0.5", "1"}},
        {2.1, 2.9, 2, 3, 0.5, {"2", "2.5", "3"}},
        {0.12, 0.31, 0, 1, 0.5, {"0", "0.5", "1"}},
    };
    for (const auto& c : cases) {
        const DepthKey key = MakeDepthKey(c.shallowest, c.deepest);
        EXPECT_DOUBLE_EQ(key.shallow, c.shallow) << c.shallowest;
        EXPECT_DOUBLE_EQ(key.deep, c.deep) << c.shallowest;
        EXPECT_DOUBLE_EQ(key.step, c.step) << c.shallowest;
        std::vector<std::string> labels;
        for (const double d : key.Steps()) labels.push_back(key.Label(d));
        EXPECT_EQ(labels, c.labels) << c.shallowest;
    }
    const DepthKey key{0.0, 4.0, 1.0};
    const struct {
        double depth;
        int index;
    } colours[] = {{-1.0, 0}, {0.0, 0}, {0.3, 3}, {2.0, 25}, {3.8, 47}, {4.0, 49}, {9.0, 49}};
    for (const auto& c : colours) EXPECT_EQ(key.ColourIndex(c.depth), c.index) << c.depth;
}

}  // namespace
}  // namespace pelm::test

// A range the surveyor sets keeps its ends as set, swapped when given the wrong way round, and
// is numbered at round steps between them; an end between steps is written with its decimals.
TEST(DepthKey, ARangeSetKeepsItsEndsAndNumbersTheRoundStepsBetween) {
    using namespace pelm;
    const struct {
        double shallow, deep;
        std::vector<std::string> labels;
    } cases[] = {
        {0.0, 8.0, {"0", "2", "4", "6", "8"}},
        {1.5, 4.3, {"1.5", "2", "3", "4", "4.3"}},
        {30.0, 10.0, {"10", "15", "20", "25", "30"}},
    };
    for (const auto& c : cases) {
        const DepthKey key = MakeSetDepthKey(c.shallow, c.deep);
        EXPECT_DOUBLE_EQ(key.shallow, std::min(c.shallow, c.deep)) << c.shallow;
        std::vector<std::string> labels;
        for (const double d : key.Steps()) labels.push_back(key.Label(d));
        EXPECT_EQ(labels, c.labels) << c.shallow;
    }
    const DepthKey key = MakeSetDepthKey(0.0, 8.0);
    EXPECT_EQ(key.ColourIndex(2.0), 12);
    EXPECT_EQ(key.ColourIndex(9.0), kKeyColours - 1);
}
