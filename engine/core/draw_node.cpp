// Line drawings keep their segments; the renderer turns them into geometry.
#include "engine/core/draw_node.h"

namespace engine {

DrawNode* DrawNode::create() { return createInitialised<DrawNode>(); }

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& lineColor) {
    segments.push_back(Segment{from, to, radius, lineColor});
}

} // namespace engine
