// The JNI exports of the host callbacks, under the JNI naming rule of their declaring Java class:
// returnPop, getShareText, onBackInvoked and onSafeAreaChanged on com.vantrel.game.HostActivity, adSuccess and
// adFailed on the kit's com.vantrel.kit.RewardedVideo. They touch screens and stored values, which live on the
// engine's thread alone, while Java calls five of them from threads of its own: those post their
// work onto the engine's thread through the platform layer's queue (the back waits a bounded while
// for its answer), and getShareText reads only there.
#include "platform/host_callbacks.h"

#include <jni.h>

#include "engine/core/log.h"
#include "engine/platform/engine_queue.h"

// The pop-up's accept button runs on the UI thread: the call is posted, and the reward kind is
// taken and the video requested at the start of the engine's next frame.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_game_HostActivity_returnPop(JNIEnv* /*env*/, jclass /*host*/,
                                                                               jint kind) {
    const int accepted = kind;
    engine::platform::EngineQueue::getInstance().post([accepted] { nativeReturnPop(accepted); });
}

// Read, not posted: the answer is needed at once. HostActivity.callShare calls it while it builds
// the share text, and the game calls callShare on the engine's thread, so the store is read there.
// From any other thread it reads nothing (the store is not for two threads) and gives 0.
extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_game_HostActivity_getShareText(JNIEnv* /*env*/, jclass /*host*/,
                                                                                  jint which) {
    if (!engine::platform::EngineQueue::getInstance().onEngineThread()) {
        engine::log("getShareText: called off the engine's thread; nothing read");
        return 0;
    }
    return nativeGetShareText(which);
}

// The video network reports on a thread of its own: the call is posted, and the reward is granted
// at the start of the engine's next frame.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_kit_RewardedVideo_adSuccess(JNIEnv* /*env*/, jclass /*video*/) {
    engine::platform::EngineQueue::getInstance().post([] { nativeAdSuccess(); });
}

// The video network reports a failure (no start, a stop mid-way) on a thread of its own: posted,
// as a success is.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_kit_RewardedVideo_adFailed(JNIEnv* /*env*/, jclass /*video*/) {
    engine::platform::EngineQueue::getInstance().post([] { nativeAdFailed(); });
}

// The back callback (API 33 and up) and the back key (below) arrive on the UI thread, which must
// know at once whether to send the app to the background. The back goes to the engine's thread;
// an answer that does not come within the bound counts as taken: a busy frame must never send the
// game away, and the back still acts when its frame comes.
extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_game_HostActivity_onBackInvoked(JNIEnv* /*env*/,
                                                                                       jclass /*host*/) {
    const bool taken = engine::platform::EngineQueue::getInstance().ask(nativeBackInvoked, backAnswerBound(), true);
    return taken ? JNI_TRUE : JNI_FALSE;
}

// The host's window-insets listener runs on the UI thread, at start and whenever the system bars or
// the cut-out change: the numbers go to the engine's thread as they are, and the view bounds them.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_game_HostActivity_onSafeAreaChanged(JNIEnv* /*env*/, jclass /*host*/,
                                                                                       jint top, jint bottom, jint left,
                                                                                       jint right) {
    engine::platform::EngineQueue::getInstance().post(
        [top, bottom, left, right] { nativeSafeAreaChanged(top, bottom, left, right); });
}
