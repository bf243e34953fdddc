// Ends the run cleanly on SIGTERM, SIGINT and SIGHUP instead of by their default action: their
// handler only writes the signal's number into a pipe, and a thread of the watch's own reads it
// and hands it to the engine's thread through its queue. The frame in progress finishes, so no
// picture or dump is left half written and the store closes; the exit status then says which
// signal it was. A second ending signal, for a run whose frame never finishes, ends the process
// at once from the handler, with the first one's status. Owns that thread and its pipe.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>

class SignalWatch {
public:
    // Takes the ending signals from here on. One at a time.
    SignalWatch();
    // Gives the signals back their default action and stops the thread.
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
    // On the engine's thread: the handler has run.
    bool delivered = false;
    bool started = false;
    int readEnd = -1;
    pthread_t thread{};
};
