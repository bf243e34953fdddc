// Application start: the launch steps in their order, the frame loop's stop and restart, and the
// context attributes. Owns `frameSize`, the view's frame size read at launch.
#include "scenes/game_app.h"

#include "play/game_scene.h"

#include <ctime>

#include "bank/quiz_bank.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sheet_manifest.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/view.h"
#include "platform/wrapper.h"
#include "progress/game_feel.h"
#include "progress/sound_effects.h"
#include "scenes/hello_world.h"
#include "scenes/pause_panel.h"

namespace {

// Every picture is drawn for a portrait screen of this size.
constexpr float kPictureWidth = 1536.0f;
constexpr float kPictureHeight = 2048.0f;
// 1/60 s as the nearest float, 0.016666668.
constexpr float kFrameInterval = 1.0f / 60.0f;

// The view's frame size in pixels, zero until launch; it becomes the design resolution.
engine::Size frameSize;

std::optional<unsigned int> launchSeed;

} // namespace

GameApp::~GameApp() = default;

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::getInstance();
    engine::View* view = director.getView();
    if (view == nullptr) {
        // A host that made no view yet gets one at the pictures' own screen size.
        view = engine::View::create("Vantrel", engine::Size(kPictureWidth, kPictureHeight));
        director.setView(view);
    }

    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    // Every host, the phone's too, gets the targets of the game's feel as it stands (a finger's
    // size while it is on), whether or not the host switched it.
    GameFeel::setEnabled(GameFeel::enabled());
    // The platform layer asks for the reward's effect through the game's own switches.
    wrapper::setEffectPlayer(&SoundEffects::play);
    SoundEffects::tapOnEveryButton();

    frameSize = view->getFrameSize();
    engine::log("width: %f, height: %f", static_cast<double>(frameSize.width), static_cast<double>(frameSize.height));

    // One design unit is one screen pixel: nothing is scaled or cropped, the visible origin is (0, 0).
    view->setDesignResolutionSize(frameSize.width, frameSize.height, engine::ResolutionPolicy::NoBorder);

    // The larger ratio, so that a whole 1536 by 2048 picture fits the screen with its aspect kept.
    const float widthRatio = kPictureWidth / frameSize.width;
    const float heightRatio = kPictureHeight / frameSize.height;
    director.setContentScaleFactor(widthRatio < heightRatio ? heightRatio : widthRatio);

    // A missing sheet or frame is the cache's to report; the launch goes on regardless.
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("Main.plist");
    cache.addSpriteFramesWithFile("Misc.plist");
    // A pack with more pictures than two sheets hold names the rest in its manifest.
    std::string manifestProblem;
    if (const std::optional<std::vector<std::string>> sheets = engine::SheetManifest::readFromPack(manifestProblem)) {
        for (const std::string& sheet : *sheets)
            cache.addSpriteFramesWithFile(sheet);
    } else {
        engine::log("sheets: %s", manifestProblem.c_str());
    }

    // A pack's own bank replaces the built-in tables; one that fails its checks stops the start
    // (the host says so), since its questions could not be drawn.
    std::string bankProblem;
    if (!QuizBank::loadFromPack(bankProblem)) {
        engine::log("bank: %s", bankProblem.c_str());
        return false;
    }

    engine::Scene* scene = HelloWorld::createScene();

    // The quiz layer places its right answers with the game's rand(), which draws the same on
    // every platform for a given seed.
    engine::seedSystemRandom(launchSeed.value_or(static_cast<unsigned int>(std::time(nullptr))));

    if (scene != nullptr) director.runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    // Covered by a video the player asked for (a hint's, a reward's), the game comes back to the
    // run at once; anything else that sends it away is the player leaving.
    coveredByVideo = wrapper::takeVideoAsked();
    // The system may end the game while it is away: the run in play is kept to continue.
    GameScene::saveLiveRun();
    engine::Director::getInstance().stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    // A run left for the background comes back paused, so that no question runs on unseen. Back
    // from a video the player chose to watch, it goes on where it stood: its stopwatch stood still
    // meanwhile, as the frames did.
    if (!coveredByVideo) PausePanel::pauseRun();
    coveredByVideo = false;
    // The network may have come or gone meanwhile.
    wrapper::checkVideo();
}

void GameApp::initContextAttributes() {
    engine::View::setContextAttributes(
        engine::ContextAttributes{.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8});
}

void GameApp::setLaunchSeed(std::optional<unsigned int> seed) { launchSeed = seed; }
