// The game's application object: the launch steps that fix the design resolution, the content
// scale factor and the frame rate, load the sprite sheets and run the menu scene; the background
// and foreground handlers; the rendering-context attributes.
#pragma once

#include <optional>

#include "engine/core/director.h"

class GameApp : public engine::Application {
public:
    GameApp() = default;
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initContextAttributes() override;

    // The seed the launch gives the game's rand(), engine::seedSystemRandom(); none (the default)
    // seeds it with the current time.
    // A host that makes runs reproducible sets it before the launch.
    static void setLaunchSeed(std::optional<unsigned int> seed);

private:
    // Away behind a video the player asked for, not left by the player.
    bool coveredByVideo = false;
};
