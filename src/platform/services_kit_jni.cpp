// The JNI flavour of the services kit: each operation forwards to a static method of the kit's
// Java class com.vantrel.kit.Services through EasyJNI; a posted score is also kept in the game's
// own table of bests. Holds no state.
#include "platform/services_kit.h"

#include "engine/core/store.h"
#include "platform/easy_jni.h"
#include "platform/leaderboard_table.h"

namespace {

constexpr const char* kServicesClass = "com/vantrel/kit/Services";

} // namespace

void AdMob::showBannerAd(int position) { EasyJNI::callStaticVoidMethod(kServicesClass, "showBannerAd", position); }

void AdMob::hideBannerAd() { EasyJNI::callStaticVoidMethod(kServicesClass, "hideBannerAd"); }

void AdMob::showFullscreenAd() { EasyJNI::callStaticVoidMethod(kServicesClass, "showFullscreenAd"); }

void AdColony::showVideoAC(bool withPrePopup, bool withPostPopup) {
    EasyJNI::callStaticVoidMethod(kServicesClass, "showVideoAC", withPrePopup, withPostPopup);
}

// A kit whose Java half cannot answer offers no video.
bool AdColony::canShowVideo() { return EasyJNI::callStaticBooleanMethod(kServicesClass, "canShowVideo", false); }

// Kept in the game's own table as well, which the game shows while there is no game service.
void GooglePlayServices::submitScore(const char* leaderboardId, long score) {
    if (leaderboardId != nullptr) LeaderboardTable(engine::Store::getInstance()).submit(leaderboardId, score);
    EasyJNI::callStaticVoidMethod(kServicesClass, "submitScore", leaderboardId, score);
}

bool GooglePlayServices::hasGameService() {
    return EasyJNI::callStaticBooleanMethod(kServicesClass, "hasGameService", false);
}

void GooglePlayServices::showLeaderboards() { EasyJNI::callStaticVoidMethod(kServicesClass, "showLeaderboards"); }
