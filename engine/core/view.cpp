// Design resolution policies and coordinate conversion.
#include "engine/core/view.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A function-local static is built on first use, so the attributes can be set before any View
// exists and whatever the order of static initialisation. The static setter and getter of View
// share this one copy.
ContextAttributes& contextAttributes() {
    static ContextAttributes attributes;
    return attributes;
}
} // namespace

Rect letterbox(const Size& frame, const Size& target) {
    // Written as negated comparisons so that a NaN size also yields the empty rectangle.
    if (!(frame.width > 0.0f) || !(frame.height > 0.0f) || !(target.width > 0.0f) || !(target.height > 0.0f)) return {};
    // The tighter axis decides: a 400x800 frame in a 1000x1000 target gives min(2.5, 1.25) = 1.25,
    // so 500x1000 placed at x 250, y 0.
    const float fit = std::min(target.width / frame.width, target.height / frame.height);
    const float width = frame.width * fit;
    const float height = frame.height * fit;
    return {(target.width - width) / 2.0f, (target.height - height) / 2.0f, width, height};
}

EdgeInsets boundInsets(const EdgeInsets& insets, const Size& frame) {
    // !(x > 0) also takes a NaN to none.
    const auto margin = [](float value, float room) {
        if (!(value > 0.0f) || !(room > 0.0f)) return 0.0f;
        return std::min(value, room);
    };
    EdgeInsets bounded;
    // Order matters, as each second margin gets only the room the first left: in a frame 100 high,
    // top 70 and bottom 50 become 70 and 30.
    bounded.top = margin(insets.top, frame.height);
    bounded.bottom = margin(insets.bottom, frame.height - bounded.top);
    bounded.left = margin(insets.left, frame.width);
    bounded.right = margin(insets.right, frame.width - bounded.left);
    return bounded;
}

float densityOfShape(const Size& frame) {
    const float shorter = std::min(frame.width, frame.height);
    // A 1080x1920 frame gives 1080 / 400 = 2.7; an empty frame falls back to 1, so the result is
    // always positive.
    return std::isfinite(shorter) && shorter > 0.0f ? shorter / 400.0f : 1.0f;
}

View* View::create(const std::string& name, const Size& frameSize) {
    return autoreleased(new (std::nothrow) View(name, frameSize));
}

void View::setFrameSize(const Size& size) {
    frameSize = size;
    // Only the bounded insets are kept, so a margin cut by a smaller frame stays cut when the
    // frame grows, until setSafeAreaInsets is called again.
    safeInsets = boundInsets(safeInsets, frameSize);
    updateScale();
}

void View::setSafeAreaInsets(const EdgeInsets& insets) { safeInsets = boundInsets(insets, frameSize); }

Rect View::getSafeArea() const {
    const Size visible = getVisibleSize();
    const Vec2 origin = getVisibleOrigin();
    // A frame with no size makes the scale zero; the insets are then ignored rather than divided
    // by it.
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f)) return {origin.x, origin.y, visible.width, visible.height};
    // The frame's uncovered part, in pixels from the bottom-left, taken into design units through
    // the viewport and kept within what is visible: a margin that falls on a bar of the viewport,
    // or on a part of the design cropped away, takes nothing from the game.
    const Rect viewport = getViewport();
    // With a viewport starting at x 100 and scale 1.6, a left inset of 60 lies on the bar and
    // gives -25, raised to the visible edge 0; an inset of 180 gives 50.
    const float left = std::max(origin.x, (safeInsets.left - viewport.origin.x) / scaleX);
    const float bottom = std::max(origin.y, (safeInsets.bottom - viewport.origin.y) / scaleY);
    const float right =
        std::min(origin.x + visible.width, (frameSize.width - safeInsets.right - viewport.origin.x) / scaleX);
    const float top =
        std::min(origin.y + visible.height, (frameSize.height - safeInsets.top - viewport.origin.y) / scaleY);
    // Insets that meet or cross leave a zero size, never a negative one.
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy value) {
    if (width <= 0.0f || height <= 0.0f) return;
    designSize = Size(width, height);
    policy = value;
    updateScale();
}

void View::updateScale() {
    // The design size starts as the frame size, so a view created with an empty frame would divide
    // by zero here; the scales keep their former values instead.
    if (designSize.width <= 0.0f || designSize.height <= 0.0f) return;
    const float ratioX = frameSize.width / designSize.width;
    const float ratioY = frameSize.height / designSize.height;
    switch (policy) {
    case ResolutionPolicy::ExactFit:
        scaleX = ratioX;
        scaleY = ratioY;
        break;
    // For a 1080x1920 frame and a 640x960 design the ratios are 1.6875 and 2: this takes 2 and
    // crops the width, while ShowAll takes 1.6875 and leaves bars of 150 pixels above and below.
    case ResolutionPolicy::NoBorder: scaleX = scaleY = std::max(ratioX, ratioY); break;
    case ResolutionPolicy::ShowAll: scaleX = scaleY = std::min(ratioX, ratioY); break;
    }
}

Size View::getVisibleSize() const {
    if (policy != ResolutionPolicy::NoBorder) return designSize;
    // In that example 1080 / 2 = 540 of the 640 design units show, from x 50. The min keeps
    // rounding from exceeding the design size on the axis that set the scale.
    return {std::min(designSize.width, frameSize.width / scaleX),
            std::min(designSize.height, frameSize.height / scaleY)};
}

Vec2 View::getVisibleOrigin() const {
    if (policy != ResolutionPolicy::NoBorder) return {};
    const Size visible = getVisibleSize();
    return {(designSize.width - visible.width) / 2.0f, (designSize.height - visible.height) / 2.0f};
}

Rect View::getViewport() const {
    const float width = designSize.width * scaleX;
    const float height = designSize.height * scaleY;
    // The origin is negative on a cropped axis: a design 1280 pixels wide in a 1080 frame starts
    // at -100.
    return {(frameSize.width - width) / 2.0f, (frameSize.height - height) / 2.0f, width, height};
}

Vec2 View::convertFromWindow(const Vec2& windowPoint) const {
    const Rect viewport = getViewport();
    // Flipped first, because the viewport is measured from the bottom. With the crop above, window
    // (0, 0) becomes (50, 960), the visible top-left. Points on a bar fall outside the design
    // space and are not clamped.
    const float yUp = frameSize.height - windowPoint.y;
    return {(windowPoint.x - viewport.origin.x) / scaleX, (yUp - viewport.origin.y) / scaleY};
}

void View::setDensity(float pixelsPerDp) {
    if (std::isfinite(pixelsPerDp) && pixelsPerDp > 0.0f) density = pixelsPerDp;
}

void View::setContextAttributes(const ContextAttributes& attributes) { contextAttributes() = attributes; }

ContextAttributes View::getContextAttributes() { return contextAttributes(); }

} // namespace engine
