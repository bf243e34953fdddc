// The JNI exports of the host callbacks, under the JNI naming rule of their declaring Java class:
// returnPop and getShareText on com.vantrel.game.HostActivity, adSuccess on the kit's
// com.vantrel.kit.RewardedVideo. Thin forwarders; Java calls them on the engine's main thread.
#include "platform/host_callbacks.h"

#include <jni.h>

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_game_HostActivity_returnPop(JNIEnv* /*env*/, jclass /*host*/,
                                                                               jint kind) {
    nativeReturnPop(kind);
}

extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_game_HostActivity_getShareText(JNIEnv* /*env*/, jclass /*host*/,
                                                                                  jint which) {
    return nativeGetShareText(which);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_kit_RewardedVideo_adSuccess(JNIEnv* /*env*/, jclass /*video*/) {
    nativeAdSuccess();
}
