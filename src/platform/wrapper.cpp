// The host-calls half of wrapper: share, store pages, the reward pop-up, advertisements, the
// registry of live screens and the pending reward kind. Owns no screen; the registry only points.
#include "platform/wrapper.h"

#include "platform/host_calls.h"
#include "platform/services_kit.h"

#include "engine/core/log.h"
#include "engine/core/ref.h"

#include <climits>
#include <optional>

#if !defined(VANTREL_BRISKO_URL) || !defined(VANTREL_FENNICK_URL)
#error "the store page addresses are build settings of the game library (src/CMakeLists.txt)"
#endif

namespace {

// The store pages of the two promoted games.
constexpr const char* kBriskoUrl = VANTREL_BRISKO_URL;
constexpr const char* kFennickUrl = VANTREL_FENNICK_URL;

RegisteredScorePanel* registeredHUD = nullptr;
RegisteredFreeStuff* registeredFS = nullptr;
RegisteredMainMenu* registeredMS = nullptr;
wrapper::EffectPlayer effectPlayer = nullptr;

// Set by every nativeReturnPop; back to 0 once its reward is granted, so that one watched video
// grants one reward however often the video network reports it.
int pendingKind = 0;

// The kit's last answer to whether a rewarded video can be shown now; empty until first asked.
std::optional<bool> videoShown;
// A rewarded video the player asked for is on its way: the game's next trip to the background
// is that video covering it, not the player leaving.
bool videoAsked = false;

const char* awardMessage(int kind) {
    switch (kind) {
    case 1: return "You have been awarded 2 extra lives";
    case 2: return "You have been awarded x2 score";
    case 3: return "You have been awarded 1 hint";
    default: return nullptr;
    }
}

} // namespace

// --- Section: host calls ---

void wrapper::wrapShare() { host::callShare(); }

void wrapper::shareText(const std::string& text) { host::shareText(text.c_str()); }

void wrapper::openURL(int which) { host::AccesBrowerPopUp(which == 0 ? kBriskoUrl : kFennickUrl); }

void wrapper::showPopUp(int kind) {
    // Read in this order: "x2Score" first, then "extraLives".
    const int x2Score = loadData("x2Score");
    const int extraLives = loadData("extraLives");
    host::showPopUp(kind, x2Score, extraLives);
}

void wrapper::showInterstitial() { AdMob::showFullscreenAd(); }

void wrapper::hideBanner() { AdMob::hideBannerAd(); }

// --- Section: registry of live screens ---

void wrapper::setHUD(RegisteredScorePanel* hud) { registeredHUD = hud; }
void wrapper::setFS(RegisteredFreeStuff* freeStuff) { registeredFS = freeStuff; }
void wrapper::setMS(RegisteredMainMenu* mainScene) { registeredMS = mainScene; }

void wrapper::releaseHUD(RegisteredScorePanel* hud) {
    if (registeredHUD == hud) registeredHUD = nullptr;
}
void wrapper::releaseFS(RegisteredFreeStuff* freeStuff) {
    if (registeredFS == freeStuff) registeredFS = nullptr;
}
void wrapper::releaseMS(RegisteredMainMenu* mainScene) {
    if (registeredMS == mainScene) registeredMS = nullptr;
}

RegisteredScorePanel* wrapper::getHUD() { return registeredHUD; }
RegisteredFreeStuff* wrapper::getFS() { return registeredFS; }
RegisteredMainMenu* wrapper::getMS() { return registeredMS; }

void wrapper::setEffectPlayer(EffectPlayer player) { effectPlayer = player; }

void wrapper::playEffect(const char* name) {
    if (effectPlayer != nullptr) effectPlayer(name);
}

// --- Section: rewarded videos ---

void wrapper::checkVideo() {
    const bool before = videoShown.value_or(true);
    videoShown = AdColony::canShowVideo();
    if (!*videoShown) engine::log("wrapper: no rewarded video can be shown now");
    if (*videoShown != before) {
        if (RegisteredFreeStuff* freeStuff = getFS()) freeStuff->clickable();
    }
}

bool wrapper::videoAvailable() {
    if (!videoShown) checkVideo();
    return *videoShown;
}

void wrapper::tellNoVideo() { host::showDonePopUp(kNoVideoText); }

void wrapper::videoFailed() {
    if (pendingKind == 0) {
        engine::log("wrapper: a video failure with no reward pending changes nothing");
        return;
    }
    engine::log("wrapper: the video for the currency of %d failed; nothing granted", pendingKind);
    pendingKind = 0;
    // A video that never showed sends the game nowhere: the next trip away is the player's.
    videoAsked = false;
    host::showDonePopUp(kVideoFailedText);
    // A failure may mean the network has no video now: the offers say so from here on.
    checkVideo();
}

// --- Section: rewards ---

void wrapper::showRewardedVideo() {
    engine::log("Show rew video for the currency of %d", pendingKind);
    videoAsked = true;
    AdColony::showVideoAC(false, false);
}

void wrapper::recieveReward() {
    switch (getCurrency()) {
    // Kinds 1 and 2 set their value; they do not add to it.
    case 1: saveData(2, "extraLives"); break;
    case 2: saveData(1, "x2Score"); break;
    case 3: {
        const int hints = loadData("hints");
        // A tampered store can hold INT_MAX; one more would overflow.
        if (hints < INT_MAX) saveData(hints + 1, "hints");
        // The registration names a live panel only: each panel clears it when it dies.
        // The panel itself is the sender.
        if (RegisteredScorePanel* hud = getHUD()) hud->getHint(dynamic_cast<engine::Ref*>(hud));
        break;
    }
    default: break;
    }
}

void wrapper::showDonePopUp() {
    const int kind = getCurrency();
    if (kind == 0) {
        // A second report of one video, or a report with no pop-up accepted before it.
        engine::log("wrapper: a video success with no reward pending grants nothing");
        return;
    }
    recieveReward();
    // The free-stuff panel greys what is now held; registrations name live panels only.
    if (RegisteredFreeStuff* freeStuff = getFS()) freeStuff->clickable();
    // Granted once: a repeated report of the same video finds nothing pending.
    pendingKind = 0;
    // An unknown kind has no award to announce, so the host is not asked.
    const char* message = awardMessage(kind);
    if (message != nullptr) playEffect("reward");
    if (message != nullptr) host::showDonePopUp(message);
}

int wrapper::getCurrency() { return pendingKind; }

void wrapper::MSstart() {
    if (registeredMS != nullptr) registeredMS->startButton();
}

void wrapper::setCurrency(int kind) { pendingKind = kind; }

void wrapper::resetForTesting() {
    registeredHUD = nullptr;
    registeredFS = nullptr;
    registeredMS = nullptr;
    effectPlayer = nullptr;
    pendingKind = 0;
    videoShown.reset();
    videoAsked = false;
}

bool wrapper::takeVideoAsked() {
    const bool asked = videoAsked;
    videoAsked = false;
    return asked;
}
