// The queue onto the engine's thread: one mutex around the waiting work, never held while work
// runs, so work may post more without deadlock.
#include "engine/platform/engine_queue.h"

#include <cassert>
#include <utility>

#include "engine/core/log.h"

namespace engine::platform {

// Work from several threads is run on one: posting appends under the mutex and then calls the wake
// callback, while draining takes the whole queue in one swap and runs it in posting order. The
// engine's thread is either set explicitly or becomes the first one to drain.
EngineQueue& EngineQueue::getInstance() {
    // Never destroyed: a thread may post while the process exits.
    static EngineQueue* queue = new EngineQueue();
    return *queue;
}

bool EngineQueue::post(std::function<void()> work) {
    if (!work) {
        log("EngineQueue: empty work refused");
        return false;
    }
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (pending.size() >= kMaxPending) {
            log("EngineQueue: %zu pieces of work already wait for the engine's thread; refused", pending.size());
            return false;
        }
        pending.push_back(std::move(work));
        // Copied under the lock, since another thread may replace the callback, and called after
        // release so that it can use the queue itself.
        wake = wakeLoop;
    }
    if (wake) wake();
    return true;
}

std::size_t EngineQueue::runPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (engineThread == std::thread::id()) engineThread = std::this_thread::get_id();
        assert(engineThread == std::this_thread::get_id() && "the queue drained off the engine's thread");
        // Work posted while the batch runs lands in the emptied queue and waits for the next call,
        // so work that reposts itself can't keep this one going forever.
        batch.swap(pending);
    }
    for (std::function<void()>& work : batch)
        work();
    return batch.size();
}

void EngineQueue::setEngineThread(std::thread::id thread) {
    std::lock_guard<std::mutex> lock(mutex);
    engineThread = thread;
}

bool EngineQueue::onEngineThread() const {
    std::lock_guard<std::mutex> lock(mutex);
    // False on any thread until an engine thread is known.
    return engineThread != std::thread::id() && engineThread == std::this_thread::get_id();
}

void EngineQueue::setWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex);
    wakeLoop = std::move(wake);
}

std::size_t EngineQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return pending.size();
}

void EngineQueue::reset() {
    // Declared outside the locked block so that the dropped work's captures are destroyed after
    // the mutex is released.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dropped.swap(pending);
        wakeLoop = nullptr;
        engineThread = std::thread::id();
    }
}

} // namespace engine::platform
