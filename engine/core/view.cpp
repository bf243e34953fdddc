// Design resolution policies and coordinate conversion.
#include "engine/core/view.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
ContextAttributes& contextAttributes() {
    static ContextAttributes attributes;
    return attributes;
}
} // namespace

Rect letterbox(const Size& frame, const Size& target) {
    if (!(frame.width > 0.0f) || !(frame.height > 0.0f) || !(target.width > 0.0f) || !(target.height > 0.0f)) return {};
    const float fit = std::min(target.width / frame.width, target.height / frame.height);
    const float width = frame.width * fit;
    const float height = frame.height * fit;
    return {(target.width - width) / 2.0f, (target.height - height) / 2.0f, width, height};
}

float densityOfShape(const Size& frame) {
    const float shorter = std::min(frame.width, frame.height);
    return std::isfinite(shorter) && shorter > 0.0f ? shorter / 400.0f : 1.0f;
}

View* View::create(const std::string& name, const Size& frameSize) {
    return autoreleased(new (std::nothrow) View(name, frameSize));
}

void View::setFrameSize(const Size& size) {
    frameSize = size;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy value) {
    if (width <= 0.0f || height <= 0.0f) return;
    designSize = Size(width, height);
    policy = value;
    updateScale();
}

void View::updateScale() {
    if (designSize.width <= 0.0f || designSize.height <= 0.0f) return;
    const float ratioX = frameSize.width / designSize.width;
    const float ratioY = frameSize.height / designSize.height;
    switch (policy) {
    case ResolutionPolicy::ExactFit:
        scaleX = ratioX;
        scaleY = ratioY;
        break;
    case ResolutionPolicy::NoBorder: scaleX = scaleY = std::max(ratioX, ratioY); break;
    case ResolutionPolicy::ShowAll: scaleX = scaleY = std::min(ratioX, ratioY); break;
    }
}

Size View::getVisibleSize() const {
    if (policy != ResolutionPolicy::NoBorder) return designSize;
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
    return {(frameSize.width - width) / 2.0f, (frameSize.height - height) / 2.0f, width, height};
}

Vec2 View::convertFromWindow(const Vec2& windowPoint) const {
    const Rect viewport = getViewport();
    const float yUp = frameSize.height - windowPoint.y;
    return {(windowPoint.x - viewport.origin.x) / scaleX, (yUp - viewport.origin.y) / scaleY};
}

void View::setDensity(float pixelsPerDp) {
    if (std::isfinite(pixelsPerDp) && pixelsPerDp > 0.0f) density = pixelsPerDp;
}

void View::setContextAttributes(const ContextAttributes& attributes) { contextAttributes() = attributes; }

ContextAttributes View::getContextAttributes() { return contextAttributes(); }

} // namespace engine
