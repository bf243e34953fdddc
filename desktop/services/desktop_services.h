// The desktop's stand-ins for the Java host activity and the services kit: the reward pop-up,
// the rewarded video, the interstitial, the banner, the local leaderboards, the award toast,
// sharing to the clipboard and store pages in the browser. One object, alive to process exit.
// Its panels live in the director's overlay, which owns them; it finds them there by name each
// time rather than keeping pointers that a reset of the overlay could leave dangling.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "desktop/services/url_opener.h"
#include "platform/services_kit.h"

namespace engine {
class Node;
}

class DesktopServices {
public:
    // Seconds a rewarded video plays before it counts as watched through.
    static constexpr float kVideoSeconds = 3.0f;
    // Seconds the award and share toasts stay before they fade.
    static constexpr float kToastSeconds = 2.0f;
    // Seconds the host's own notices stay: long enough to be read over the menu coming in.
    static constexpr float kNoticeSeconds = 10.0f;
    // Share of the visible height the banner strip covers at the bottom: all that the game leaves
    // free for a banner.
    static constexpr float kBannerHeightShare = AdMob::kBannerHeightShare;

    static DesktopServices& getInstance();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // --- Section: host activity ---
    // Offers a rewarded video for the reward kind; accepting asks the game for the video.
    void showRewardPopUp(int kind, int x2Score, int extraLives);
    void showAwardMessage(const std::string& message);
    // A word from the host itself (progress that will not be kept), shown as a toast is, but longer.
    void showNotice(const std::string& text);
    // Puts a text about the player's bests on the clipboard and says so.
    void share();
    // Puts a text the game made on the clipboard and says so, as share() does.
    void shareText(const std::string& text);
    // Opens the page with the URL opener and says so; an opener that fails says that instead,
    // at once or when collectOpeners() sees it end.
    void openStorePage(const std::string& url);
    // Reports the openers that ended in failure, waiting up to `waitSeconds` for those running;
    // whether there was one. The host calls it every frame.
    bool collectOpeners(double waitSeconds = 0.0);
    // How long opening a page waits for the opener's answer: 0 (a window answers later, never
    // holding up a frame) by default; headless, a wait keeps a scripted run the same every time.
    void setOpenerWait(double seconds) { openerWaitSeconds = seconds; }

    // --- Section: services kit ---
    // A video the game asks for while none can be shown, or one set to fail, fails to start: the
    // game hears nativeAdFailed() and no video panel shows.
    void playRewardedVideo();
    // Whether a rewarded video can be shown now: true unless turned off (--no-video), as a phone
    // without a network or a video to fill the slot answers.
    bool canShowVideo() const { return videoAvailable; }
    void setVideoAvailable(bool available) { videoAvailable = available; }
    // Every video fails to start (--video-fails), while the kit still says one can be shown.
    void setVideoFails(bool fails) { videoFails = fails; }
    void showInterstitial();
    void showBanner();
    void hideBanner();
    void submitScore(const std::string& board, long value);
    void showLeaderboards();

    // The share text for these bests.
    static std::string shareText(int highScore, int bestRow);

    // Where the share text goes; the default is the system clipboard through SDL, which needs
    // the video subsystem (a headless run has none and reports that in its toast).
    void setClipboardWriter(std::function<bool(const std::string&)> writer);
    UrlOpener& urlOpener() { return opener; }
    // Told true when a rewarded video or an interstitial starts to cover the game and false when
    // the last of them closes: on a phone those are activities of their own, and the game goes to
    // the background meanwhile. The reward pop-up is a dialog over the game and covers nothing.
    void setCoverListener(std::function<void(bool covered)> listener);
    // A rewarded video or an interstitial shows.
    bool isCovered() const { return covered; }

    // Closes every panel and restores the defaults, for tests.
    void resetForTesting();

private:
    DesktopServices();

    void showToast(const std::string& text, float seconds = kToastSeconds);
    // The overlay's panel of that name, null when none shows.
    static engine::Node* panelNamed(const char* name);
    // Puts the node in the overlay in place of any earlier one of the same name.
    static void present(engine::Node* node, int zOrder);
    static void close(const char* name);
    void finishVideo();
    // Tells the listener when the covering panels come and go.
    void updateCover();

    std::function<bool(const std::string&)> clipboardWriter;
    UrlOpener opener;
    std::function<void(bool)> coverListener;
    bool covered = false;
    double openerWaitSeconds = 0.0;
    bool videoAvailable = true;
    bool videoFails = false;
};
