// Operations on the scene graph that several screens share: a depth-first walk with a predicate
// that can stop it, switching cascade opacity for a whole subtree, stretching a frame picture
// across the screen, and the safe area every screen lays itself out in.
#pragma once

#include <functional>

#include "engine/core/node.h"
#include "engine/core/safe_area.h"
#include "engine/core/types.h"

class GuiUtils {
public:
    // Walks the node and its descendants, a node before its children, until the predicate
    // returns false.
    static void iterateRecursively(engine::Node* node, std::function<bool(engine::Node*)> predicate);
    // The recursive step: true when the whole subtree was walked.
    static bool iterateRecursivelyImpl(engine::Node* node, std::function<bool(engine::Node*)> predicate);
    // Sets the cascade-opacity switch of the node and of every descendant.
    static void enableCascadeOpacityRecursively(engine::Node* node, bool enable);
    // A bar that frames the screen (the top and bottom banners) is drawn for a 3:4 screen; on a
    // wider one it would leave the screen's sides bare, and the white labels over it white on
    // white. It is stretched across, along its width only; where it spans already it is left as it is.
    static void spanWidth(engine::Node* bar, float width);
    // Whether what a panel shows (its pictures, not the menus over them, which take their own
    // touches) covers the point, in world coordinates: a panel takes the touches that fall on it.
    static bool panelCovers(engine::Node* panel, const engine::Vec2& worldPoint);
    // The room a finger needs between two neighbouring targets, in design units, while targets
    // grow to a finger's size (the game's feel on); 0 otherwise.
    static float fingerGap();
    // A finger's target each way, in design units, while targets grow to it; 0 otherwise.
    static float fingerTarget();
    // The least distance between the centres of two neighbouring buttons whose pictures span
    // `first` and `second` along the line between them, for their targets to stand fingerGap()
    // apart; 0 while targets do not grow.
    static float fingerSpacing(float first, float second);

    // --- Section: the safe area ---
    // Where texts and whatever takes a tap go: the screen less the system bars and cut-outs that
    // the host reports (in design units, y up). The whole visible screen when it reports none, so
    // that every screen then stands exactly where it always has.
    static engine::Rect safeArea();
    // A node placed from safeArea() keeps that place when the host changes it while the node shows:
    // x and y are the shares of the area's width and height its place follows (engine::kSafeStart,
    // kSafeCentre, kSafeEnd or a fraction; kSafeFree for an axis placed from elsewhere).
    static void keepInSafeArea(engine::Node* node, float x, float y);
    // A framing picture placed with its inner edge at the safe area's top (engine::SafeEdge::End)
    // or bottom (Start) reaches on to the screen's edge on that side, now and after any change, its
    // children keeping their size and their place by that inner edge.
    static void reachScreenEdge(engine::Node* bar, engine::SafeEdge edge);

private:
    static void keepChildrenAt(engine::Node* panel, const engine::Node* backdrop, float share);

public:
    // A panel laid out for the middle of the screen moves into the safe area, and keeps there:
    // centred across, and at that share of the height (its middle by default) up and down, each
    // child not pinned yet moved and pinned, all but its backdrop, which stays over the whole
    // screen. Nothing moves when nothing covers the screen.
    static void centreInSafeArea(engine::Node* panel, const engine::Node* backdrop = nullptr,
                                 float share = engine::kSafeCentre);
    // The share for a tall panel over a run's banner: how high its lowest part stands in the room
    // between the banner's top and the screen's top. Kept, it makes the smaller gap lose the less
    // when the room shrinks.
    static float shareAboveBanner(engine::Node* panel, const engine::Node* backdrop = nullptr);
    // For a panel laid out from safeArea() itself: its children are only pinned, to its middle.
    static void keepChildrenInSafeArea(engine::Node* panel, const engine::Node* backdrop = nullptr);
};
