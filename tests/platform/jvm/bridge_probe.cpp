// Test-only natives of com.vantrel.test.Bridge, built into the bridge library the JVM tests load:
// they drive wrapper, the services kit and EasyJNI from Java and report what the native side saw
// (log lines, recorded local references, string conversions, the store), and commit the two JNI
// misuses the VM's checker must report. Owns the log captures of the tests.
#include "platform/easy_jni.h"
#include "platform/leaderboard_table.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/jni/jni_helper.h"
#include "engine/platform/engine_queue.h"

#include <jni.h>
#include <sys/mman.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// A C string whose conversions into Java strings are counted: EasyJNI's one conversion step runs
// for it as for any string argument, so the count shows whether, and how often, that step ran.
struct CountedText {
    const char* text = nullptr;
    // Gives the argument a string's signature.
    operator const char*() const { return text; }
};
int countedConversions = 0;

} // namespace

template <> inline auto EasyJNI::convert<CountedText>(engine::JniMethodInfo& info, CountedText value) {
    ++countedConversions;
    return convert(info, value.text);
}

namespace {

// Made while the library loads, before JNI_OnLoad, so that it holds the entry point's line.
std::unique_ptr<engine::LogCapture> loadCapture = std::make_unique<engine::LogCapture>();
std::unique_ptr<engine::LogCapture> testCapture;

std::string text(JNIEnv* env, jstring value) { return engine::JniHelper::toUtf8(env, value); }

jobjectArray toJavaLines(JNIEnv* env, const std::vector<std::string>& lines) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (array == nullptr) return nullptr;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        jstring line = engine::JniHelper::newJavaString(env, lines[index]);
        env->SetObjectArrayElement(array, static_cast<jsize>(index), line);
        env->DeleteLocalRef(line);
    }
    return array;
}

} // namespace

// --- Section: the test's own state ---

extern "C" JNIEXPORT jobjectArray JNICALL Java_com_vantrel_test_Bridge_loadLines(JNIEnv* env, jclass) {
    if (loadCapture == nullptr) return toJavaLines(env, {});
    jobjectArray lines = toJavaLines(env, loadCapture->lines());
    loadCapture.reset();
    return lines;
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_test_Bridge_applicationCreated(JNIEnv*, jclass) {
    return engine::Application::getInstance() != nullptr ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_test_Bridge_openStore(JNIEnv* env, jclass, jstring path) {
    return engine::Store::getInstance().open(text(env, path)) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_closeStore(JNIEnv*, jclass) {
    engine::Store::getInstance().close();
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_saveData(JNIEnv* env, jclass, jint value, jstring key) {
    wrapper::saveData(value, text(env, key).c_str());
}

extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_test_Bridge_loadData(JNIEnv* env, jclass, jstring key) {
    return wrapper::loadData(text(env, key).c_str());
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_reset(JNIEnv*, jclass) { wrapper::resetForTesting(); }

// --- Section: the engine's thread ---
// The Java thread that calls these plays the engine's thread, as SDL's thread does on a phone.

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_becomeEngineThread(JNIEnv*, jclass) {
    engine::platform::EngineQueue::getInstance().setEngineThread(std::this_thread::get_id());
}

// The start of a frame: what other threads posted runs now, here. Returns how much ran.
extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_test_Bridge_runEngineFrame(JNIEnv*, jclass) {
    return static_cast<jint>(engine::platform::EngineQueue::getInstance().runPending());
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_beginLogCapture(JNIEnv*, jclass) {
    testCapture = std::make_unique<engine::LogCapture>();
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_com_vantrel_test_Bridge_endLogCapture(JNIEnv* env, jclass) {
    if (testCapture == nullptr) return toJavaLines(env, {});
    jobjectArray lines = toJavaLines(env, testCapture->lines());
    testCapture.reset();
    return lines;
}

// The references EasyJNI holds for this thread's environment, which is the one its calls used.
extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_test_Bridge_localRefCount(JNIEnv* env, jclass) {
    return static_cast<jint>(EasyJNI::localRefs[env].size());
}

// --- Section: wrapper ---

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_wrapShare(JNIEnv*, jclass) { wrapper::wrapShare(); }

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_openURL(JNIEnv*, jclass, jint which) {
    wrapper::openURL(which);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_showPopUp(JNIEnv*, jclass, jint kind) {
    wrapper::showPopUp(kind);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_showInterstitial(JNIEnv*, jclass) {
    wrapper::showInterstitial();
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_hideBanner(JNIEnv*, jclass) { wrapper::hideBanner(); }

// --- Section: services kit ---

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_showBannerAd(JNIEnv*, jclass, jint position) {
    AdMob::showBannerAd(position);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_hideBannerAd(JNIEnv*, jclass) { AdMob::hideBannerAd(); }

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_showFullscreenAd(JNIEnv*, jclass) {
    AdMob::showFullscreenAd();
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_showVideoAC(JNIEnv*, jclass, jboolean first,
                                                                           jboolean second) {
    AdColony::showVideoAC(first == JNI_TRUE, second == JNI_TRUE);
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_test_Bridge_canShowVideo(JNIEnv*, jclass) {
    return AdColony::canShowVideo() ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_submitScore(JNIEnv* env, jclass, jstring board,
                                                                           jlong score) {
    GooglePlayServices::submitScore(text(env, board).c_str(), static_cast<long>(score));
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_showLeaderboards(JNIEnv*, jclass) {
    GooglePlayServices::showLeaderboards();
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_test_Bridge_hasGameService(JNIEnv*, jclass) {
    return GooglePlayServices::hasGameService() ? JNI_TRUE : JNI_FALSE;
}

// The board's best in the game's own table, -1 when it has none.
extern "C" JNIEXPORT jlong JNICALL Java_com_vantrel_test_Bridge_ownBest(JNIEnv* env, jclass, jstring board) {
    const std::optional<long> best = LeaderboardTable(engine::Store::getInstance()).best(text(env, board));
    return best ? static_cast<jlong>(*best) : -1;
}

// --- Section: EasyJNI and string conversion ---

// A null Java string is passed on as a null C string.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_callWithString(JNIEnv* env, jclass, jstring className,
                                                                              jstring methodName, jstring value) {
    const std::string argument = text(env, value);
    EasyJNI::callStaticVoidMethod(text(env, className), text(env, methodName),
                                  value != nullptr ? argument.c_str() : nullptr);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_callWithInts(JNIEnv* env, jclass, jstring className,
                                                                            jstring methodName, jint first, jint second,
                                                                            jint third) {
    EasyJNI::callStaticVoidMethod(text(env, className), text(env, methodName), static_cast<int>(first),
                                  static_cast<int>(second), static_cast<int>(third));
}

// The number of string conversions EasyJNI made for one call with one string argument.
extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_test_Bridge_callCountingConversions(JNIEnv* env, jclass,
                                                                                       jstring className,
                                                                                       jstring methodName,
                                                                                       jstring value) {
    const std::string argument = text(env, value);
    countedConversions = 0;
    EasyJNI::callStaticVoidMethod(text(env, className), text(env, methodName), CountedText{argument.c_str()});
    return countedConversions;
}

// Every kind of call, many times over inside one native frame. Local references live until the frame
// returns to Java, so one that a call forgot to delete piles up here past what the VM's checker lets
// a frame hold, and it says so; a pending exception left by one call would spoil the next.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_manyCallsInOneFrame(JNIEnv*, jclass, jint times) {
    for (jint round = 0; round < times; ++round) {
        wrapper::openURL(0);
        wrapper::showPopUp(3);
        wrapper::wrapShare();
        GooglePlayServices::submitScore("board", 7);
        EasyJNI::callStaticVoidMethod("com/vantrel/game/HostActivity", "noSuchMethod", "x");
        EasyJNI::callStaticVoidMethod("com/vantrel/test/Absent", "showPopUp", 3, 1, 2);
    }
}

// --- Section: misuse the VM's checker must report ---

// Makes Java strings and never deletes them.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_leakLocalRefs(JNIEnv* env, jclass, jint count) {
    for (jint made = 0; made < count; ++made)
        engine::JniHelper::newJavaString(env, "leaked");
}

// Calls a Java method and makes the next JNI call without asking whether it threw.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_callWithoutExceptionCheck(JNIEnv* env, jclass bridge) {
    jmethodID ignored = env->GetStaticMethodID(bridge, "ignored", "()V");
    if (ignored == nullptr) return;
    env->CallStaticVoidMethod(bridge, ignored);
    jclass stringClass = env->FindClass("java/lang/String");
    env->DeleteLocalRef(stringClass);
}

// EasyJNI with one string argument of that many letters: past the VM's heap it cannot be made.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Bridge_callWithLongString(JNIEnv* env, jclass,
                                                                                  jstring className, jstring methodName,
                                                                                  jint length) {
    const std::string argument(static_cast<std::size_t>(length > 0 ? length : 0), 'a');
    EasyJNI::callStaticVoidMethod(text(env, className), text(env, methodName), argument);
}

// A text of 2^31 NUL bytes, one UTF-16 unit each: one more than a Java string holds. The bytes are
// pages of zeros mapped without memory behind them. True when no string was made and no Java
// exception is pending; false also when the pages cannot be mapped.
extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_test_Bridge_tooLongTextIsRefused(JNIEnv* env, jclass) {
    const std::size_t size = std::size_t{1} << 31;
    void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) return JNI_FALSE;
    jstring made = engine::JniHelper::newJavaString(env, std::string_view(static_cast<const char*>(pages), size));
    ::munmap(pages, size);
    const bool refused = made == nullptr && !env->ExceptionCheck();
    if (made != nullptr) env->DeleteLocalRef(made);
    return refused ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jstring JNICALL Java_com_vantrel_test_Bridge_roundTrip(JNIEnv* env, jclass, jstring value) {
    return engine::JniHelper::newJavaString(env, text(env, value));
}

// openURL from a thread the VM has never seen: it must be attached, use its own environment and
// leave that environment's list empty. Returns the list's size afterwards, or -1 when the thread
// got no environment of its own.
extern "C" JNIEXPORT jint JNICALL Java_com_vantrel_test_Bridge_openURLFromNativeThread(JNIEnv* env, jclass,
                                                                                       jint which) {
    jint result = -1;
    std::thread worker([env, which, &result] {
        JNIEnv* own = engine::JniHelper::getEnv();
        if (own == nullptr || own == env) return;
        wrapper::openURL(which);
        result = static_cast<jint>(EasyJNI::localRefs[own].size());
    });
    worker.join();
    return result;
}
