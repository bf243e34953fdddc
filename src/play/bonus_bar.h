// The bonus bar: a thin bar under the score panel's top bar that drains, over the question's bonus
// time, from full (the whole speed bonus still to earn) to empty (a right answer now earns the base
// points alone). It reads the quiz layer's stopwatch each frame, so it stands still whenever the
// stopwatch does.
#pragma once

#include <functional>

#include "engine/core/node.h"
#include "engine/core/scene.h"

class BonusBar : public engine::Node {
public:
    // The bar's height, in picture pixels (divided by the content scale factor).
    static constexpr float kHeight = 24.0f;

    // A bar for a question of the kind (1 to 3), reading the stopwatch's seconds through `elapsed`;
    // null for another kind.
    static BonusBar* create(int kind, std::function<float()> elapsed);
    const char* typeName() const override { return "BonusBar"; }

    // Spans the visible width but the margins, its top just under the given height (the top bar's
    // lower edge).
    void placeUnder(float barBottom);
    // The part of the speed bonus still to earn, 1 down to 0, as the bar shows it now.
    float fraction() const { return shown; }
    // The kind's bonus time: the seconds under which a right answer earns more than its base.
    static float bonusTime(int kind);

    // Starts listening to the runs' events: each question shown gets its bar (once; again changes
    // nothing).
    static void listenToRuns();

    // Reads the stopwatch and shows what is left; runs every frame.
    void refresh(float dt);

protected:
    // Made through create(), which hands the node to reference counting.
    friend engine::RefAccess;
    BonusBar() = default;

private:
    bool initForKind(int kind, std::function<float()> elapsed);

    float seconds = 0.0f;
    std::function<float()> stopwatch;
    engine::ColorLayer* fill = nullptr; // a child, owned by the tree
    float shown = 1.0f;
};
