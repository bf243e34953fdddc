// Where frames go: the SDL renderer a frame is drawn with, its size in pixels and how it is shown.
// Also the one-time start of the SDL parts drawing needs (video, PNG pictures).
#pragma once

#include <vector>

#include <SDL.h>

namespace engine::render {

// Starts SDL (its video part when a window is wanted) and SDL_image's PNG support, each
// once; safe to call repeatedly. Returns false, after a log line saying what failed, when a part
// cannot start.
bool initialise(bool video);

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    virtual ~RenderTarget();

    virtual SDL_Renderer* sdlRenderer() const = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual void present() = 0;
    // Presents a frame that differs from the last one presented only inside `region` (rectangles in
    // pixels from the top-left; none when nothing changed): a target that can show a part of its
    // picture shows only that, the others present the whole.
    virtual void presentRegion(const std::vector<SDL_Rect>& region) {
        (void)region;
        present();
    }

    // Counts how often the SDL renderer was replaced (a software window that changed size). Every
    // texture made with an earlier renderer went with it, so whoever keeps textures drops them,
    // without destroying them, when this number changes.
    virtual unsigned rendererGeneration() const { return 0; }
    // Whether what was drawn stays in the target after present(), to be drawn over next frame; a
    // window whose back buffer is lost at each swap says no.
    virtual bool keepsPicture() const { return true; }
    // How many presents ago the picture now in the target was drawn: 1 when it holds the last
    // frame presented (a target that keeps its picture), more for a window that cycles through
    // back buffers, 0 when what it holds is unknown. Asked once per frame, before drawing.
    virtual int pictureAge() const { return keepsPicture() ? 1 : 0; }
    // The frame about to be drawn changes only `region` (pixels from the top-left): a target that
    // can be told before drawing is told. Called before the frame's first command is carried out.
    virtual void willDrawRegion(const std::vector<SDL_Rect>& region) { (void)region; }
    // The pixel format SDL's software renderer draws into, where the target is pixels of ours;
    // SDL_PIXELFORMAT_UNKNOWN otherwise (an accelerated window). A texture of the renderer in
    // this format holds what the target would, pixel for pixel, and copies back unchanged.
    virtual Uint32 softwarePixelFormat() const { return SDL_PIXELFORMAT_UNKNOWN; }
    // The surface SDL's software renderer draws into, where the target is pixels of ours; null
    // otherwise. Drawn into directly only between the renderer's commands, once they are carried out.
    virtual SDL_Surface* softwareSurface() const { return nullptr; }
};

} // namespace engine::render
