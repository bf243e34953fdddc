// The stand-in panels and what their buttons do: the reward pop-up's accept reaches the game as
// nativeReturnPop, a video watched to its end as nativeAdSuccess, just as the Java host and the
// kit's Java half would deliver them on the main thread.
#include "desktop/services/desktop_services.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "desktop/services/overlay_panel.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/safe_area.h"
#include "engine/core/store.h"
#include "platform/host_callbacks.h"
#include "platform/leaderboard_table.h"
#include "platform/services_kit.h"

namespace {

constexpr const char* kRewardPopUp = "rewardPopUp";
constexpr const char* kRewardedVideo = "rewardedVideo";
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kBanner = "banner";
constexpr const char* kLeaderboards = "leaderboards";
constexpr const char* kToast = "toast";
constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr const char* kCannotOpen = "The store page cannot be opened";

// Above the banner, below the toasts: a later modal panel covers an earlier one.
constexpr int kBannerZ = 5;
constexpr int kPanelZ = 10;
constexpr int kPopUpZ = 15;
constexpr int kVideoZ = 20;
constexpr int kToastZ = 30;

// What a reward kind gives, as the pop-up words it; null for a kind with no reward.
const char* rewardWords(int kind) {
    switch (kind) {
    case 1: return "for 2 extra lives";
    case 2: return "for x2 score";
    case 3: return "for 1 hint";
    default: return nullptr;
    }
}

// A hint is asked for only during a run (its button has no hint left), the other rewards from
// the menu between runs.
bool askedDuringARun(int kind) { return kind == 3; }

// What the player already holds, from the two stored values the game passed. During a run a
// doubled score counts in that very run; between runs it waits for the next one. The reward the
// pop-up is about, already held, is said once above this line, so it is left out here.
std::string waitingLine(int kind, int x2Score, int extraLives, bool held) {
    if (held) {
        if (kind == 1) extraLives = 0;
        if (kind == 2) x2Score = 0;
    }
    std::string line;
    std::vector<std::string> waiting;
    if (x2Score == 1) {
        if (askedDuringARun(kind))
            line = "x2 score counts in this run";
        else
            waiting.emplace_back("x2 score");
    }
    if (extraLives > 0) waiting.push_back(std::to_string(extraLives) + " extra lives");
    if (waiting.empty()) return line;
    if (!line.empty()) line += "; ";
    line += "Waiting for your next run: " + waiting[0];
    if (waiting.size() > 1) line += " and " + waiting[1];
    return line;
}

// The reward of the kind already waits for the next run: a video would grant nothing more.
bool alreadyHeld(int kind, int x2Score, int extraLives) {
    return (kind == 1 && extraLives > 0) || (kind == 2 && x2Score == 1);
}

bool writeSystemClipboard(const std::string& text) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace

DesktopServices& DesktopServices::getInstance() {
    // Never destroyed: nothing may depend on the order of teardown at exit.
    static DesktopServices* instance = new DesktopServices();
    return *instance;
}

DesktopServices::DesktopServices() : clipboardWriter(writeSystemClipboard) {}

void DesktopServices::setClipboardWriter(std::function<bool(const std::string&)> writer) {
    clipboardWriter = writer ? std::move(writer) : std::function<bool(const std::string&)>(writeSystemClipboard);
}

void DesktopServices::resetForTesting() {
    for (const char* name : {kRewardPopUp, kRewardedVideo, kInterstitial, kBanner, kLeaderboards, kToast})
        close(name);
    setClipboardWriter(nullptr);
    coverListener = nullptr;
    covered = false;
    openerWaitSeconds = 0.0;
    videoAvailable = true;
    videoFails = false;
}

void DesktopServices::setCoverListener(std::function<void(bool)> listener) { coverListener = std::move(listener); }

void DesktopServices::updateCover() {
    const bool now = panelNamed(kRewardedVideo) != nullptr || panelNamed(kInterstitial) != nullptr;
    if (now == covered) return;
    covered = now;
    engine::log("vantrel: the game is %s", covered ? "covered by a video or an advert" : "uncovered");
    if (coverListener) coverListener(covered);
}

// --- Section: overlay ---

engine::Node* DesktopServices::panelNamed(const char* name) {
    return engine::Director::getInstance().getOverlay()->getChildByName(name);
}

void DesktopServices::present(engine::Node* node, int zOrder) {
    if (node == nullptr) return;
    close(node->getName().c_str());
    engine::Director::getInstance().getOverlay()->addChild(node, zOrder);
}

void DesktopServices::close(const char* name) {
    if (engine::Node* panel = panelNamed(name)) panel->removeFromParent();
    getInstance().updateCover();
}

void DesktopServices::showToast(const std::string& text, float seconds) {
    const engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    engine::ColorLayer* strip = engine::ColorLayer::create(engine::Color4B{40, 40, 40, 220});
    engine::Label* label = engine::Label::createWithTTF(text, kFont, OverlayPanel::textSize(0.024f));
    if (strip == nullptr || label == nullptr) return;
    strip->setName(kToast);
    strip->setContentSize(engine::Size(visible.width * 0.92f, visible.height * 0.06f));
    label->shrinkToFit(engine::Size(strip->getContentSize().width * 0.92f, strip->getContentSize().height));
    // Clear of both strips at the foot of the screen: the advert's banner and the menu's bottom
    // banner, whose picture is 260 of the 2048 pixels the screens are drawn for, so never more than
    // that share of the height (on squat screens it is all of it). Both stand on the bottom edge of
    // what the system leaves uncovered.
    constexpr float kMenuBannerShare = 260.0f / 2048.0f;
    strip->setPosition(origin.x + visible.width * 0.04f,
                       director.getSafeArea().getMinY() +
                           visible.height * (std::max(kBannerHeightShare, kMenuBannerShare) + 0.03f));
    engine::pinToSafeArea(strip, engine::kSafeCentre, engine::kSafeStart);
    strip->setCascadeOpacityEnabled(true);
    label->setName("toastText");
    label->setPosition(strip->getContentSize().width / 2.0f, strip->getContentSize().height / 2.0f);
    strip->addChild(label);
    strip->runAction(engine::Sequence::create(
        {engine::Delay::create(seconds), engine::FadeOut::create(0.3f), engine::RemoveSelf::create()}));
    present(strip, kToastZ);
    engine::log("vantrel: toast: %s", text.c_str());
}

// --- Section: host activity ---

void DesktopServices::showRewardPopUp(int kind, int x2Score, int extraLives) {
    const char* words = rewardWords(kind);
    if (words == nullptr) {
        engine::log("vantrel: no reward pop-up for the unknown kind %d", kind);
        return;
    }
    OverlayPanel* panel = OverlayPanel::createModal(kRewardPopUp, 0.36f);
    if (panel == nullptr) return;
    const bool held = alreadyHeld(kind, x2Score, extraLives);
    panel->addText("rewardTitle", "Free reward", 0.5f, 0.86f, 0.036f);
    panel->addText("rewardText", held ? "Already waiting for your next run:" : "Watch a short video", 0.5f, 0.68f,
                   0.026f);
    // "for 2 extra lives" names the reward after "for ".
    panel->addText("rewardWhat", held ? words + 4 : words, 0.5f, 0.56f, 0.026f);
    const std::string waiting = waitingLine(kind, x2Score, extraLives, held);
    if (!waiting.empty()) panel->addText("rewardWaiting", waiting, 0.5f, 0.42f, 0.018f);
    if (held) {
        // Nothing to watch for: the one button closes the pop-up, as a decline does.
        engine::log("vantrel: no video offered for the kind %d: its reward already waits for the next run", kind);
        panel->addButton("declineButton", "OK", 0.5f, 0.18f, [] {
            close(kRewardPopUp);
            engine::log("vantrel: reward pop-up declined");
        });
        present(panel, kPopUpZ);
        return;
    }
    // Closing first: the game's answer may open the next panel at once.
    panel->addButton("acceptButton", "Watch", 0.27f, 0.18f, [kind] {
        close(kRewardPopUp);
        engine::log("vantrel: reward pop-up accepted for the kind %d", kind);
        nativeReturnPop(kind);
    });
    panel->addButton("declineButton", "No thanks", 0.73f, 0.18f, [] {
        close(kRewardPopUp);
        engine::log("vantrel: reward pop-up declined");
    });
    present(panel, kPopUpZ);
}

void DesktopServices::showAwardMessage(const std::string& message) { showToast(message); }

void DesktopServices::showNotice(const std::string& text) { showToast(text, kNoticeSeconds); }

std::string DesktopServices::shareText(int highScore, int bestRow) {
    char text[160] = {};
    std::snprintf(text, sizeof text, "My high score in Vantrel is %d and my best row is %d. Can you beat that?",
                  highScore, bestRow);
    return text;
}

void DesktopServices::share() { shareText(shareText(nativeGetShareText(1), nativeGetShareText(0))); }

void DesktopServices::shareText(const std::string& text) {
    if (clipboardWriter(text)) {
        engine::log("vantrel: share text on the clipboard: %s", text.c_str());
        showToast("Share text copied to the clipboard");
    } else {
        engine::log("vantrel: no clipboard to share to; the text was: %s", text.c_str());
        showToast("No clipboard here to share to");
    }
}

void DesktopServices::openStorePage(const std::string& url) {
    if (!opener.open(url)) return showToast(kCannotOpen);
    if (openerWaitSeconds > 0.0 && collectOpeners(openerWaitSeconds)) return;
    showToast("Opening the store page");
}

bool DesktopServices::collectOpeners(double waitSeconds) {
    // A failure replaces the toast that said the page was opening.
    bool failed = false;
    for (const UrlOpener::Outcome& outcome : opener.collect(waitSeconds)) {
        if (!outcome.failed) continue;
        engine::log("vantrel: the URL opener did not open %s: %s", outcome.url.c_str(), outcome.why.c_str());
        showToast(kCannotOpen);
        failed = true;
    }
    return failed;
}

// --- Section: services kit ---

void DesktopServices::playRewardedVideo() {
    if (panelNamed(kRewardedVideo) != nullptr) {
        engine::log("vantrel: a rewarded video is playing already");
        return;
    }
    if (!videoAvailable || videoFails) {
        engine::log("vantrel: the rewarded video failed to start (%s)",
                    videoAvailable ? "set to fail" : "none to show");
        nativeAdFailed();
        return;
    }
    OverlayPanel* panel = OverlayPanel::createModal(kRewardedVideo, 0.5f);
    if (panel == nullptr) return;
    panel->addText("videoTitle", "Rewarded video", 0.5f, 0.86f, 0.036f);
    engine::Label* countdown =
        panel->addText("countdownLabel", std::to_string(static_cast<int>(kVideoSeconds)), 0.5f, 0.58f, 0.09f);
    panel->addText("videoNote", "The reward comes when it ends", 0.5f, 0.34f, 0.02f);
    panel->addButton("closeButton", "Close", 0.5f, 0.13f, [] {
        close(kRewardedVideo);
        engine::log("vantrel: the video was closed early, no reward");
    });
    if (countdown == nullptr) return;
    // Whole seconds left, as a player counts them; the label is the panel's own child, so the
    // tween that writes to it dies with the panel.
    panel->runAction(engine::Sequence::create(
        {engine::FloatTween::create(
             kVideoSeconds, kVideoSeconds, 0.0f,
             [countdown](float left) { countdown->setString(std::to_string(static_cast<int>(std::ceil(left)))); }),
         engine::CallBack::create([this] { finishVideo(); })}));
    present(panel, kVideoZ);
    engine::log("vantrel: rewarded video playing for %.0f seconds", static_cast<double>(kVideoSeconds));
    updateCover();
}

void DesktopServices::finishVideo() {
    close(kRewardedVideo);
    engine::log("vantrel: the video was watched through");
    nativeAdSuccess();
}

void DesktopServices::showInterstitial() {
    OverlayPanel* panel = OverlayPanel::createModal(kInterstitial, 0.7f);
    if (panel == nullptr) return;
    panel->addText("interstitialTitle", "Advertisement", 0.5f, 0.7f, 0.04f);
    panel->addText("interstitialNote", "A full-screen advert would show here", 0.5f, 0.5f, 0.02f);
    panel->addButton("closeButton", "Close", 0.5f, 0.12f, [] { close(kInterstitial); });
    present(panel, kVideoZ);
    updateCover();
}

void DesktopServices::showBanner() {
    if (panelNamed(kBanner) != nullptr) return;
    // As the advert network's view is put on a phone drawn edge to edge: above the gesture bar.
    const engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    OverlayPanel* strip =
        OverlayPanel::createStrip(kBanner,
                                  engine::Rect(director.getVisibleOrigin().x, director.getSafeArea().getMinY(),
                                               visible.width, visible.height * kBannerHeightShare),
                                  engine::Color4B{28, 28, 28, 255});
    if (strip == nullptr) return;
    if (engine::Label* label = strip->addText("bannerText", "Banner advertisement", 0.5f, 0.5f, 0.022f))
        label->setTextColor(engine::Color4B{230, 230, 230, 255});
    present(strip, kBannerZ);
}

void DesktopServices::hideBanner() { close(kBanner); }

void DesktopServices::submitScore(const std::string& board, long value) {
    LeaderboardTable table(engine::Store::getInstance());
    if (table.submit(board, value)) engine::log("vantrel: posted %ld to the leaderboard %s", value, board.c_str());
}

void DesktopServices::showLeaderboards() {
    LeaderboardTable table(engine::Store::getInstance());
    OverlayPanel* panel = OverlayPanel::createModal(kLeaderboards, 0.4f);
    if (panel == nullptr) return;
    panel->addText("leaderboardsTitle", "Leaderboards", 0.5f, 0.86f, 0.036f);
    // The two figures named as the menu names them.
    panel->addText("highScoreBest", "High Score: " + LeaderboardTable::bestText(table.best(kLeaderboardHighScore)),
                   0.5f, 0.62f, 0.026f);
    panel->addText("bestRowBest", "Max Row: " + LeaderboardTable::bestText(table.best(kLeaderboardMaxRow)), 0.5f, 0.44f,
                   0.026f);
    panel->addButton("closeButton", "Close", 0.5f, 0.15f, [] { close(kLeaderboards); });
    present(panel, kPanelZ);
}
