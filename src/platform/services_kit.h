// The services kit: banner, interstitial and rewarded-video advertisements and the game-service
// leaderboards. An outside component; each host defines these (the JNI flavour in
// services_kit_jni.cpp, the desktop host in desktop/). Fire-and-forget calls from the main thread.
#pragma once

#if !defined(VANTREL_LEADERBOARD_HIGH_SCORE) || !defined(VANTREL_LEADERBOARD_MAX_ROW)
#error "the leaderboard identifiers are build settings of the game library (src/CMakeLists.txt)"
#endif

// The two leaderboards the score panel posts to.
inline constexpr const char* kLeaderboardHighScore = VANTREL_LEADERBOARD_HIGH_SCORE;
inline constexpr const char* kLeaderboardMaxRow = VANTREL_LEADERBOARD_MAX_ROW;

class AdMob {
public:
    // The most of the visible height a banner at the bottom takes (a phone's 50 dp banner is about
    // 6 to 8 per cent of its screen): screens keep what must be seen and tapped above it.
    static constexpr float kBannerHeightShare = 0.07f;

    // Shows a banner and keeps it until hidden; position 0 is the bottom of the screen.
    static void showBannerAd(int position);
    static void hideBannerAd();
    // An interstitial that covers the game until the player dismisses it.
    static void showFullscreenAd();
};

class AdColony {
public:
    // Plays a rewarded video; once it has been watched through, the kit calls nativeAdSuccess()
    // (host_callbacks.h) on the main thread, and nativeAdFailed() when it fails to start or
    // stops mid-way. The game always passes false, false.
    static void showVideoAC(bool withPrePopup, bool withPostPopup);
    // Whether a rewarded video can be shown now: false with no video network wired in, offline or
    // with no video to fill the slot. Answers at once, on the main thread.
    static bool canShowVideo();
};

class GooglePlayServices {
public:
    // Posts the value to the leaderboard with this identifier.
    static void submitScore(const char* leaderboardId, long score);
    static void showLeaderboards();
    // Whether a game service is there to show its leaderboards; without one the game shows its own
    // table of bests (kept in the store, where submitScore also keeps them). Answers at once.
    static bool hasGameService();
};
