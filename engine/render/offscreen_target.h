// An offscreen target: an SDL surface in the software renderer's native pixel format, drawn with
// the software renderer and written to PNG. Owns the surface and its renderer.
#pragma once

#include <memory>
#include <string>

#include "engine/core/types.h"
#include "engine/render/render_target.h"

namespace engine::render {

class OffscreenTarget : public RenderTarget {
public:
    // Null, after a log line, when the size is not positive or SDL cannot make the surface.
    static std::unique_ptr<OffscreenTarget> create(int width, int height);
    ~OffscreenTarget() override;

    SDL_Renderer* sdlRenderer() const override { return renderer; }
    int pixelWidth() const override { return canvas->w; }
    int pixelHeight() const override { return canvas->h; }
    Uint32 softwarePixelFormat() const override { return canvas->format->format; }
    SDL_Surface* softwareSurface() const override { return canvas; }
    // Carries out every queued drawing command; the pixels are then final.
    void present() override;

    // Writes a PNG through a temporary file renamed into place, every write checked; false (and
    // logged with the reason) on failure, which leaves an older file at path as it was. Only a
    // regular file or nothing may be at path: a device, a folder or a link is refused untouched.
    bool writePng(const std::string& path) const;
    // The pixel at x, y from the top-left, after every queued command; transparent black outside.
    Color4B pixel(int x, int y) const;
    SDL_Surface* surface() const { return canvas; }

private:
    OffscreenTarget(SDL_Surface* pixels, SDL_Renderer* softwareRenderer) : canvas(pixels), renderer(softwareRenderer) {}

    SDL_Surface* canvas = nullptr;
    SDL_Renderer* renderer = nullptr;
};

} // namespace engine::render
