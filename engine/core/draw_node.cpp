// Line drawings keep their segments and turn them into filled outlines when drawn.
#include "engine/core/draw_node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/frame_batch.h"

namespace engine {

namespace {

std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

} // namespace

DrawNode* DrawNode::create() { return createInitialised<DrawNode>(); }

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& lineColor) {
    segments.push_back(Segment{from, to, radius, lineColor});
    markDrawnChanged();
}

void DrawNode::draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    const Color3B& tint = getColor();
    // How much the transform enlarges lengths, to pick how finely to round the ends.
    const float pixelsPerUnit = std::sqrt(std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
    std::vector<FrameBatch::Vertex> fan;
    for (const Segment& segment : segments) {
        const Color4B color{
            multiplyBytes(toByte(segment.color.r), tint.r), multiplyBytes(toByte(segment.color.g), tint.g),
            multiplyBytes(toByte(segment.color.b), tint.b), multiplyBytes(toByte(segment.color.a), displayedOpacity)};
        if (color.a == 0 || segment.radius <= 0.0f) continue;
        const Vec2 along = segment.to - segment.from;
        const float length = along.length();
        const Vec2 direction = length > 0.0f ? along * (1.0f / length) : Vec2(1.0f, 0.0f);
        const Vec2 normal(-direction.y, direction.x);
        const int steps = std::clamp(static_cast<int>(std::ceil(segment.radius * pixelsPerUnit * 2.0f)), 4, 32);
        // One convex outline (a half circle round each end joined by the sides), filled as a fan
        // from its middle, so no pixel is covered twice and a translucent line blends evenly.
        fan.clear();
        fan.push_back(FrameBatch::Vertex{toPixels.apply((segment.from + segment.to) * 0.5f), color, Vec2()});
        for (const auto& [end, start] : {std::pair{segment.to, -0.5f}, std::pair{segment.from, 0.5f}}) {
            for (int step = 0; step <= steps; ++step) {
                const float angle =
                    std::numbers::pi_v<float> * (start + static_cast<float>(step) / static_cast<float>(steps));
                const Vec2 rim = end + (direction * std::cos(angle) + normal * std::sin(angle)) * segment.radius;
                fan.push_back(FrameBatch::Vertex{toPixels.apply(rim), color, Vec2()});
            }
        }
        batch.addClosedFan(fan);
    }
}

} // namespace engine
