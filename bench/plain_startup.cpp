// The plain SDL2 program the start-up benchmark compares the game with: it reads the same two
// sheets (their property lists with pugixml, their pictures with SDL_image), makes their
// textures, draws one 1080x1920 frame with every frame of both sheets in it, and writes that
// frame as PNG, the way a careful program with no engine would start. Usage:
// plain_startup ASSETS_DIR OUT.png; exit 0 when the picture was written.
#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Frame {
    SDL_Rect rect{};
};

// The frames of a sheet's property list and the name of its picture.
bool readSheet(const std::string& path, std::string& picture, std::vector<Frame>& frames) {
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) return false;
    const pugi::xml_node top = document.child("plist").child("dict");
    for (pugi::xml_node key = top.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        if (std::string(key.text().get()) == "frames") {
            for (pugi::xml_node name = value.child("key"); name; name = name.next_sibling("key")) {
                const pugi::xml_node entry = name.next_sibling("dict");
                for (pugi::xml_node field = entry.child("key"); field; field = field.next_sibling("key")) {
                    if (std::string(field.text().get()) != "frame") continue;
                    Frame frame;
                    std::sscanf(field.next_sibling().text().get(), "{{%d,%d},{%d,%d}}", &frame.rect.x, &frame.rect.y,
                                &frame.rect.w, &frame.rect.h);
                    frames.push_back(frame);
                }
            }
        } else if (std::string(key.text().get()) == "metadata") {
            for (pugi::xml_node field = value.child("key"); field; field = field.next_sibling("key"))
                if (std::string(field.text().get()) == "textureFileName") picture = field.next_sibling().text().get();
        }
    }
    return !picture.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plain_startup ASSETS_DIR OUT.png\n");
        return 2;
    }
    const std::string assets = argv[1];
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) != IMG_INIT_PNG) return 1;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = canvas != nullptr ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    if (renderer == nullptr) return 1;
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    int status = 0;
    for (const char* sheet : {"Main.plist", "Misc.plist"}) {
        std::string picture;
        std::vector<Frame> frames;
        if (!readSheet(assets + "/" + sheet, picture, frames)) {
            status = 1;
            continue;
        }
        SDL_Texture* texture = IMG_LoadTexture(renderer, (assets + "/" + picture).c_str());
        if (texture == nullptr) {
            status = 1;
            continue;
        }
        // Every frame once, side by side, scaled into a small cell: a first frame that shows them.
        int at = 0;
        for (const Frame& frame : frames) {
            const SDL_Rect cell{(at % 20) * 54, (at / 20) * 54 % 1920, 54, 54};
            SDL_RenderCopy(renderer, texture, &frame.rect, &cell);
            ++at;
        }
        SDL_DestroyTexture(texture);
    }
    SDL_RenderPresent(renderer);
    if (status == 0 && IMG_SavePNG(canvas, argv[2]) != 0) status = 1;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
    IMG_Quit();
    SDL_Quit();
    return status;
}
