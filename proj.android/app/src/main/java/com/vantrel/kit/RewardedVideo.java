// The kit's rewarded-video class: the native callback that grants the pending reward, and the
// method the video network's completion listener calls, which moves that callback to the engine's
// main thread.
package com.vantrel.kit;

import android.util.Log;
import java.util.concurrent.Executor;

public final class RewardedVideo {
    private static final String TAG = "RewardedVideo";

    private RewardedVideo() {}

    // The video was watched through: the game grants the pending reward and shows the award
    // message. Package-private, and called only on the engine's thread: it touches screens and
    // stored values.
    static native void adSuccess();

    // For the video network's "watched through" listener, on whatever thread the network uses.
    public static void onWatchedThrough() {
        final Executor engine = Services.engineThread();
        if (engine == null) {
            Log.e(TAG, "onWatchedThrough: no engine thread was set; the reward is lost");
            return;
        }
        engine.execute(RewardedVideo::adSuccess);
    }
}
