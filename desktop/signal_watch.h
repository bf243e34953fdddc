// Ends the run cleanly on SIGTERM, SIGINT and SIGHUP instead of by their default action: the
// signals are blocked in every thread of the game and taken by one thread of their own, which hands
// them to the engine's thread through its queue. The frame in progress finishes, so no picture or
// dump is left half written and the store closes; the exit status then says which signal it was.
// Owns that thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>

class SignalWatch {
public:
    // Blocks the ending signals in the calling thread, and so in every thread started after it:
    // make it first in main, before any other thread exists.
    SignalWatch();
    // Stops the waiting thread; a signal that comes later waits unseen until the process ends.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // What the first signal does, on the engine's thread at the start of its next frame; set it on
    // that thread. A signal that came before is handed over then too.
    void setHandler(std::function<void(int signal)> handler);

    // The first ending signal received, 0 while none came.
    int received() const { return first.load(); }

    // "SIGTERM", "SIGINT" or "SIGHUP"; "a signal" for any other.
    static const char* name(int signal);

private:
    static void* watch(void* self);
    void deliver();

    std::function<void(int)> onSignal;
    std::atomic<int> first{0};
    std::atomic<bool> stopping{false};
    // On the engine's thread: the handler has run.
    bool delivered = false;
    bool started = false;
    pthread_t thread{};
};
