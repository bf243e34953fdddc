// The queue onto the engine's thread: work posted from many threads runs on the draining thread,
// each poster's work in the order posted, every piece exactly once; work posted while the queue
// drains waits for the next drain; the bound and the wake. Built on its own, so that the
// ThreadSanitizer build runs it.
#include "engine/platform/engine_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace {

using engine::platform::EngineQueue;

class EngineQueueTest : public ::testing::Test {
protected:
    void SetUp() override { EngineQueue::getInstance().reset(); }
    void TearDown() override { EngineQueue::getInstance().reset(); }
    EngineQueue& queue = EngineQueue::getInstance();
};

TEST_F(EngineQueueTest, WorkFromManyThreadsRunsOnTheEngineThreadInOrderExactlyOnce) {
    constexpr int kThreads = 8;
    constexpr int kEach = 500;
    const std::thread::id engine = std::this_thread::get_id();
    queue.setEngineThread(engine);
    // Written by the work only, on the engine's thread: no lock, so ThreadSanitizer sees any work
    // that ran elsewhere or unordered.
    std::vector<std::vector<int>> seen(kThreads);
    int offThread = 0;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kThreads; ++poster) {
        posters.emplace_back([&, poster] {
            for (int index = 0; index < kEach; ++index) {
                // The bound is far above what waits here at any time; a refusal would be a fault.
                while (!queue.post([&, poster, index] {
                    if (std::this_thread::get_id() != engine) ++offThread;
                    seen[static_cast<std::size_t>(poster)].push_back(index);
                })) {
                    std::this_thread::yield();
                }
            }
            finished.fetch_add(1);
        });
    }
    // Frames drain while the posters run, then once more after the last post.
    std::size_t ran = 0;
    while (finished.load() < kThreads)
        ran += queue.runPending();
    for (std::thread& poster : posters)
        poster.join();
    ran += queue.runPending();

    EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(offThread, 0);
    for (int poster = 0; poster < kThreads; ++poster) {
        SCOPED_TRACE(poster);
        const std::vector<int>& order = seen[static_cast<std::size_t>(poster)];
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kEach));
        for (int index = 0; index < kEach; ++index)
            ASSERT_EQ(order[static_cast<std::size_t>(index)], index);
    }
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(EngineQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    std::vector<std::string> order;
    queue.post([&] {
        order.push_back("first");
        // Posted by running work, as a reward granted mid-frame might post a refresh.
        queue.post([&] { order.push_back("posted by first"); });
    });
    queue.post([&] { order.push_back("second"); });
    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_EQ(order.back(), "posted by first");
    EXPECT_EQ(queue.runPending(), 0u);
}

TEST_F(EngineQueueTest, TheEngineThreadIsTheDrainingOneAndOnlyIt) {
    EXPECT_FALSE(queue.onEngineThread()) << "no thread is the engine's before one drains";
    queue.runPending();
    EXPECT_TRUE(queue.onEngineThread());
    bool elsewhere = true;
    std::thread other([&] { elsewhere = queue.onEngineThread(); });
    other.join();
    EXPECT_FALSE(elsewhere);
}

TEST_F(EngineQueueTest, EmptyWorkAndWorkPastTheBoundAreRefusedWithALine) {
    engine::LogCapture capture;
    EXPECT_FALSE(queue.post(std::function<void()>()));
    EXPECT_EQ(capture.count("EngineQueue: empty work refused"), 1);
    int ran = 0;
    for (std::size_t index = 0; index < EngineQueue::kMaxPending; ++index)
        ASSERT_TRUE(queue.post([&ran] { ++ran; }));
    EXPECT_FALSE(queue.post([&ran] { ran += 1000; }));
    EXPECT_EQ(capture.count("already wait for the engine's thread; refused"), 1);
    EXPECT_EQ(queue.runPending(), EngineQueue::kMaxPending);
    EXPECT_EQ(ran, static_cast<int>(EngineQueue::kMaxPending));
    // Drained, the queue takes work again.
    EXPECT_TRUE(queue.post([] {}));
}

TEST_F(EngineQueueTest, EveryAcceptedPostWakesTheLoopFromThePostingThread) {
    std::atomic<int> wakes{0};
    queue.setWake([&wakes] { wakes.fetch_add(1); });
    std::thread poster([&] {
        queue.post([] {});
        queue.post([] {});
    });
    poster.join();
    queue.post(std::function<void()>());
    EXPECT_EQ(wakes.load(), 2) << "a refused post wakes nobody";
    queue.runPending();
}

} // namespace
