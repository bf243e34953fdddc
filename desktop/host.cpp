// The desktop host's start, frame loops, input mapping, script running and exit.
#include "desktop/host.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "desktop/bot.h"
#include "desktop/button_test_scene.h"
#include "desktop/monkey.h"
#include "desktop/services/desktop_services.h"
#include "desktop/signal_watch.h"
#include "desktop/window_close_watch.h"
#include "engine/audio/mixer_audio.h"
#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"
#include "engine/core/replacement_file.h"
#include "engine/core/scene.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/core/view.h"
#include "engine/platform/engine_queue.h"
#include "engine/platform/platform.h"
#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/redraw_check.h"
#include "engine/render/render_target.h"
#include "engine/render/window_redraw_check.h"
#include "engine/render/window_target.h"
#include "engine/testing/harness.h"
#include "engine/testing/tree_dump.h"
#include "platform/host_callbacks.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "progress/daily_challenge.h"
#include "progress/game_feel.h"
#include "progress/sound_effects.h"
#include "scenes/back_key.h"
#include "scenes/game_app.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"

namespace {

using engine::Director;
using engine::Node;
using engine::TouchPhase;

// The tag of the menu that holds the nine option buttons, whose tags are their grid positions.
constexpr int kGridMenuTag = 20;

// Longer than any opener takes to hand an address on; past it the run goes on without its answer.
constexpr double kHeadlessOpenerWaitSeconds = 5.0;

// The first node, depth first in drawing order, that passes the test.
Node* findNode(Node* root, const std::function<bool(Node*)>& test) {
    return engine::testing::Harness::findFirst(root, test);
}

// The overlay first: its panels sit above the scene, as a finger would find them.
Node* findOnScreen(const std::function<bool(Node*)>& test) {
    Director& director = Director::getInstance();
    if (Node* found = findNode(director.getOverlay(), test)) return found;
    return findNode(director.getRunningScene(), test);
}

Node* visibleNamed(const std::string& name) {
    return findOnScreen([&name](Node* node) { return node->getName() == name && node->isVisibleInTree(); });
}

// The close or decline button of the overlay's topmost panel, null when no panel shows one.
Node* topmostDismissButton() {
    const engine::RefVector<Node>& panels = Director::getInstance().getOverlay()->sortedChildren();
    for (std::size_t i = panels.size(); i-- > 0;) {
        Node* button = findNode(panels[i], [](Node* node) {
            return (node->getName() == "closeButton" || node->getName() == "declineButton") && node->isVisibleInTree();
        });
        if (button != nullptr) return button;
    }
    return nullptr;
}

Node* gridButton(int position) {
    Node* menu = findOnScreen(
        [](Node* node) { return node->getTag() == kGridMenuTag && dynamic_cast<engine::Menu*>(node) != nullptr; });
    if (menu == nullptr) return nullptr;
    for (Node* child : menu->getChildren()) {
        auto* button = dynamic_cast<engine::ImageButton*>(child);
        if (button != nullptr && button->getTag() == position && button->isEnabled() && button->isVisibleInTree())
            return button;
    }
    return nullptr;
}

} // namespace

Host::Host(const HostOptions& hostOptions, const Script* hostScript)
    : options(hostOptions), script(hostScript), scriptDone(hostScript == nullptr) {}

Host::~Host() = default;

int Host::run() {
    if (!start()) return finish(startFailure);
    const int status = options.headless ? runHeadless() : runWindow();
    // The shells' convention: 128 and the signal's number.
    return finish(endingSignal != 0 ? 128 + endingSignal : status);
}

void Host::endBySignal(int signal) {
    if (endingSignal != 0) return;
    engine::log("vantrel: ended by %s", SignalWatch::name(signal));
    endingSignal = signal;
    requestQuit();
}

// --- Section: start and end ---

bool Host::start() {
    Director& director = Director::getInstance();
    GameFeel::setEnabled(!options.bare);
    DesktopServices::getInstance().setVideoAvailable(!options.noVideo);
    DesktopServices::getInstance().setVideoFails(options.videoFails);
    DailyChallenge::setDate(DailyChallenge::parseDate(options.date));
    if (options.seed) {
        engine::seedRandom(*options.seed);
        GameApp::setLaunchSeed(*options.seed);
    }
    // A store another program keeps locked is not played as an empty profile that nothing keeps.
    engine::Store& store = engine::Store::getInstance();
    const bool storeOpened = store.open(options.storePath);
    if (!storeOpened && store.lockedOut()) {
        std::fprintf(stderr, "vantrel: store: %s is locked by another program; the game does not start\n",
                     options.storePath.c_str());
        startFailure = 2;
        return false;
    }
    // A store that cannot be opened keeps its values in memory; the run goes on without saving,
    // and says so on screen.
    if (!storeOpened) engine::log("vantrel: store '%s' unusable, progress is not kept", options.storePath.c_str());
    engine::setAssetDirectory(options.assetDirectory);
    engine::SpriteFrameCache::getInstance().setSearchPath(options.assetDirectory);

    // As on the device, the view exists at the frame size before the launch handler runs.
    const engine::Size frame(static_cast<float>(options.width), static_cast<float>(options.height));
    engine::View* view = engine::View::create("Vantrel", frame);
    // A window is measured as a phone of its shape would be, whatever the desktop's own density.
    view->setDensity(engine::densityOfShape(frame));
    director.setView(view);
    // The insets a phone's host reports, through the same callback, known before the first screen.
    nativeSafeAreaChanged(options.safeTop, options.safeBottom, options.safeLeft, options.safeRight);
    app = std::make_unique<GameApp>();
    app->initContextAttributes();
    if (!openTarget()) return false;
    if (options.sound.value_or(!options.headless)) openSound();
    started = true;

    // Headless, a store page's opener answers before the next frame, so a script replays the same.
    DesktopServices::getInstance().setOpenerWait(options.headless ? kHeadlessOpenerWaitSeconds : 0.0);
    // A video or an advert covering the game sends it to the background, as its own activity
    // would on a phone; only the overlay lives on until it closes.
    DesktopServices::getInstance().setCoverListener([this](bool covered) {
        if (!app) return;
        if (covered)
            app->applicationDidEnterBackground();
        else if (!inBackground)
            app->applicationWillEnterForeground();
    });
    app->applicationDidFinishLaunching();
    if (!storeOpened) DesktopServices::getInstance().showNotice("Progress is not kept: the store cannot be used");
    if (options.botAccuracy) {
        BotOptions botOptions;
        botOptions.accuracy = *options.botAccuracy;
        botOptions.runs = options.botRuns;
        // The bot's choices replay with the game's draws under one --seed.
        botOptions.seed = options.seed ? *options.seed : std::random_device{}();
        botOptions.pictureDirectory = options.botPictures;
        botOptions.daily = !options.date.empty();
        bot = std::make_unique<Bot>(botOptions, [this](const std::string& path) { return writeShot(path); });
        bot->setKeyPresser([this](const std::string& key) { pressKey(key); });
    }
    if (options.monkeyEvents != 0) {
        // Its summary names the seed, so that a fault can be replayed.
        const std::uint32_t seed = options.seed ? *options.seed : std::random_device{}();
        monkey =
            std::make_unique<Monkey>(options.monkeyEvents, seed, [this](const std::string& key) { pressKey(key); });
    }
    if (options.testScene == "game") {
        // A run at once, as a tap on the menu would start it.
        director.replaceScene(GameScene::createScene());
        director.applySceneChange();
    } else if (!options.testScene.empty()) {
        // In a window the scene ends the run once its button fires, so a window test needs no clock.
        std::function<void()> afterPress;
        if (!options.headless) afterPress = [this] { requestQuit(); };
        if (ButtonTestScene* scene = ButtonTestScene::create(std::move(afterPress))) {
            director.replaceScene(scene);
            director.applySceneChange();
        }
        // The stand-ins as the game would call on them: a banner, and an offer of two extra lives.
        if (options.testScene == "services") {
            AdMob::showBannerAd(0);
            wrapper::showPopUp(1);
        }
    }
    return true;
}

bool Host::openTarget() {
    if (options.headless) {
        if (!engine::render::initialise(false)) return false;
        // Frames are drawn only when a picture is asked for: nothing on screen needs them.
        offscreen = engine::render::OffscreenTarget::create(options.width, options.height);
        if (!offscreen) return false;
        offscreenRenderer = std::make_unique<engine::render::NodeRenderer>(*offscreen);
        // Measuring the drawing: every frame is drawn offscreen as a window would draw it.
        if (options.drawEveryFrame) Director::getInstance().setDrawFunction([this] { offscreenRenderer->drawFrame(); });
        if (options.checkRedraw) {
            redrawCheck = std::make_unique<engine::render::RedrawCheck>(options.width, options.height);
            if (!redrawCheck->valid()) return false;
            Director::getInstance().setDrawFunction([this] {
                std::string where;
                redrawCheck->drawAndCompare(where);
            });
        }
        return true;
    }
    engine::platform::WindowSettings settings;
    settings.title = "Vantrel";
    settings.width = options.width;
    settings.height = options.height;
    settings.drawEveryFrame = options.drawEveryFrame;
    platform = engine::platform::Platform::create(settings);
    if (!platform) {
        std::fprintf(stderr, "vantrel: cannot open a window; --headless runs without a display\n");
        return false;
    }
    const engine::render::WindowTarget& window = platform->window();
    const std::string parts = !window.isAccelerated()    ? "its surface kept"
                              : window.isCopyingParts()  ? "parts of the back buffer copied"
                              : !window.eglWay().empty() ? "EGL's " + window.eglWay()
                                                         : "none, whole frames";
    engine::log("vantrel: %dx%d window, %s renderer, drawn in part through %s", options.width, options.height,
                window.rendererName().c_str(), parts.c_str());
    if (options.checkRedraw) {
        windowRedrawCheck =
            std::make_unique<engine::render::WindowRedrawCheck>(platform->renderer(), platform->window());
        if (!windowRedrawCheck->valid()) return false;
    }
    // A window destroyed from outside is closed as the player closes it.
    closeWatch = std::make_unique<WindowCloseWatch>(platform->window().window(), [this] { requestQuit(); });
    return true;
}

void Host::openSound() {
    audio = std::make_unique<engine::audio::MixerAudio>();
    if (!audio->open(std::vector<std::string>(SoundEffects::kAll.begin(), SoundEffects::kAll.end()))) {
        audio.reset();
        return;
    }
    engine::setSoundSink(audio.get());
}

int Host::finish(int status) {
    Director& director = Director::getInstance();
    // The stand-ins outlive the host; they must not call back into it.
    DesktopServices::getInstance().setCoverListener(nullptr);
    // An ending signal ends the run as a close does, exit files included; its status says why.
    if (started && (status == 0 || (endingSignal != 0 && status == 128 + endingSignal))) {
        if (!options.screenshotPath.empty() && !writeShot(options.screenshotPath)) status = 1;
        if (!options.dumpPath.empty() && !writeDump(options.dumpPath)) status = 1;
    }
    // The fresh-process state: scenes, overlay, actions and the pool go before the textures.
    if (bot && bot->failed()) status = 1;
    bot.reset();
    if (monkey) {
        std::printf("%s\n", monkey->summary().c_str());
        std::fflush(stdout);
        if (monkey->faultCount() != 0) status = 1;
    }
    monkey.reset();
    if (redrawCheck) {
        std::printf("redraw check: %s\n", redrawCheck->summary().c_str());
        std::fflush(stdout);
        if (redrawCheck->framesDiffering() != 0) status = 1;
    }
    if (windowRedrawCheck) {
        std::printf("window redraw check: %s\n", windowRedrawCheck->summary().c_str());
        std::fflush(stdout);
        if (windowRedrawCheck->framesDiffering() != 0) status = 1;
    }
    if (audio) {
        // What was heard, for scripts and tests; the latest names only after a long run.
        std::string names;
        for (const std::string& name : audio->played())
            names += " " + name;
        engine::log("vantrel: %zu sound effects played:%s", audio->playedCount(), names.c_str());
        audio.reset();
    }
    director.reset();
    director.setView(nullptr);
    offscreenRenderer.reset();
    offscreen.reset();
    redrawCheck.reset();
    // With its X connection closed from outside, taking the window down would wait forever for the
    // server's answer: the window is left for the process's end to free.
    const bool connectionLost = closeWatch && closeWatch->connectionWasLost();
    if (connectionLost) {
        static_cast<void>(windowRedrawCheck.release());
        static_cast<void>(platform.release());
    } else {
        windowRedrawCheck.reset();
        platform.reset();
    }
    closeWatch.reset();
    app.reset();
    engine::Store::getInstance().close();
    engine::setLogFile("");
    if (connectionLost) return status;
    IMG_Quit();
    SDL_Quit();
    return status;
}

// --- Section: frame loops ---

long long Host::frameLimit() const {
    if (options.frames) return *options.frames;
    if (script != nullptr || bot || monkey || !options.headless) return HostOptions::kMaxFrames;
    return 1;
}

void Host::tick(float dt) {
    Director& director = Director::getInstance();
    // The bot plays this frame's touches; it ends the run once its own runs are played.
    if (bot && !bot->frame(dt)) requestQuit();
    if (monkey && !monkey->frame(dt)) requestQuit();
    DesktopServices::getInstance().collectOpeners();
    // While in the background time passes for the script, but the game sees no frame; a covering
    // stand-in panel alone lives on meanwhile.
    if (director.isAnimating())
        director.mainLoop(dt);
    else if (DesktopServices::getInstance().isCovered() && !inBackground)
        director.overlayLoop(dt);
    ++framesRun;
}

int Host::runHeadless() {
    const long long limit = frameLimit();
    while (framesRun < limit && !quitRequested) {
        if (!scriptDone) {
            const ScriptState state = advanceScript();
            if (state == ScriptState::Failed) return 1;
            if (state == ScriptState::Finished) {
                scriptDone = true;
                // Without --frames a script's end is the run's end.
                if (!options.frames) break;
            }
        }
        // As at the start of a window's frame: nothing on the desktop posts yet, but the order holds.
        engine::platform::EngineQueue::getInstance().runPending();
        // The simulated clock: every frame is exactly one frame interval.
        tick(Director::getInstance().getAnimationInterval());
    }
    return 0;
}

int Host::runWindow() {
    // The platform layer paces the frames, reads the mouse and the window's state and drains the
    // queue; the host's frame is the script's next step, then the game's or the overlay's frame.
    platform->setFrameHandler([this](float dt) {
        const double start = engine::platform::Platform::clockSeconds();
        if (!scriptDone) {
            const ScriptState state = advanceScript();
            if (state == ScriptState::Failed) return platform->requestQuit(1);
            // A window stays open after its script.
            if (state == ScriptState::Finished) scriptDone = true;
        }
        tick(dt);
        if (options.frameStatistics) noteFirstQuestion(start);
    });
    // Stopped: the loop sleeps until the window comes back rather than spinning, unless a script,
    // the monkey (which brings the game back from its trips to the background) or a covering
    // stand-in still needs frames.
    platform->setIdleTest([this] {
        return !Director::getInstance().isAnimating() && scriptDone && !monkey &&
               !DesktopServices::getInstance().isCovered();
    });
    platform->setKeyHandler([this](const std::string& key) { pressKey(key == "back" ? "escape" : key); });
    platform->setLifecycleHandler([this](bool background) {
        if (background)
            enterBackground();
        else
            enterForeground();
    });
    if (quitRequested) platform->requestQuit();
    const int status = platform->run(frameLimit());
    quitRequested = true;
    if (options.frameStatistics) {
        std::printf("frame stats: %s\n", platform->frameStatistics().summary().c_str());
        if (firstQuestionMilliseconds >= 0.0)
            std::printf("first question's frame: %.2f ms\n", firstQuestionMilliseconds);
        std::fflush(stdout);
    }
    return status;
}

void Host::noteFirstQuestion(double frameStart) {
    const engine::Scene* scene = Director::getInstance().getRunningScene();
    if (scene == lastScene) return;
    lastScene = scene;
    if (firstQuestionMilliseconds >= 0.0 || scene == nullptr) return;
    // The frame that built the question, drew and presented it.
    if (findNode(const_cast<engine::Scene*>(scene),
                 [](Node* node) { return dynamic_cast<GameScene*>(node) != nullptr; }))
        firstQuestionMilliseconds = (engine::platform::Platform::clockSeconds() - frameStart) * 1000.0;
}

// --- Section: input ---

void Host::requestQuit() {
    quitRequested = true;
    if (platform) platform->requestQuit();
}

void Host::pressKey(const std::string& key) {
    if (key == "background") return enterBackground();
    if (key == "foreground") return enterForeground();
    if (key == "h") return tapNode(visibleNamed("hintButton"));
    if (key == "relaunch") {
        // As a launch after the system ended the game: what the store holds, and a new menu with
        // its input guard down, as the library loads it.
        AdMob::hideBannerAd();
        MainScene::resetForTesting();
        Director::getInstance().replaceScene(HelloWorld::createScene());
        return;
    }
    if (key == "escape") {
        // Back closes the topmost stand-in panel first, as it would close a dialog on a phone.
        if (Node* dismiss = topmostDismissButton()) {
            // Pressed as it is, as BackKey presses its buttons, so that a finger held down
            // elsewhere neither swallows it nor is ended by it.
            if (auto* button = dynamic_cast<engine::ImageButton*>(dismiss)) return button->activate();
            return tapNode(dismiss);
        }
        // Then what back does on the game's own screens, as on the phone.
        BackKey::press();
        return;
    }
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') return tapNode(gridButton(key[0] - '0'));
}

void Host::tapNode(Node* node) {
    if (node == nullptr) return;
    const engine::Rect bounds = node->getWorldBoundingBox();
    const engine::Vec2 centre(bounds.getMidX(), bounds.getMidY());
    Director::getInstance().queueTouch(TouchPhase::Began, centre);
    Director::getInstance().queueTouch(TouchPhase::Ended, centre);
}

void Host::enterBackground() {
    if (inBackground || !app) return;
    inBackground = true;
    engine::log("vantrel: background");
    app->applicationDidEnterBackground();
}

void Host::enterForeground() {
    if (!inBackground || !app) return;
    inBackground = false;
    engine::log("vantrel: foreground");
    // A video or an advert still covering the game keeps it in the background until it closes.
    if (!DesktopServices::getInstance().isCovered()) app->applicationWillEnterForeground();
}

// --- Section: script ---

Host::ScriptState Host::advanceScript() {
    const std::vector<Script::Command>& commands = script->commands();
    while (framesOwed == 0) {
        if (nextCommand >= commands.size()) return ScriptState::Finished;
        if (!execute(commands[nextCommand++])) return ScriptState::Failed;
    }
    --framesOwed;
    return ScriptState::NeedsFrame;
}

bool Host::execute(const Script::Command& command) {
    using Kind = Script::Command::Kind;
    Director& director = Director::getInstance();
    switch (command.kind) {
    case Kind::Wait: framesOwed = std::lround(command.seconds / director.getAnimationInterval()); return true;
    case Kind::Frame: framesOwed = 1; return true;
    case Kind::Down: director.queueTouch(TouchPhase::Began, command.point); return true;
    case Kind::Move: director.queueTouch(TouchPhase::Moved, command.point); return true;
    case Kind::Up: director.queueTouch(TouchPhase::Ended, command.point); return true;
    case Kind::Press: pressKey(command.argument); return true;
    case Kind::Shot:
    case Kind::Dump: {
        const bool written = command.kind == Kind::Shot ? writeShot(command.argument) : writeDump(command.argument);
        if (!written)
            std::fprintf(stderr, "%s:%d: cannot write '%s'\n", script->name().c_str(), command.line,
                         command.argument.c_str());
        return written;
    }
    }
    return false;
}

// --- Section: pictures and dumps ---

bool Host::writeShot(const std::string& path) {
    if (!offscreen) {
        // A window's back buffer cannot be read back reliably after presenting; a second,
        // offscreen drawing of the same tree gives the same picture.
        offscreen = engine::render::OffscreenTarget::create(options.width, options.height);
        if (!offscreen) return false;
        offscreenRenderer = std::make_unique<engine::render::NodeRenderer>(*offscreen);
    }
    offscreenRenderer->drawFrame();
    return offscreen->writePng(path);
}

bool Host::writeDump(const std::string& path) {
    // Renamed into place once whole: an interrupted or failed write leaves no half a dump.
    std::string reason;
    if (engine::replaceFile(path, engine::testing::dumpDirector() + "\n", 0644, reason)) return true;
    engine::log("vantrel: cannot write '%s': %s", path.c_str(), reason.c_str());
    return false;
}
