// The game's one door to the outside: stored values, sharing, store pages, reward pop-ups and
// advertisements, and the registry of live screens that host callbacks reach.
// Static functions over file-level state; the stored values live in wrapper_store.cpp, the host
// calls, the registry and the pending reward in wrapper.cpp (over host_calls.h and services_kit.h).
#pragma once

#include <functional>
#include <string>

#include "platform/registered_screens.h"

class wrapper {
public:
    // --- Section: stored values ---
    // Stores the integer under the key in its scrambled form, replacing any earlier value.
    static void saveData(int value, const char* key);
    // Runs the saves as one: a crash at any instant keeps all of them or none (the end of a run).
    static bool saveAsOne(const std::function<void()>& saves);
    // The integer stored under the key, 0 when never written; "firstTime" reads 0 once, then 1.
    static int loadData(const char* key);

    // --- Section: host calls ---
    // The host's share of the player's bests.
    static void wrapShare();
    // The host's share of a text the game made.
    static void shareText(const std::string& text);
    // Opens a store page: 0 the first promoted game's, any other value the second's.
    static void openURL(int which);
    // Offers a rewarded video for the reward kind, with the stored "x2Score" and "extraLives".
    static void showPopUp(int kind);
    static void showInterstitial();
    static void hideBanner();

    // --- Section: registry of live screens (non-owning) ---
    // The score panel, the free-stuff panel and the main menu register through the interfaces
    // they implement. Each registered screen's destructor must call its release with itself
    // (HUD::~HUD calls releaseHUD(this), and so on): a release clears the registration only while
    // it still names that screen, so an old screen dying after its successor registered leaves the
    // new one alone.
    static void setHUD(RegisteredScorePanel* hud);
    static void setFS(RegisteredFreeStuff* freeStuff);
    static void setMS(RegisteredMainMenu* mainScene);
    static void releaseHUD(RegisteredScorePanel* hud);
    static void releaseFS(RegisteredFreeStuff* freeStuff);
    static void releaseMS(RegisteredMainMenu* mainScene);
    // The registered screens, null when none.
    static RegisteredScorePanel* getHUD();
    static RegisteredFreeStuff* getFS();
    static RegisteredMainMenu* getMS();
    // The game's effect player, registered at launch (the game's sound effects, which hold the
    // game-feel switch and the mute setting); the platform layer asks it for the reward's effect.
    // Null, as at load: nothing is asked for.
    using EffectPlayer = void (*)(const char* name);
    static void setEffectPlayer(EffectPlayer player);
    static void playEffect(const char* name);

    // --- Section: rewarded videos ---
    // What the player is told when no rewarded video can be shown, and when one failed.
    static constexpr const char* kNoVideoText = "No video available right now";
    static constexpr const char* kVideoFailedText = "The video did not play through: no reward";
    // Asks the services kit again whether a rewarded video can be shown now and keeps the answer
    // (the menu opening, the game back from the background); a free-stuff panel that is up shows a
    // changed answer at once.
    static void checkVideo();
    // The answer kept by checkVideo(), which it asks first when nothing was asked yet.
    static bool videoAvailable();
    // Tells the player, through the host's message, that no video can be shown now.
    static void tellNoVideo();
    // The rewarded video failed to start or stopped mid-way: the pending reward is dropped, nothing
    // is granted, and the player is told; with none pending (a stray report) nothing happens.
    static void videoFailed();

    // --- Section: rewards and host callbacks ---
    // Logs the pending reward kind and asks the services kit for a rewarded video.
    static void showRewardedVideo();
    // Whether a rewarded video the player asked for was on its way (cleared by the asking): the
    // trip to the background that follows is that video covering the game, not the player
    // leaving it. A video that failed is not on its way.
    static bool takeVideoAsked();
    // Grants the pending reward once and sends the host its award message; with none pending it
    // grants nothing and logs why.
    static void showDonePopUp();
    // Changes the stored values for the pending reward kind; other kinds change nothing.
    static void recieveReward();
    // The pending reward kind: 0 at load, then the kind of the latest nativeReturnPop until its
    // reward is granted.
    static int getCurrency();
    static void setCurrency(int kind);
    static void MSstart();

    // The start state of the registry, the effect player, the pending reward kind and the video's
    // availability (not asked yet), for tests.
    static void resetForTesting();
};
