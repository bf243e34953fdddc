// Starting the SDL parts once, and the target base class.
#include "engine/render/render_target.h"

#include "engine/core/log.h"

#include <SDL_image.h>

namespace engine::render {

bool initialise(bool video) {
    static bool coreStarted = false;
    static bool imageStarted = false;
    if (!coreStarted) {
        // Drawing offscreen needs no subsystem, only SDL's own state.
        SDL_SetMainReady();
        if (SDL_Init(0) != 0) {
            log("Render: SDL could not start: %s", SDL_GetError());
            return false;
        }
        coreStarted = true;
    }
    if (video && SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Render: SDL video could not start: %s", SDL_GetError());
        return false;
    }
    if (!imageStarted) {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            log("Render: SDL_image has no PNG support: %s", IMG_GetError());
            return false;
        }
        imageStarted = true;
    }
    return true;
}

RenderTarget::~RenderTarget() = default;

} // namespace engine::render
