// Test-only natives of com.vantrel.test.Screens, built into the bridge library the JVM tests load:
// the game's real screens, headless on the Java thread that plays the engine's thread, brought to
// each state a player's back can meet (the menu, a panel over it, the table of bests, a run, the
// pause, the run's review, the results) by the player's own taps, and read back by name. Owns the harness of those
// screens.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/jni/jni_helper.h"
#include "engine/testing/harness.h"
#include "platform/host_callbacks.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "progress/game_feel.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"
#include "scenes/pause_panel.h"

namespace {

std::unique_ptr<engine::testing::Harness> harness;

engine::Node* named(const std::string& name) {
    return harness != nullptr ? engine::testing::Harness::findByName(harness->scene(), name) : nullptr;
}

bool tapNamed(const std::string& name) {
    engine::Node* node = named(name);
    if (node == nullptr) return false;
    const engine::Rect box = node->getWorldBoundingBox();
    harness->tap(box.getMidX(), box.getMidY());
    return true;
}

// The menu as a launch after the first leaves it, its entrance over.
bool showMenu() {
    wrapper::loadData("firstTime");
    MainScene::resetForTesting();
    harness->runScene(HelloWorld::createScene());
    harness->advance(2.0f);
    return named("MainScene") != nullptr;
}

bool showRun() {
    harness->runScene(GameScene::createScene());
    harness->advance(1.0f);
    return named("Quizer") != nullptr;
}

// A run ended from its pause: the game-over panel with its count-ups done.
bool showResults() {
    if (!showRun() || !PausePanel::pauseRun() || !tapNamed("endRunButton")) return false;
    harness->advance(4.0f);
    return named("GameOver") != nullptr && named("homeButton") != nullptr;
}

bool show(const std::string& screen) {
    if (screen == "menu") return showMenu();
    if (screen == "panel") {
        if (!showMenu() || !tapNamed("giftsButton")) return false;
        harness->advance(1.0f);
        const auto* back = dynamic_cast<engine::ImageButton*>(named("backButton"));
        return back != nullptr && back->isEnabled();
    }
    if (screen == "bests") {
        if (!showMenu() || !tapNamed("scoresButton")) return false;
        harness->advanceFrames(1);
        return named("BestsPanel") != nullptr;
    }
    if (screen == "run") return showRun();
    if (screen == "paused") return showRun() && PausePanel::pauseRun();
    if (screen == "results") return showResults();
    if (screen == "review") {
        if (!showResults() || !tapNamed("reviewButton")) return false;
        harness->advance(1.0f);
        return named("RunReview") != nullptr;
    }
    return false;
}

// The screen as a player sees it, in the words of show().
std::string state() {
    if (named("MainScene") != nullptr) {
        if (named("BestsPanel") != nullptr) return "bests";
        const auto* back = dynamic_cast<engine::ImageButton*>(named("backButton"));
        return back != nullptr && back->isEnabled() ? "panel" : "menu";
    }
    if (named("GameScene") == nullptr) return "none";
    if (named("RunReview") != nullptr) return "review";
    if (named("GameOver") != nullptr) return "results";
    if (PausePanel::current() != nullptr) return "paused";
    return "run";
}

} // namespace

// The placeholder pack's sheets, a store at that path, the game's file-level state at its start and
// a phone-sized headless screen, the game feel on (the pause and the review are part of it).
extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_test_Screens_open(JNIEnv* env, jclass, jstring packDirectory,
                                                                         jstring storePath) {
    const std::string pack = engine::JniHelper::toUtf8(env, packDirectory);
    if (!engine::Store::getInstance().open(engine::JniHelper::toUtf8(env, storePath))) return JNI_FALSE;
    wrapper::resetForTesting();
    engine::seedRandom(20270103u);
    engine::seedSystemRandom(7u);
    GameFeel::setEnabled(true);
    engine::setAssetDirectory(pack);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.setSearchPath(pack);
    if (!cache.addSpriteFramesWithFile("Main.plist") || !cache.addSpriteFramesWithFile("Misc.plist")) return JNI_FALSE;
    harness = std::make_unique<engine::testing::Harness>(engine::Size(1080.0f, 1920.0f));
    engine::Director::getInstance().setContentScaleFactor(2048.0f / 1920.0f);
    return JNI_TRUE;
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Screens_close(JNIEnv*, jclass) {
    harness.reset();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::Store::getInstance().close();
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantrel_test_Screens_show(JNIEnv* env, jclass, jstring screen) {
    if (harness == nullptr) return JNI_FALSE;
    return show(engine::JniHelper::toUtf8(env, screen)) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jstring JNICALL Java_com_vantrel_test_Screens_state(JNIEnv* env, jclass) {
    return engine::JniHelper::newJavaString(env, harness != nullptr ? state() : std::string("none"));
}

// Whole frames of the screens: taps queued by a back take effect, actions advance.
extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Screens_frames(JNIEnv*, jclass, jint count) {
    if (harness != nullptr && count > 0) harness->advanceFrames(count);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantrel_test_Screens_setBackAnswerBound(JNIEnv*, jclass,
                                                                                   jlong milliseconds) {
    setBackAnswerBound(std::chrono::milliseconds(milliseconds));
}

namespace {

jfloatArray rectangle(JNIEnv* env, const engine::Rect& rect) {
    const jfloat values[4] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    jfloatArray array = env->NewFloatArray(4);
    if (array != nullptr) env->SetFloatArrayRegion(array, 0, 4, values);
    return array;
}

} // namespace

extern "C" JNIEXPORT jfloatArray JNICALL Java_com_vantrel_test_Screens_safeArea(JNIEnv* env, jclass) {
    return rectangle(env, engine::Director::getInstance().getSafeArea());
}

extern "C" JNIEXPORT jfloatArray JNICALL Java_com_vantrel_test_Screens_box(JNIEnv* env, jclass, jstring name) {
    engine::Node* node = named(engine::JniHelper::toUtf8(env, name));
    return node != nullptr ? rectangle(env, node->getWorldBoundingBox()) : nullptr;
}
