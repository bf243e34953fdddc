// The JNI exports of the host callbacks, under the JNI naming rule of their declaring Java class:
// returnPop and getShareText on com.vantrel.game.HostActivity, adSuccess on the kit's
// com.vantrel.kit.RewardedVideo. Thin forwarders: they touch screens and stored values, so each is
// called on the engine's main thread only, and the Java side makes that so before the call.
#include "platform/host_callbacks.h"

#include <jni.h>

// The pop-up's accept button runs on the UI thread; HostActivity.showPopUp posts this call through
// runOnEngineThread (the GLSurfaceView's queue).
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_game_HostActivity_returnPop(JNIEnv* /*env*/, jclass /*host*/,
                                                                               jint kind) {
    nativeReturnPop(kind);
}

// Read inside HostActivity.callShare, which the game calls on the engine's thread, before the share
// sheet moves to the UI thread.
extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_game_HostActivity_getShareText(JNIEnv* /*env*/, jclass /*host*/,
                                                                                  jint which) {
    return nativeGetShareText(which);
}

// The video network reports on a thread of its own; RewardedVideo.onWatchedThrough posts this call
// through the engine-thread executor that HostActivity gives the kit.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_kit_RewardedVideo_adSuccess(JNIEnv* /*env*/, jclass /*video*/) {
    nativeAdSuccess();
}
