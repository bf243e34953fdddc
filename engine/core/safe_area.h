// How a node keeps to the safe area (the part of the screen no system bar or cut-out covers) when
// the host changes it while the node shows: which edge of the safe area each axis keeps its
// distance to, and, for a framing picture, which screen edge it keeps reaching.
#pragma once

#include <cstdint>

#include "engine/core/types.h"

namespace engine {

class Node;

// The screen's edge a framing picture reaches: Start the bottom, End the top.
enum class SafeEdge : std::uint8_t { None, Start, End };

// Where along an axis of the safe area a node keeps its place: 0 its start (left, bottom), 1 its
// end, 0.5 its middle, any fraction between for a place worked out as that share of the area;
// kSafeFree (or anything outside 0 to 1) leaves that axis alone.
inline constexpr float kSafeFree = -1.0f;
inline constexpr float kSafeStart = 0.0f;
inline constexpr float kSafeCentre = 0.5f;
inline constexpr float kSafeEnd = 1.0f;

struct SafeAreaPin {
    float x = kSafeFree;
    float y = kSafeFree;
    // A picture that frames the screen at the top (End) or the bottom (Start): its inner edge
    // follows the safe area, and it is stretched upright as far as it takes to keep reaching the
    // screen's edge, its children keeping their size and their distance from the inner edge.
    SafeEdge reach = SafeEdge::None;
    // The upright scale it has unstretched, and how far it then reaches beyond the safe area's
    // edge, in its parent's units (the same wherever the edge goes, as the picture follows it).
    float baseScaleY = 1.0f;
    float overhang = 0.0f;
    // The safe area its place was worked out for.
    Rect placedFor;
};

// The node keeps its distances to those places of the safe area, as it is now, when the area
// changes: it moves as the place moves, keeping its size. Its place was worked out for the safe
// area of this moment. A pinned node moves its subtree with it: pin no node under another on the
// same axis.
void pinToSafeArea(Node* node, float x, float y);
// The framing picture (pinned at that edge, End the top, Start the bottom) reaches the screen's
// edge on that side now and whenever the safe area changes; its inner edge stays where it is now.
void reachScreenEdge(Node* node, SafeEdge edge);
// Moves every pinned node of the subtree from the safe area it was placed for to the current
// one (and its moves under way with it), and stretches the framing pictures again.
void followSafeArea(Node* root);

} // namespace engine
