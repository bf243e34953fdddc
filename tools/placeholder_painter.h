// Draws one placeholder picture from its catalogue entry: shapes in the entry's colours and its
// words in a free TrueType font, fitted to the picture. Owns the open font handles by weight and size.
#pragma once

#include "tools/placeholder_catalogue.h"
#include "tools/surface.h"

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace placeholder {

class PlaceholderPainter {
public:
    PlaceholderPainter(std::string regularFontPath, std::string boldFontPath);
    ~PlaceholderPainter();
    PlaceholderPainter(const PlaceholderPainter&) = delete;
    PlaceholderPainter& operator=(const PlaceholderPainter&) = delete;

    // The picture, exactly description.width by description.height. Null, with the reason in error, when a font
    // cannot be opened or the words do not fit at a readable size.
    SurfacePtr paint(const FrameSpec& description, std::string& error);

private:
    enum class Weight { Regular, Bold };
    enum class Align { Centre, Left };
    // A rectangle of the picture, from its top-left corner, y down.
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    TTF_Font* font(Weight weight, int size, std::string& error);
    // Draws text wrapped at spaces (and at '\n') into the area at the largest size from largest
    // down to smallest that fits; false when even the smallest does not.
    bool drawWords(SDL_Surface* target, const std::string& text, Weight weight, Area area, int largest, int smallest,
                   Rgb colour, Align align, std::string& error);
    bool drawLook(SDL_Surface* target, const FrameSpec& description, std::string& error);

    std::string regularPath;
    std::string boldPath;
    std::map<std::pair<Weight, int>, TTF_Font*> fonts;
};

} // namespace placeholder
