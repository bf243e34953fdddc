// The queue onto the engine's thread: one mutex around the waiting work, never held while work
// runs, so work may post more without deadlock.
#include "engine/platform/engine_queue.h"

#include <cassert>
#include <condition_variable>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/log.h"

namespace engine::platform {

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
    // Copied under the lock but called after its release, so the wake may itself call into the
    // queue, and setWake() on another thread cannot replace the function while it runs.
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (pending.size() >= kMaxPending) {
            log("EngineQueue: %zu pieces of work already wait for the engine's thread; refused", pending.size());
            return false;
        }
        pending.push_back(std::move(work));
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
        // Swapping leaves `pending` empty for new posts: with three waiting, the second of which
        // posts a fourth, this call runs three and returns 3. Work that posts itself again
        // therefore cannot keep the loop going forever.
        batch.swap(pending);
    }
    for (std::function<void()>& work : batch)
        work();
    return batch.size();
}

bool EngineQueue::ask(std::function<bool()> question, std::chrono::milliseconds bound, bool pastBound) {
    if (!question) return pastBound;
    // Waiting here would block the thread that has to run the question, until the bound ran out.
    if (onEngineThread()) return question();
    // Shared with the posted work, which may run after the asker has stopped waiting.
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        // Empty until answered, which keeps "no answer yet" apart from an answer of false.
        std::optional<bool> value;
    };
    auto answer = std::make_shared<Answer>();
    // This may run after ask() has returned, so `question` must not refer to the asker's locals.
    const bool posted = post([answer, question = std::move(question)] {
        const bool value = question();
        {
            // Set under the mutex the asker checks it with, so the notification cannot fall
            // between that check and its sleep.
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->value = value;
        }
        answer->ready.notify_all();
    });
    if (!posted) return pastBound;
    std::unique_lock<std::mutex> lock(answer->mutex);
    if (!answer->ready.wait_for(lock, bound, [&answer] { return answer->value.has_value(); })) {
        log("EngineQueue: no answer from the engine's thread within %lld ms", static_cast<long long>(bound.count()));
        return pastBound;
    }
    return *answer->value;
}

void EngineQueue::setEngineThread(std::thread::id thread) {
    std::lock_guard<std::mutex> lock(mutex);
    engineThread = thread;
}

bool EngineQueue::onEngineThread() const {
    std::lock_guard<std::mutex> lock(mutex);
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
    // Outlives the locked scope, so the closures are destroyed with the mutex free. An asker whose
    // question is dropped waits out its bound and gets `pastBound`.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dropped.swap(pending);
        wakeLoop = nullptr;
        engineThread = std::thread::id();
    }
}

} // namespace engine::platform
