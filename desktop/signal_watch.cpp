// The thread that waits for the ending signals and posts them onto the engine's queue.
#include "desktop/signal_watch.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/engine_queue.h"

namespace {

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

SignalWatch::SignalWatch() {
    // SDL would make SIGINT and SIGTERM a quit event of its own, which ends the run as a close does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const sigset_t set = endingSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    const int error = pthread_create(&thread, nullptr, &SignalWatch::watch, this);
    if (error != 0) {
        // Without the thread the signals keep their default action.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        engine::log("vantrel: cannot watch for signals: %s", std::strerror(error));
        return;
    }
    started = true;
}

SignalWatch::~SignalWatch() {
    if (!started) return;
    // The wake-up it sends itself is not taken for a signal.
    stopping.store(true);
    pthread_kill(thread, SIGHUP);
    pthread_join(thread, nullptr);
}

void* SignalWatch::watch(void* self) {
    auto* watch = static_cast<SignalWatch*>(self);
    const sigset_t set = endingSignals();
    while (true) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        if (watch->stopping.load()) return nullptr;
        // Only the first is the reason; another while the run ends changes nothing.
        int none = 0;
        if (!watch->first.compare_exchange_strong(none, signal)) continue;
        engine::platform::EngineQueue::getInstance().post([watch] { watch->deliver(); });
    }
}

void SignalWatch::setHandler(std::function<void(int)> handler) {
    onSignal = std::move(handler);
    if (received() != 0) engine::platform::EngineQueue::getInstance().post([this] { deliver(); });
}

void SignalWatch::deliver() {
    if (delivered || !onSignal || received() == 0) return;
    delivered = true;
    onSignal(received());
}

const char* SignalWatch::name(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}
