// The JNI flavour of the host calls: static methods of the Java host activity, reached through the
// engine's JNI lookup (callShare) and EasyJNI (the rest). Holds no state.
#include "platform/host_calls.h"

#include "platform/easy_jni.h"

#include "engine/core/log.h"
#include "engine/jni/jni_helper.h"

namespace {

constexpr const char* kHostActivityClass = "com/vantrel/game/HostActivity";

} // namespace

void host::callShare() {
    engine::JniMethodInfo info;
    // A missing method is left to the lookup's own log line; the game goes on.
    if (!engine::JniHelper::getStaticMethodInfo(info, kHostActivityClass, "callShare", "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    if (engine::JniHelper::clearPendingException(info.env)) {
        engine::androidLog(engine::LogPriority::Error, "HostCalls",
                           "Cleared the Java exception thrown by %s.callShare()V", kHostActivityClass);
    }
    info.env->DeleteLocalRef(info.classID);
}

void host::shareText(const char* text) { EasyJNI::callStaticVoidMethod(kHostActivityClass, "shareText", text); }

void host::AccesBrowerPopUp(const char* url) {
    EasyJNI::callStaticVoidMethod(kHostActivityClass, "AccesBrowerPopUp", url);
}

void host::showPopUp(int kind, int x2Score, int extraLives) {
    EasyJNI::callStaticVoidMethod(kHostActivityClass, "showPopUp", kind, x2Score, extraLives);
}

void host::showDonePopUp(const char* message) {
    EasyJNI::callStaticVoidMethod(kHostActivityClass, "showDonePopUp", message);
}
