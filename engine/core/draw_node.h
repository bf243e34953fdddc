// A line drawing: segments with a radius (half the line's thickness) and a colour, in the
// node's own coordinates, drawn with round ends.
#pragma once

#include <vector>

#include "engine/core/node.h"

namespace engine {

class DrawNode : public Node {
public:
    struct Segment {
        Vec2 from;
        Vec2 to;
        float radius = 1.0f;
        Color4F color;
    };

    static DrawNode* create();
    const char* typeName() const override { return "DrawNode"; }
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& lineColor);
    void clear() {
        if (segments.empty()) return;
        segments.clear();
        markDrawnChanged();
    }
    const std::vector<Segment>& getSegments() const { return segments; }
    // Each segment as one convex outline with round ends.
    void draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) override;

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    DrawNode() = default;

private:
    std::vector<Segment> segments;
};

} // namespace engine
