// The kit's rewarded-video class: the native callback that grants the pending reward, and the
// method the video network's completion listener calls.
package com.vantrel.kit;

public final class RewardedVideo {
    private RewardedVideo() {}

    // The video was watched through: the game grants the pending reward and shows the award
    // message. Callable on any thread: the native side posts the grant to the engine's thread,
    // where screens and stored values live.
    static native void adSuccess();

    // For the video network's "watched through" listener, on whatever thread the network uses.
    public static void onWatchedThrough() { adSuccess(); }
}
