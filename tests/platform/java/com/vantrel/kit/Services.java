// Test stand-in for the services kit's Java class: every operation is recorded with its arguments;
// canShowVideo and hasGameService answer what the test sets (false, as the real kit with nothing
// wired in).
package com.vantrel.kit;

import com.vantrel.test.Calls;

public final class Services {
    private Services() {}

    public static void showBannerAd(int position) { Calls.record("showBannerAd", position); }

    public static void hideBannerAd() { Calls.record("hideBannerAd"); }

    public static void showFullscreenAd() { Calls.record("showFullscreenAd"); }

    public static void showVideoAC(boolean withPrePopup, boolean withPostPopup) {
        Calls.record("showVideoAC", withPrePopup, withPostPopup);
    }

    public static boolean videoAvailable = false;

    public static boolean canShowVideo() {
        Calls.record("canShowVideo");
        return videoAvailable;
    }

    public static void submitScore(String leaderboardId, long score) {
        Calls.record("submitScore", leaderboardId, score);
    }

    public static void showLeaderboards() { Calls.record("showLeaderboards"); }

    public static boolean gameService = false;

    public static boolean hasGameService() {
        Calls.record("hasGameService");
        return gameService;
    }
}
