// Work handed to the engine's thread by other threads (the phone's UI thread, an advertisement
// network's thread): posted from anywhere, run on the engine's thread at the start of its next
// frame, in the order posted, each exactly once. Owns the work not yet run.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::platform {

class EngineQueue {
public:
    // More waiting work than any honest caller makes between two frames; past it a post is refused
    // (logged), so a runaway caller cannot grow memory without bound.
    static constexpr std::size_t kMaxPending = 4096;

    // The queue the platform layer drains each frame.
    static EngineQueue& getInstance();

    EngineQueue() = default;
    EngineQueue(const EngineQueue&) = delete;
    EngineQueue& operator=(const EngineQueue&) = delete;

    // From any thread. False, logged, when the work is empty or kMaxPending are already waiting.
    bool post(std::function<void()> work);
    // On the engine's thread: runs what was posted before this call, oldest first. Work posted
    // meanwhile (by the work itself or by another thread) waits for the next call. Returns how
    // many ran.
    std::size_t runPending();

    // A question for the engine's thread from another thread that needs its answer (a back from the
    // phone's UI thread): posts it and waits up to `bound` for the answer. Past the bound, or when
    // the post is refused, gives `pastBound` at once; the question still runs when its frame comes,
    // and its late answer goes nowhere. On the engine's thread itself it is answered in place.
    bool ask(std::function<bool()> question, std::chrono::milliseconds bound, bool pastBound);

    // The thread that drains the queue, taken by the first runPending() or named by
    // setEngineThread(). Whether the caller is on it, for natives that may only read from there.
    void setEngineThread(std::thread::id thread);
    bool onEngineThread() const;

    // Called after every accepted post, on the posting thread: wakes a frame loop that sleeps
    // while nothing happens. It must be safe to call from any thread.
    void setWake(std::function<void()> wake);

    std::size_t pendingCount() const;
    // Drops waiting work and forgets the engine's thread and the wake: the start state, for tests.
    void reset();

private:
    mutable std::mutex mutex;
    std::deque<std::function<void()>> pending;
    std::function<void()> wakeLoop;
    std::thread::id engineThread;
};

} // namespace engine::platform
