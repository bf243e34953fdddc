// The desktop flavour of the services kit: advertisements and leaderboards as stand-in panels and
// a table in the store's database.
#include "platform/services_kit.h"

#include "desktop/services/desktop_services.h"
#include "engine/core/log.h"

void AdMob::showBannerAd(int position) {
    // Only the bottom position exists here; other codes show there too rather than nowhere.
    if (position != 0) engine::log("vantrel: banner position %d shown at the bottom", position);
    DesktopServices::getInstance().showBanner();
}

void AdMob::hideBannerAd() { DesktopServices::getInstance().hideBanner(); }

void AdMob::showFullscreenAd() { DesktopServices::getInstance().showInterstitial(); }

void AdColony::showVideoAC(bool /*withPrePopup*/, bool /*withPostPopup*/) {
    DesktopServices::getInstance().playRewardedVideo();
}

bool AdColony::canShowVideo() { return DesktopServices::getInstance().canShowVideo(); }

void GooglePlayServices::submitScore(const char* leaderboardId, long score) {
    if (leaderboardId == nullptr) return;
    DesktopServices::getInstance().submitScore(leaderboardId, score);
}

void GooglePlayServices::showLeaderboards() { DesktopServices::getInstance().showLeaderboards(); }

// The stand-in is the game service here: its panel shows the same table of bests.
bool GooglePlayServices::hasGameService() { return true; }
