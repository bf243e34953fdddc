// The JNI flavour of the services kit: each operation forwards to a static method of the kit's
// Java class com.vantrel.kit.Services through EasyJNI. Holds no state.
#include "platform/services_kit.h"

#include "platform/easy_jni.h"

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

void GooglePlayServices::submitScore(const char* leaderboardId, long score) {
    EasyJNI::callStaticVoidMethod(kServicesClass, "submitScore", leaderboardId, score);
}

void GooglePlayServices::showLeaderboards() { EasyJNI::callStaticVoidMethod(kServicesClass, "showLeaderboards"); }
