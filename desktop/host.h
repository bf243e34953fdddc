// The desktop host: starts the store, the assets, the drawing target and the game, then runs the
// frame loop, in a window through the platform layer on the real clock or headless on a simulated
// one, feeding it the keys and a script. Owns the application object, the platform layer (window,
// input, lifecycle) and the offscreen target with its renderer.
#pragma once

#include <memory>
#include <string>

#include "desktop/host_options.h"
#include "desktop/script.h"
#include "engine/core/types.h"

class Bot;
class Monkey;
class GameApp;
class WindowCloseWatch;

namespace engine {
class Node;
class Scene;
namespace audio {
class MixerAudio;
} // namespace audio
enum class TouchPhase;
namespace platform {
class Platform;
} // namespace platform
namespace render {
class NodeRenderer;
class RedrawCheck;
class WindowRedrawCheck;
class OffscreenTarget;
} // namespace render
} // namespace engine

class Host {
public:
    // The script, when there is one, was checked whole already.
    Host(const HostOptions& options, const Script* script);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Runs the game to its end and returns the process's exit status (0, or 1 on a failure, or 128
    // and the signal's number after endBySignal).
    int run();
    // Ends the run after the frame in progress as a close does, exit files included, but with the
    // signal's exit status; on the engine's thread.
    void endBySignal(int signal);

private:
    enum class ScriptState { NeedsFrame, Finished, Failed };

    // --- Section: start and end ---
    // False on a failure, with the exit status in startFailure.
    bool start();
    bool openTarget();
    // The sound service, installed as the engine's sound sink; the game goes on silent without it.
    void openSound();
    int finish(int status);

    // --- Section: frame loops ---
    int runHeadless();
    int runWindow();
    // The frame limit: --frames, else the script's length (unlimited here) or one frame headless.
    long long frameLimit() const;
    // One frame of the clock; the director's frame only while it animates.
    void tick(float dt);
    // --frame-stats: times the frame that started at frameStart when it is the first to show a question.
    void noteFirstQuestion(double frameStart);

    // --- Section: input ---
    void requestQuit();
    // A key of the window or a script's press: "1"-"9", "h", "escape", "background", "foreground".
    void pressKey(const std::string& key);
    // A down and an up at the centre of the node's world rectangle, for the next frame.
    void tapNode(engine::Node* node);
    void enterBackground();
    void enterForeground();

    // --- Section: script ---
    // Runs commands until one needs a frame; Failed after the error is written.
    ScriptState advanceScript();
    bool execute(const Script::Command& command);

    // --- Section: pictures and dumps ---
    // Draws the tree as it is now offscreen and writes it as PNG.
    bool writeShot(const std::string& path);
    bool writeDump(const std::string& path);

    HostOptions options;
    const Script* script = nullptr;
    std::size_t nextCommand = 0;
    long long framesOwed = 0;
    bool scriptDone = true;

    std::unique_ptr<GameApp> app;
    std::unique_ptr<Bot> bot;
    std::unique_ptr<Monkey> monkey;
    // In a window: the window, its drawing, the input and the lifecycle.
    std::unique_ptr<engine::platform::Platform> platform;
    std::unique_ptr<WindowCloseWatch> closeWatch;
    // Headless: the frame target. In a window: made on the first shot, for pictures only.
    std::unique_ptr<engine::render::OffscreenTarget> offscreen;
    std::unique_ptr<engine::render::NodeRenderer> offscreenRenderer;
    // The sound service, when a device was opened for it (a window, or --sound).
    std::unique_ptr<engine::audio::MixerAudio> audio;
    // --check-redraw: each frame drawn in part and whole, compared.
    std::unique_ptr<engine::render::RedrawCheck> redrawCheck;
    // --check-redraw in a window: each frame's back buffer compared with a hidden twin's.
    std::unique_ptr<engine::render::WindowRedrawCheck> windowRedrawCheck;

    long long framesRun = 0;
    // --frame-stats: how long the frame that first showed a question took, in milliseconds (below
    // zero until one did), and the scene the last frame ended on.
    double firstQuestionMilliseconds = -1.0;
    const engine::Scene* lastScene = nullptr;
    bool started = false;
    // The exit status of a start that failed: 1, or 2 for a store another program keeps locked.
    int startFailure = 1;
    bool quitRequested = false;
    bool inBackground = false;
    int endingSignal = 0;
};
