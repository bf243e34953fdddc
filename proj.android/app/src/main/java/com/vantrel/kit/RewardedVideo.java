// The kit's rewarded-video class: the native callbacks that grant the pending reward or report
// that the video failed, and the methods the video network's listeners call.
package com.vantrel.kit;

public final class RewardedVideo {
    private RewardedVideo() {}

    // The video was watched through: the game grants the pending reward and shows the award
    // message. Callable on any thread: the native side posts the grant to the engine's thread,
    // where screens and stored values live.
    static native void adSuccess();

    // The video failed to start or stopped mid-way: the game grants nothing and tells the player.
    // Callable on any thread, posted as adSuccess is.
    static native void adFailed();

    // For the video network's "watched through" listener, on whatever thread the network uses.
    public static void onWatchedThrough() { adSuccess(); }

    // For the network's failure listeners (failed to load or show, an error mid-way).
    public static void onFailed() { adFailed(); }
}
