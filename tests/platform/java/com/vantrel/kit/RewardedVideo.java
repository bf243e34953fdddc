// Test stand-in for the kit's rewarded-video class: it declares the native the kit calls when a
// video has been watched through.
package com.vantrel.kit;

public final class RewardedVideo {
    private RewardedVideo() {}

    public static native void adSuccess();
}
