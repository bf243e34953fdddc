// The ending signals' handler, the thread that reads what it wrote, and the post onto the engine's
// queue.
#include "desktop/signal_watch.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/engine_queue.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, so a plain descriptor: nothing else is safe inside a signal handler.
int handlerWriteEnd = -1;

// Asks the thread to stop: no signal has the number 0.
constexpr unsigned char kStop = 0;

// The first ending signal, as the handler itself saw it. Lock-free, so that the handler may use it.
std::atomic<int> handlerFirst{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free atomic");

void onEndingSignal(int signal) {
    int first = 0;
    if (!handlerFirst.compare_exchange_strong(first, signal)) {
        // A second ending signal: the first did not end the run (a frame that never finishes, an
        // audio device that never closes). The process ends now, with the status the first asked
        // for. _exit is safe in a handler; the store's journal makes a cut transaction roll back.
        ::_exit(128 + first);
    }
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (handlerWriteEnd >= 0 && ::write(handlerWriteEnd, &byte, 1) < 0) {
        // A full pipe already holds a signal to hand over.
    }
    errno = saved;
}

void setAction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

SignalWatch::SignalWatch() {
    // SDL would make SIGINT and SIGTERM a quit event of its own, which ends the run as a close does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        engine::log("vantrel: cannot watch for signals: %s", std::strerror(errno));
        return;
    }
    readEnd = ends[0];
    handlerWriteEnd = ends[1];
    const int error = pthread_create(&thread, nullptr, &SignalWatch::watch, this);
    if (error != 0) {
        // Without the thread the signals keep their default action.
        engine::log("vantrel: cannot watch for signals: %s", std::strerror(error));
        ::close(readEnd);
        ::close(handlerWriteEnd);
        readEnd = handlerWriteEnd = -1;
        return;
    }
    started = true;
    setAction(onEndingSignal);
}

SignalWatch::~SignalWatch() {
    if (!started) return;
    setAction(SIG_DFL);
    const unsigned char stop = kStop;
    while (::write(handlerWriteEnd, &stop, 1) < 0 && errno == EINTR) {
    }
    pthread_join(thread, nullptr);
    ::close(handlerWriteEnd);
    ::close(readEnd);
    handlerWriteEnd = -1;
}

void* SignalWatch::watch(void* self) {
    auto* watch = static_cast<SignalWatch*>(self);
    while (true) {
        unsigned char byte = kStop;
        const ssize_t got = ::read(watch->readEnd, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1 || byte == kStop) return nullptr;
        // Only the first is the reason; a second ends the process from the handler.
        int none = 0;
        if (!watch->first.compare_exchange_strong(none, byte)) continue;
        engine::log("vantrel: %s received: ending after this frame (a second one ends at once)", name(byte));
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
