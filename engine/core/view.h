// The view: the frame in pixels, the design resolution and its policy, and what of the design
// space is visible. Converts host (window) coordinates, y down, into design coordinates, y up.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace engine {

enum class ResolutionPolicy {
    ExactFit = 0, // both axes stretched to the frame
    NoBorder = 1, // the larger ratio on both axes; what overflows is cropped
    ShowAll = 2,  // the smaller ratio on both axes; bars where the frame is left over
};

// Bits per channel of the rendering context the host creates.
struct ContextAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

// How far in from each edge of the frame the system draws over the game (the status bar, a camera's
// cut-out, the gesture bar), in frame pixels. What lies within these margins can be seen but not
// always read or touched.
struct EdgeInsets {
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    constexpr bool operator==(const EdgeInsets& other) const = default;
};

// The insets made sound for a frame of that size: a negative or non-finite margin counts as none,
// and the margins of each axis together leave at least nothing of the frame (the bottom and the
// right give way to the top and the left).
EdgeInsets boundInsets(const EdgeInsets& insets, const Size& frame);

// Where a picture of the frame's size goes in a target of another size (a window resized or
// maximised by the player): as large as fits with its aspect kept, centred, with bars on the two
// sides left over, so that it is never stretched unevenly. Offsets from the target's corner; the
// rectangle is centred, so it reads the same from the top or the bottom. Empty for empty sizes.
Rect letterbox(const Size& frame, const Size& target);

// The density of a phone of the frame's shape, for a host that knows no display density (a
// desktop window): its shorter side spans 400 density-independent pixels, as a phone's does.
float densityOfShape(const Size& frame);

class View : public Ref {
public:
    static View* create(const std::string& name, const Size& frameSize);

    const std::string& getName() const { return name; }
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize; }
    ResolutionPolicy getResolutionPolicy() const { return policy; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // The part of the design space that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design space lands in the frame, in pixels (x, y from the bottom-left).
    Rect getViewport() const;
    // The host's insets, bounded to the frame (see boundInsets); a new frame size bounds them again.
    void setSafeAreaInsets(const EdgeInsets& insets);
    const EdgeInsets& getSafeAreaInsets() const { return safeInsets; }
    // The part of the visible design space that no inset covers, in design coordinates. With no
    // insets it is the visible rectangle itself.
    Rect getSafeArea() const;
    // Window pixels (origin top-left, y down) to design coordinates (y up).
    Vec2 convertFromWindow(const Vec2& windowPoint) const;
    // Frame pixels per density-independent pixel, the measure of a finger on the screen: the
    // display's density on a phone, as the host reports it (1 until it does; anything but a
    // finite positive value leaves it as it was).
    void setDensity(float pixelsPerDp);
    float getDensity() const { return density; }
    // Design units per density-independent pixel.
    float getDesignUnitsPerDp() const { return density / scaleX; }

    static void setContextAttributes(const ContextAttributes& attributes);
    static ContextAttributes getContextAttributes();

private:
    View(const std::string& viewName, const Size& size) : name(viewName), frameSize(size), designSize(size) {}
    void updateScale();

    std::string name;
    Size frameSize;
    Size designSize;
    ResolutionPolicy policy = ResolutionPolicy::NoBorder;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    EdgeInsets safeInsets;
    float density = 1.0f;
};

} // namespace engine
