// The Android entry point: SDL's Java activity runs SDL_main on a thread of its own, which becomes
// the engine's thread. It reads assets from the package, keeps the store in the app's internal
// storage, opens the screen with the GLES2 renderer and the sound effects with SDL's audio, and
// runs the same frame loop as the desktop. The player's back reaches the game from the host
// activity (the native onBackInvoked, through the queue onto this thread); the application object
// exists already (the library's JNI_OnLoad made it).
#include <SDL.h>
#include <SDL_main.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/mixer_audio.h"
#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/core/view.h"
#include "engine/platform/engine_queue.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_asset_reader.h"
#include "engine/platform/storage.h"
#include "engine/render/window_target.h"
#include "progress/sound_effects.h"
#include "scenes/back_key.h"

using engine::Director;

extern "C" int SDL_main(int /*argc*/, char* /*argv*/[]) {
    // Natives that Java calls from its own threads post here; getShareText reads only on this thread.
    engine::platform::EngineQueue::getInstance().setEngineThread(std::this_thread::get_id());
    engine::Application* application = engine::Application::getInstance();
    if (application == nullptr) {
        engine::androidLog(engine::LogPriority::Error, "main", "SDL_main: no application object");
        return 1;
    }

    // An APK has no file paths: sheets, pictures and the font are read as package assets by name.
    engine::platform::useStreamAssetReader();
    engine::setAssetDirectory("");
    engine::SpriteFrameCache::getInstance().setSearchPath("");
    // A store that cannot be opened keeps its values in memory; the game goes on without saving.
    const std::string storePath = engine::platform::defaultStorePath("vantrel");
    if (storePath.empty() || !engine::Store::getInstance().open(storePath))
        engine::log("vantrel: store '%s' unusable, progress is not kept", storePath.c_str());

    application->initContextAttributes();
    engine::platform::WindowSettings settings;
    settings.title = "Vantrel";
    settings.renderDriver = "opengles2";
    std::unique_ptr<engine::platform::Platform> platform = engine::platform::Platform::create(settings);
    if (!platform) {
        engine::androidLog(engine::LogPriority::Error, "main", "SDL_main: no screen to draw on");
        return 1;
    }
    // The desktop's effects, read from the package; without an audio device the game plays silent.
    engine::audio::MixerAudio audio;
    if (audio.open(std::vector<std::string>(SoundEffects::kAll.begin(), SoundEffects::kAll.end())))
        engine::setSoundSink(&audio);
    // The view exists at the screen's size before the launch handler runs, as the game expects.
    Director& director = Director::getInstance();
    const engine::Size screen(static_cast<float>(platform->window().pixelWidth()),
                              static_cast<float>(platform->window().pixelHeight()));
    engine::View* view = engine::View::create("Vantrel", screen);
    // A finger's measure on this display; a display that does not say is taken as a phone of its shape.
    view->setDensity(platform->displayDensity().value_or(engine::densityOfShape(screen)));
    director.setView(view);
    // A pack whose bank fails its checks is not played (the log names the file, row and field).
    const bool launched = application->applicationDidFinishLaunching();
    if (!launched) engine::androidLog(engine::LogPriority::Error, "main", "SDL_main: the pack's bank is refused");
    // The host activity keeps the back key from SDL and hands it over through onBackInvoked; a back
    // that SDL still reports itself goes to the same decision.
    platform->setKeyHandler([](const std::string& key) {
        if (key == "back") BackKey::press();
    });
    const int status = launched ? platform->run(std::numeric_limits<long long>::max()) : 2;

    // SDL may run SDL_main again in the same process when the activity comes back: leave the
    // fresh-process state behind.
    director.reset();
    director.setView(nullptr);
    audio.close();
    platform.reset();
    engine::Store::getInstance().close();
    SDL_Quit();
    return status;
}
