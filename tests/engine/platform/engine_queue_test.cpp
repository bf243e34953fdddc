// The queue onto the engine's thread: work posted from many threads runs on the draining thread,
// each poster's work in the order posted, every piece exactly once; work posted while the queue
// drains waits for the next drain; the bound and the wake; a question asked from another thread,
// answered by the engine's thread or, past its bound, by the asker's default. Built on its own, so that the
// ThreadSanitizer build runs it.
#include "engine/platform/engine_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// --- Section: questions for the engine's thread ---

TEST_F(EngineQueueTest, AQuestionFromAnotherThreadGetsTheEngineThreadsAnswer) {
    queue.setEngineThread(std::this_thread::get_id());
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "answer true" : "answer false");
        std::atomic<bool> asked{false};
        std::atomic<bool> got{!answer};
        std::thread::id answeredOn;
        // The default is the answer's opposite, and the bound far longer than any drain here, so a
        // wrong result can only come from the default.
        std::thread asker([&] {
            got = queue.ask(
                [&] {
                    answeredOn = std::this_thread::get_id();
                    return answer;
                },
                std::chrono::minutes(1), !answer);
            asked = true;
        });
        while (!asked)
            queue.runPending();
        asker.join();
        EXPECT_EQ(got.load(), answer);
        EXPECT_EQ(answeredOn, std::this_thread::get_id()) << "answered on the engine's thread";
    }
}

TEST_F(EngineQueueTest, OnTheEngineThreadAQuestionIsAnsweredInPlace) {
    queue.setEngineThread(std::this_thread::get_id());
    EXPECT_FALSE(queue.ask([] { return false; }, std::chrono::milliseconds(0), true));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(EngineQueueTest, PastTheBoundTheAskerGetsItsDefaultAndTheQuestionStillRunsOnce) {
    queue.setEngineThread(std::this_thread::get_id());
    engine::LogCapture capture;
    int ran = 0;
    bool got = false;
    // Nobody drains while the asker waits: a bound of zero has passed at once.
    std::thread asker([&] {
        got = queue.ask(
            [&ran] {
                ++ran;
                return false;
            },
            std::chrono::milliseconds(0), true);
    });
    asker.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(capture.count("no answer from the engine's thread within 0 ms"), 1);
    EXPECT_EQ(ran, 0);
    // Its frame comes: the question runs, once, and its answer goes nowhere.
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(queue.runPending(), 0u);
}

TEST_F(EngineQueueTest, AQuestionTheQueueRefusesGetsTheDefaultAtOnce) {
    queue.setEngineThread(std::this_thread::get_id());
    for (std::size_t index = 0; index < EngineQueue::kMaxPending; ++index)
        ASSERT_TRUE(queue.post([] {}));
    bool got = false;
    std::thread asker([&] { got = queue.ask([] { return false; }, std::chrono::minutes(1), true); });
    asker.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(queue.runPending(), EngineQueue::kMaxPending);
}

} // namespace
