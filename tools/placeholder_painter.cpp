// Painting placeholder pictures: anti-aliased rounded rectangles and discs composited by hand
// (straight alpha), and words from SDL2_ttf fitted into areas of each look's layout.
#include "tools/placeholder_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace placeholder {

namespace {

// --- Section: shapes ---

// Composites a colour with the given coverage over one pixel ("over", straight alpha).
void blend(SDL_Surface* target, int x, int y, Rgb colour, float coverage) {
    // The coverage test also keeps outAlpha above zero, so the division in mix is defined even
    // over a fully transparent pixel. The bounds test lets shapes and words run past the surface
    // and simply be clipped.
    if (coverage <= 0.0f || x < 0 || y < 0 || x >= target->w || y >= target->h) return;
    std::uint8_t* pixel = pixelAt(target, x, y);
    const float sourceAlpha = std::min(coverage, 1.0f);
    const float targetAlpha = static_cast<float>(pixel[3]) / 255.0f;
    const float outAlpha = sourceAlpha + targetAlpha * (1.0f - sourceAlpha);
    // Dividing by outAlpha keeps colours unmultiplied: over a transparent pixel the result is
    // exactly the source colour with alpha equal to the coverage, so soft edges get no dark
    // fringe. White at 0.5 over opaque black gives 127.5, stored as 128.
    const auto mix = [&](std::uint8_t source, std::uint8_t current) {
        const float value = (static_cast<float>(source) * sourceAlpha +
                             static_cast<float>(current) * targetAlpha * (1.0f - sourceAlpha)) /
                            outAlpha;
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
    };
    pixel[0] = mix(colour.r, pixel[0]);
    pixel[1] = mix(colour.g, pixel[1]);
    pixel[2] = mix(colour.b, pixel[2]);
    pixel[3] = static_cast<std::uint8_t>(std::lround(outAlpha * 255.0f));
}

// Fills a rounded rectangle (x, y from the top-left, y down) with a one-pixel soft edge: each
// pixel is covered by how far its centre lies inside the shape's outline.
void fillRoundedRect(SDL_Surface* target, float x, float y, float width, float height, float radius, Rgb colour) {
    // Half the shorter side is the largest radius that keeps both inner half extents from going
    // negative; at that limit a square becomes a circle, which fillDisc relies on.
    radius = std::clamp(radius, 0.0f, std::min(width, height) / 2.0f);
    const float centreX = x + width / 2.0f;
    const float centreY = y + height / 2.0f;
    const float innerHalfWidth = width / 2.0f - radius;
    const float innerHalfHeight = height / 2.0f - radius;
    // Rounding outwards visits every pixel the shape touches, including those that a fractional
    // position covers only in part.
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const int right = static_cast<int>(std::ceil(x + width));
    const int bottom = static_cast<int>(std::ceil(y + height));
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            // qx and qy measure how far the pixel's centre lies beyond the inner rectangle that
            // remains once the radius is taken off each side. In a 120 x 120 shape with radius 8,
            // pixel (0, 0) has 59.5 - 52 = 7.5 for both, so its distance is 10.6 - 8 = 2.6 and it
            // stays uncovered.
            const float qx = std::fabs(static_cast<float>(column) + 0.5f - centreX) - innerHalfWidth;
            const float qy = std::fabs(static_cast<float>(row) + 0.5f - centreY) - innerHalfHeight;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // The distance is negative inside the outline. The min term matters when the radius is
            // 0: without it every interior pixel would have distance 0 and be only half covered.
            const float distance = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            // Coverage falls from 1 half a pixel inside the outline to 0 half a pixel outside it,
            // so a straight edge on a whole pixel coordinate stays sharp.
            blend(target, column, row, colour, std::clamp(0.5f - distance, 0.0f, 1.0f));
        }
    }
}

void fillDisc(SDL_Surface* target, float centreX, float centreY, float radius, Rgb colour) {
    fillRoundedRect(target, centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius, radius, colour);
}

// A rounded card: the rim colour, then the fill inset by the rim's width.
void card(SDL_Surface* target, float radius, float rim, Rgb rimColour, Rgb fill) {
    const float width = static_cast<float>(target->w);
    const float height = static_cast<float>(target->h);
    // The rim is not stroked: the whole surface is painted in the rim colour and the fill then
    // covers all but the border, so this order matters.
    fillRoundedRect(target, 0.0f, 0.0f, width, height, radius, rimColour);
    // Reducing the radius by the rim keeps both corner arcs on one centre: radius 8 with rim 4
    // gives an inner radius of 4, both centred at (8, 8).
    fillRoundedRect(target, rim, rim, width - 2.0f * rim, height - 2.0f * rim, std::max(radius - rim, 0.0f), fill);
}

Rgb scaled(Rgb colour, float factor) {
    // Factors above 1 lighten, so the clamp must come before the narrowing to a byte: 168 at 1.5
    // becomes 252, but 200 would reach 300 and is held at 255.
    const auto channel = [factor](std::uint8_t value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(static_cast<float>(value) * factor), 0L, 255L));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

// Dark words on light colours, white words on dark ones.
Rgb wordsOn(Rgb fill) {
    // The weights add up to 1, so the result stays within 0 to 255. The item fill (196, 146, 40)
    // comes to about 149 and just gets white words; the hint's (240, 196, 40) comes to about 191
    // and gets dark ones.
    const float luminance =
        0.299f * static_cast<float>(fill.r) + 0.587f * static_cast<float>(fill.g) + 0.114f * static_cast<float>(fill.b);
    return luminance > 150.0f ? Rgb{28, 24, 20} : Rgb{255, 255, 255};
}

// --- Section: words ---

// Splits text at '\n' into paragraphs and each paragraph greedily into lines no wider than width.
// A word wider than that is broken with hyphens when breakWords is set; otherwise the result is
// empty, as it is when even one letter and a hyphen do not fit.
std::vector<std::string> wrap(TTF_Font* font, const std::string& text, int width, bool breakWords) {
    const auto widthOf = [font](const std::string& line) {
        int measured = 0;
        int unused = 0;
        TTF_SizeUTF8(font, line.c_str(), &measured, &unused);
        return measured;
    };
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    // An empty paragraph adds no line, and reading by words collapses runs of spaces. Text made
    // only of white space therefore gives an empty result, which drawWords treats as not fitting.
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        while (words >> word) {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (widthOf(longer) <= width) {
                line = longer;
                continue;
            }
            // The line collected so far is finished before the word that overflowed it is placed;
            // otherwise the pieces of a broken word would come out ahead of it.
            if (!line.empty()) lines.push_back(line);
            line.clear();
            if (widthOf(word) <= width) {
                line = word;
                continue;
            }
            // One word that is too wide rejects the whole text at this size, which sends drawWords
            // on to the next smaller one.
            if (!breakWords) return {};
            // The bank's names are ASCII, so a byte is a letter here.
            while (widthOf(word) > width) {
                // Starting one short of the full length leaves at least one letter after the
                // hyphen, and each pass removes at least one, so the loop ends. If six letters and
                // a hyphen fit, "abcdefghij" becomes "abcdef-" and "ghij".
                std::size_t take = word.size() - 1;
                while (take > 0 && widthOf(word.substr(0, take) + "-") > width)
                    --take;
                if (take == 0) return {};
                lines.push_back(word.substr(0, take) + "-");
                word.erase(0, take);
            }
            // The unbroken tail becomes the current line, so the words that follow can still join
            // it.
            line = word;
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Composites a rendered line (any pixel format SDL_ttf returns) at x, y.
void stamp(SDL_Surface* target, SDL_Surface* line, int x, int y, Rgb colour) {
    for (int row = 0; row < line->h; ++row) {
        for (int column = 0; column < line->w; ++column) {
            Uint32 value = 0;
            // memcpy avoids reading a Uint32 through a pointer that may not be aligned; its four
            // bytes match the 32-bit pixels of the surfaces TTF_RenderUTF8_Blended returns.
            std::memcpy(&value,
                        static_cast<const std::uint8_t*>(line->pixels) +
                            static_cast<std::ptrdiff_t>(row) * line->pitch + column * line->format->BytesPerPixel,
                        sizeof value);
            Uint8 red = 0;
            Uint8 green = 0;
            Uint8 blue = 0;
            Uint8 alpha = 0;
            SDL_GetRGBA(value, line->format, &red, &green, &blue, &alpha);
            // Only the glyph's alpha is used, as coverage; the colour comes from the parameter,
            // whatever colour the line was rendered in.
            blend(target, x + column, y + row, colour, static_cast<float>(alpha) / 255.0f);
        }
    }
}

} // namespace

// Only the paths are stored here. Fonts are opened on first use, so a wrong path shows up as an
// error from paint, not at construction.
PlaceholderPainter::PlaceholderPainter(std::string regularFontPath, std::string boldFontPath)
    : regularPath(std::move(regularFontPath)), boldPath(std::move(boldFontPath)) {}

// The painter owns every font in the cache. It must be destroyed before TTF_Quit, because SDL_ttf
// has to be running when fonts are closed.
PlaceholderPainter::~PlaceholderPainter() {
    for (auto& entry : fonts)
        TTF_CloseFont(entry.second);
}

// Opens each weight and size once and keeps it, since the fitting loop in drawWords asks for many
// sizes again and again. The cache owns the returned font, so callers must not close it. A failure
// is not cached, and a later call tries the file again.
TTF_Font* PlaceholderPainter::font(Weight weight, int size, std::string& error) {
    const auto key = std::make_pair(weight, size);
    if (auto found = fonts.find(key); found != fonts.end()) return found->second;
    const std::string& path = weight == Weight::Bold ? boldPath : regularPath;
    TTF_Font* opened = TTF_OpenFont(path.c_str(), size);
    if (opened == nullptr) {
        error = "cannot open font '" + path + "': " + TTF_GetError();
        return nullptr;
    }
    fonts.emplace(key, opened);
    return opened;
}

// Searches for the largest size at which the wrapped text fits the area, then draws it centred
// vertically. Nothing is drawn until a size fits, and empty text counts as success.
bool PlaceholderPainter::drawWords(SDL_Surface* target, const std::string& text, Weight weight, Area area, int largest,
                                   int smallest, Rgb colour, Align align, std::string& error) {
    if (text.empty()) return true;
    // Whole words first, down to a size that still reads; broken words only below that.
    constexpr int kReadable = 9;
    // For a range of 13 down to 6, whole words are tried from 13 to 9. With a smallest size of 10
    // the limit is 10, and with a largest size below 9 only that size is tried whole.
    const int wholeWordsDownTo = std::max(smallest, std::min(largest, kReadable));
    // The second pass starts again from the largest size, so a hyphenated layout at 13 px is
    // preferred to an unbroken one at 8 px.
    for (const bool breakWords : {false, true}) {
        for (int size = largest; size >= (breakWords ? smallest : wholeWordsDownTo); --size) {
            TTF_Font* face = font(weight, size, error);
            if (face == nullptr) return false;
            const std::vector<std::string> lines = wrap(face, text, area.width, breakWords);
            const int lineSkip = TTF_FontLineSkip(face);
            const int lineHeight = TTF_FontHeight(face);
            // The last line counts with its full height and the others with the line skip: three
            // lines with skip 15 and height 14 take 44 px. The empty case is separate because
            // size() - 1 would wrap round.
            const int total = lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * lineSkip + lineHeight;
            if (lines.empty() || total > area.height) continue;

            int y = area.y + (area.height - total) / 2;
            for (const std::string& line : lines) {
                // Rendered in opaque white because stamp supplies the colour; the SurfacePtr frees
                // each line's surface at the end of its turn.
                SurfacePtr rendered(TTF_RenderUTF8_Blended(face, line.c_str(), SDL_Color{255, 255, 255, 255}));
                if (!rendered) {
                    // Earlier lines may already be on the target at this point; paint discards the
                    // whole picture on failure, so no half-drawn one gets out.
                    error = "cannot draw '" + line + "': " + TTF_GetError();
                    return false;
                }
                const int x = align == Align::Centre ? area.x + (area.width - rendered->w) / 2 : area.x;
                stamp(target, rendered.get(), x, y, colour);
                y += lineSkip;
            }
            return true;
        }
    }
    error = "'" + text + "' does not fit " + std::to_string(area.width) + "x" + std::to_string(area.height) + " at " +
            std::to_string(smallest) + " px";
    return false;
}

// Returns either a finished picture, owned by the caller, or null with the reason in error.
SurfacePtr PlaceholderPainter::paint(const FrameSpec& description, std::string& error) {
    SurfacePtr picture = makeSurface(description.width, description.height);
    if (!picture) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return nullptr;
    }
    if (!drawLook(picture.get(), description, error)) return nullptr;
    return picture;
}

// --- Section: looks ---

bool PlaceholderPainter::drawLook(SDL_Surface* target, const FrameSpec& description, std::string& error) {
    const int width = description.width;
    const int height = description.height;
    const Rgb rim = scaled(description.fill, 0.6f);
    const Rgb words = wordsOn(description.fill);

    // Each look paints its background first, because words and discs are composited over what is
    // already there. The && chains stop at the first text that fails, which keeps its error
    // message. Layouts with literal positions depend on the catalogue's sizes, so the two must
    // change together.
    switch (description.look) {
    case Look::Portrait:
        // A pale head over the name, so that a portrait reads as a face even from afar.
        card(target, 8.0f, 4.0f, rim, description.fill);
        // The head spans y 12 to 56, ending 2 px above the name's area; name and detail then fill
        // 58 to 114, inside the 4 px rim of a 120 px picture.
        fillDisc(target, 60.0f, 34.0f, 22.0f, scaled(description.fill, 1.5f));
        return drawWords(target, description.title, Weight::Bold, {6, 58, 108, 38}, 24, 9, words, Align::Centre,
                         error) &&
               drawWords(target, description.detail, Weight::Regular, {6, 96, 108, 18}, 13, 8, words, Align::Centre,
                         error);
    case Look::AbilityIcon:
        card(target, 6.0f, 3.0f, rim, description.fill);
        // The plate behind the key covers y 24 to 59, just below the title's area, which ends at
        // 23. The key's words take their contrast from the accent, not from the card's fill.
        fillRoundedRect(target, 5.0f, 24.0f, 54.0f, 35.0f, 10.0f, description.accent);
        return drawWords(target, description.title, Weight::Bold, {4, 4, 56, 19}, 13, 6, words, Align::Centre, error) &&
               drawWords(target, description.detail, Weight::Bold, {7, 25, 50, 33}, 28, 8, wordsOn(description.accent),
                         Align::Centre, error);
    case Look::ItemPicture:
        card(target, 6.0f, 3.0f, rim, description.fill);
        return drawWords(target, description.title, Weight::Bold, {4, 3, 56, 19}, 16, 8, words, Align::Centre, error) &&
               drawWords(target, description.detail, Weight::Bold, {4, 22, 56, 39}, 12, 6, words, Align::Centre, error);
    case Look::Component:
        card(target, 6.0f, 3.0f, rim, description.fill);
        return drawWords(target, description.title, Weight::Bold, {4, 8, 56, 30}, 20, 8, words, Align::Centre, error) &&
               drawWords(target, description.detail, Weight::Regular, {4, 40, 56, 18}, 11, 6, words, Align::Centre,
                         error);
    case Look::Button: {
        card(target, static_cast<float>(height) / 5.0f, 5.0f, rim, description.fill);
        // Everything scales with the button: 300 x 150 gives an inset of 25, a 250 x 113 area
        // starting at y 18, and a largest size of 67.
        const int inset = width / 12;
        const Area whole{inset, height / 8, width - 2 * inset, height - height / 4};
        if (description.detail.empty()) {
            return drawWords(target, description.title, Weight::Bold, whole, height * 9 / 20, 10, words, Align::Centre,
                             error);
        }
        const Area upper{whole.x, whole.y, whole.width, whole.height * 3 / 5};
        // The lower area takes the remainder, so integer rounding loses no pixel row: at 320 x 160
        // the 120 px split into 72 and 48.
        const Area lower{whole.x, whole.y + upper.height, whole.width, whole.height - upper.height};
        return drawWords(target, description.title, Weight::Bold, upper, height * 2 / 5, 10, words, Align::Centre,
                         error) &&
               drawWords(target, description.detail, Weight::Regular, lower, height / 4, 8, words, Align::Centre,
                         error);
    }
    case Look::Banner:
        // Square corners: the bands run off the screen's edges. A stripe on each long edge.
        fillRoundedRect(target, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f,
                        description.fill);
        fillRoundedRect(target, 0.0f, 0.0f, static_cast<float>(width), 10.0f, 0.0f, description.accent);
        fillRoundedRect(target, 0.0f, static_cast<float>(height) - 10.0f, static_cast<float>(width), 10.0f, 0.0f,
                        description.accent);
        return true;
    case Look::Panel: card(target, 32.0f, 6.0f, description.accent, description.fill); return true;
    case Look::Plate: card(target, 20.0f, 4.0f, description.accent, description.fill); return true;
    case Look::Slot:
        card(target, 10.0f, 5.0f, description.accent, description.fill);
        // The words use a fixed pale grey instead of the contrast colour, so the mark stays faint
        // on the slot's light fill.
        return drawWords(target, description.title, Weight::Bold, {10, 10, width - 20, height - 20}, height / 2, 10,
                         Rgb{200, 200, 200}, Align::Centre, error);
    case Look::Hint:
        // The count label is centred 60 px from the right edge: a white disc holds it.
        card(target, 24.0f, 4.0f, rim, description.fill);
        // On the 260 px picture the disc spans x 152 to 248, while the title's area ends at 140,
        // so the word never runs under the count.
        fillDisc(target, static_cast<float>(width) - 60.0f, static_cast<float>(height) / 2.0f, 48.0f,
                 description.accent);
        return drawWords(target, description.title, Weight::Bold, {14, 10, width - 134, height - 20}, 52, 12, words,
                         Align::Centre, error);
    // The colours swap roles here: fill paints the rim and accent the inside.
    case Look::BarBorder: card(target, 20.0f, 8.0f, description.fill, description.accent); return true;
    case Look::BarFill:
        fillRoundedRect(target, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 14.0f,
                        description.fill);
        fillRoundedRect(target, 10.0f, 6.0f, static_cast<float>(width) - 20.0f, 12.0f, 6.0f, description.accent);
        return true;
    case Look::Badge: {
        // One centre serves both axes, so a badge has to be square. At 180 px the discs have radii
        // 88 and 74, which leaves a 14 px ring and a 2 px clear margin; the title keeps to the
        // middle third, where the inner disc is widest.
        const float centre = static_cast<float>(width) / 2.0f;
        fillDisc(target, centre, centre, centre - 2.0f, description.accent);
        fillDisc(target, centre, centre, centre - 16.0f, description.fill);
        return drawWords(target, description.title, Weight::Bold, {22, height / 3, width - 44, height / 3}, 40, 12,
                         words, Align::Centre, error);
    }
    case Look::OfferBar: {
        card(target, 30.0f, 5.0f, description.accent, description.fill);
        // The bar's own button covers its right end (30 px in, 320 px wide); the words stay left of it.
        const Area titleArea{40, height / 8, 860, height / 2};
        // Starts where the title's area ends: on a 240 px bar the title takes y 30 to 150 and the
        // detail 150 to 222. Both end at x 900, 50 px before the button on a 1300 px bar.
        const Area detailArea{40, height / 8 + height / 2, 860, height * 3 / 10};
        return drawWords(target, description.title, Weight::Bold, titleArea, 80, 20, words, Align::Left, error) &&
               drawWords(target, description.detail, Weight::Regular, detailArea, 44, 14, words, Align::Left, error);
    }
    case Look::TextCard:
        card(target, 24.0f, 4.0f, description.accent, description.fill);
        // On the 560 px card the title ends at y 104 and the explanation runs from 116 to 536. It
        // is left-aligned, and since wrap starts a new line at each '\n', every rule begins at the
        // margin.
        return drawWords(target, description.title, Weight::Bold, {40, 20, width - 80, 84}, 64, 20, words,
                         Align::Centre, error) &&
               drawWords(target, description.detail, Weight::Regular, {40, 116, width - 80, height - 140}, 44, 14,
                         words, Align::Left, error);
    }
    // Every case returns, so this is reached only by a value outside the enumeration. With no
    // default label, compilers can warn when a new look lacks a case.
    error = "unknown look";
    return false;
}

} // namespace placeholder
