// The test-only natives over the game's real screens, headless: bound to screens_probe.cpp.
package com.vantrel.test;

final class Screens {
    private Screens() {}

    // The placeholder pack, a store at that path and a phone-sized screen; false when one fails.
    static native boolean open(String packDirectory, String storePath);
    static native void close();

    // Brings the screens to "menu", "panel" (one open over the menu), "bests" (the game's own table
    // of bests, with no game service), "run", "paused", "review" or "results" by a player's taps; false when that state was not reached.
    static native boolean show(String screen);
    // The state, in the same words ("none" for none of them).
    static native String state();
    // Whole frames of the screens, on the calling thread (the engine's).
    static native void frames(int count);

    // The view's safe area, {x, y, width, height} in design units (y up).
    static native float[] safeArea();
    // The world box of the first node of the running scene with that name, {x, y, width, height};
    // null when there is none.
    static native float[] box(String name);

    // How long onBackInvoked waits for the engine's thread's answer.
    static native void setBackAnswerBound(long milliseconds);
}
