// The game's one door to the outside: stored values, sharing, store pages, reward pop-ups and
// advertisements, and the registry of live screens that host callbacks reach.
// Static functions over file-level state; the stored values live in wrapper_store.cpp, the
// host calls and the registry in wrapper.cpp.
#pragma once

class HUD;
class FreeStuff;
class MainScene;

class wrapper {
public:
    // --- Section: stored values ---
    // Stores the integer under the key in its scrambled form, replacing any earlier value.
    static void saveData(int value, const char* key);
    // The integer stored under the key, 0 when never written; "firstTime" reads 0 once, then 1.
    static int loadData(const char* key);

    // --- Section: host calls ---
    static void wrapShare();
    static void openURL(int which);
    static void showPopUp(int kind);
    static void showInterstitial();
    static void hideBanner();

    // --- Section: registry of live screens (non-owning) ---
    static void setHUD(HUD* hud);
    static void setFS(FreeStuff* freeStuff);
    static void setMS(MainScene* mainScene);

    // --- Section: rewards and host callbacks ---
    static void showRewardedVideo();
    static void showDonePopUp();
    static void recieveReward();
    static int getCurrency();
    static void MSstart();
};
