#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "system/HintQueue.h"

namespace pelm::test {
namespace {

TEST(HintQueue, HintsWaitForTheDrainAndKeepTheirOrder) {
    std::vector<int> delivered;
    std::atomic<int> wakes{0};
    HintQueue queue([&](int hint) { delivered.push_back(hint); }, [&] { ++wakes; });

    std::thread reader([&] {
        for (int hint : {8, 48, 8}) queue.Post(hint);
    });
    reader.join();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(wakes, 1);  // one wake-up covers every hint queued before the drain

    // A hint raised on the user-interface thread waits too, behind the queued ones: it may be
    // raised with the document locked.
    queue.Post(4);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(wakes, 1);
    queue.Drain();
    EXPECT_EQ(delivered, (std::vector<int>{8, 48, 8, 4}));

    // Once drained, the next hint wakes the user-interface thread again.
    queue.Post(16);
    EXPECT_EQ(wakes, 2);
}

TEST(HintQueue, AHintRaisedWhileDeliveringFollowsInsteadOfNesting) {
    std::vector<int> delivered;
    HintQueue* self = nullptr;
    HintQueue queue(
        [&](int hint) {
            delivered.push_back(hint);
            if (hint == 255) self->Post(16);
            delivered.push_back(-hint);
        },
        nullptr);
    self = &queue;
    queue.Post(255);
    queue.Drain();
    EXPECT_EQ(delivered, (std::vector<int>{255, -255, 16, -16}));
}

TEST(HintQueue, ConcurrentReadersEachKeepTheirOwnOrder) {
    std::vector<int> delivered;
    HintQueue queue([&](int hint) { delivered.push_back(hint); }, nullptr);
    constexpr int kPerThread = 2000;
    std::thread echo([&] {
        for (int i = 0; i < kPerThread; ++i) queue.Post(i * 2);
    });
    std::thread gps([&] {
        for (int i = 0; i < kPerThread; ++i) queue.Post(i * 2 + 1);
    });
    echo.join();
    gps.join();
    queue.Drain();
    ASSERT_EQ(delivered.size(), 2u * kPerThread);
    int lastEven = -2;
    int lastOdd = -1;
    for (int hint : delivered) {
        int& last = hint % 2 == 0 ? lastEven : lastOdd;
        EXPECT_EQ(hint, last + 2);
        last = hint;
    }
}

}  // namespace
}  // namespace pelm::test
