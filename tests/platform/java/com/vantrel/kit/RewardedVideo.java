// Test stand-in for the kit's rewarded-video class: it declares the natives the kit calls when a
// video has been watched through and when one failed.
package com.vantrel.kit;

public final class RewardedVideo {
    private RewardedVideo() {}

    public static native void adSuccess();

    public static native void adFailed();
}
