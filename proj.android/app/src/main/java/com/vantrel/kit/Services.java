// The services kit's Java half: the eight operations its native half forwards to (banner,
// interstitial and rewarded-video advertisements, whether a video can be shown, leaderboards and
// whether a game service is there to show them). No advertisement network or game
// service is wired in: each operation logs, and the comment marked INTEGRATION POINT says what the
// network's code does there.
package com.vantrel.kit;

import android.util.Log;

public final class Services {
    private static final String TAG = "Services";

    private Services() {}

    // --- Section: the operations, called by the native half on the engine's thread ---

    // Position 0 is the bottom of the screen.
    public static void showBannerAd(int position) {
        // INTEGRATION POINT: the banner network shows its banner (on the UI thread) and keeps it
        // until hideBannerAd.
        Log.i(TAG, "showBannerAd(" + position + "): no banner network is wired in");
    }

    public static void hideBannerAd() {
        // INTEGRATION POINT: the banner network removes its banner.
        Log.i(TAG, "hideBannerAd(): no banner network is wired in");
    }

    public static void showFullscreenAd() {
        // INTEGRATION POINT: the interstitial network covers the game until the player closes it.
        Log.i(TAG, "showFullscreenAd(): no interstitial network is wired in");
    }

    public static void showVideoAC(boolean withPrePopup, boolean withPostPopup) {
        // INTEGRATION POINT: the rewarded-video network plays a video; its "watched through"
        // listener calls RewardedVideo.onWatchedThrough(), its failure listeners (no start, a stop
        // mid-way) RewardedVideo.onFailed(), and nothing is called for an abandoned video. The game
        // asks canShowVideo() first, so with no network it never comes here; if it does, the
        // failure is reported.
        Log.i(TAG, "showVideoAC(" + withPrePopup + ", " + withPostPopup + "): no rewarded-video network is wired in");
        RewardedVideo.onFailed();
    }

    // Whether a rewarded video can be shown now. Without one the game offers none: the free-stuff
    // offers say so and take no tap, and the hint button says so instead of offering a pop-up.
    public static boolean canShowVideo() {
        // INTEGRATION POINT: the rewarded-video network answers whether it is online and has a
        // video loaded to fill the slot. None is wired in, so no video can ever be shown.
        return false;
    }

    public static void submitScore(String leaderboardId, long score) {
        // INTEGRATION POINT: the game service posts the score to the leaderboard with this id,
        // signing the player in first if need be.
        Log.i(TAG, "submitScore(" + leaderboardId + ", " + score + "): no game service is wired in");
    }

    // Whether a game service is signed in to show leaderboards. Without one the game shows its own
    // table of bests, kept in the store.
    public static boolean hasGameService() {
        // INTEGRATION POINT: the game service answers whether the player is signed in. None is
        // wired in.
        return false;
    }

    public static void showLeaderboards() {
        // INTEGRATION POINT: the game service opens its leaderboard screen over the app.
        Log.i(TAG, "showLeaderboards(): no game service is wired in");
    }
}
