// The offscreen surface and its software renderer, and PNG files written so that a failed write is seen.
#include "engine/render/offscreen_target.h"

#include "engine/core/log.h"
#include "engine/core/replacement_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine::render {

namespace {
// The format the software renderer draws fastest into: its first texture format.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

// --- Section: PNG files ---

// A new picture is readable by everyone, as any file a user's tool writes; a replaced one keeps
// the permissions it had.
constexpr mode_t kNewPictureMode = 0644;

// Where libpng's output goes: a descriptor, and the first error any write met.
struct PngSink {
    int descriptor = -1;
    int error = 0;
};

void writeToSink(png_structp png, png_bytep bytes, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    while (length > 0) {
        const ssize_t written = ::write(sink->descriptor, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            sink->error = written < 0 ? errno : EIO;
            // Unwinds to the setjmp in encodePng; nothing with a destructor lives between the two.
            png_error(png, "write failed");
        }
        bytes += written;
        length -= static_cast<png_size_t>(written);
    }
}

void flushSink(png_structp /*png*/) {}

// libpng reports through longjmp, so this function holds nothing that needs destroying. Each row
// of the surface is turned into RGBA in `row` (4 bytes a pixel, given by the caller) just before
// it is written, so no second copy of the whole picture is ever made. Returns false with
// `reason` set.
bool encodePng(PngSink& sink, const SDL_Surface* surface, png_bytep row, std::string& reason) {
    const int width = surface->w;
    const int height = surface->h;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        reason = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        reason = sink.error != 0 ? std::strerror(sink.error) : "the PNG encoder failed";
        return false;
    }
    png_set_write_fn(png, &sink, writeToSink, flushSink);
    // Pictures of frames are for tests and looking at, written often and read seldom: zlib's
    // fastest level with one cheap filter takes a fraction of the default's time for files about
    // a third larger.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* source =
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        if (SDL_ConvertPixels(width, 1, surface->format->format, source, surface->pitch, SDL_PIXELFORMAT_RGBA32, row,
                              width * 4) != 0)
            png_error(png, "the picture's pixels cannot be converted");
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes the surface through a ReplacementFile: a failed write leaves an older picture whole and
// never a partial one, and only a regular file (or nothing) at path is replaced.
bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& reason) {
    engine::ReplacementFile file;
    if (!file.open(path, kNewPictureMode, reason)) return false;
    std::vector<png_byte> row(static_cast<std::size_t>(surface->w) * 4u);
    PngSink sink;
    sink.descriptor = file.descriptor();
    const bool encoded = encodePng(sink, surface, row.data(), reason);
    return encoded && file.commit(reason);
}

} // namespace

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Render: offscreen size %dx%d is not positive", width, height);
        return nullptr;
    }
    if (!initialise(false)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kNativeFormat);
    if (surface == nullptr) {
        log("Render: offscreen surface %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        log("Render: software renderer for the offscreen surface: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer));
}

OffscreenTarget::~OffscreenTarget() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
}

void OffscreenTarget::present() { SDL_RenderPresent(renderer); }

bool OffscreenTarget::writePng(const std::string& path) const {
    SDL_RenderFlush(renderer);
    std::string reason;
    if (!writePngFile(canvas, path, reason)) {
        log("Render: cannot write '%s': %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

Color4B OffscreenTarget::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= canvas->w || y >= canvas->h) return Color4B{0, 0, 0, 0};
    SDL_RenderFlush(renderer);
    const auto* row = static_cast<const Uint8*>(canvas->pixels) + static_cast<std::ptrdiff_t>(y) * canvas->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * canvas->format->BytesPerPixel, sizeof(value));
    Color4B color{0, 0, 0, 0};
    SDL_GetRGBA(value, canvas->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

} // namespace engine::render
