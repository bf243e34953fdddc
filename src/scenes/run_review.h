// The review of a finished run: over the game-over panel, a list of the run's questions, each with
// its caption and picture, the right answers, the seconds it took and whether it was missed or
// hinted, that scrolls with a drag; Close (or back) returns to the panel.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scroll_view.h"
#include "progress/run_record.h"

class RunReview : public engine::Layer {
public:
    // Opens the review of the questions over the panel (its parent); null on failure. `leftOut`
    // questions of the run came between the last but one listed and the last, and are not listed.
    static RunReview* open(engine::Node* panel, const std::vector<ReviewedQuestion>& questions,
                           std::size_t leftOut = 0);

    void closeCallback(engine::Ref* sender);

    // The list; a child, owned by the tree.
    engine::ScrollView* list = nullptr;

protected:
    // Made through open(), which hands the review to reference counting.
    friend engine::RefAccess;
    RunReview() = default;

private:
    bool initWith(const std::vector<ReviewedQuestion>& questions, std::size_t leftOut);
    void layout(const std::vector<ReviewedQuestion>& questions, std::size_t leftOut);
    // One question's row, its top at `top` in the list's container.
    void addRow(const ReviewedQuestion& question, std::size_t index, float top, float width, float height);
    // The line that says how many questions the list leaves out, its top at `top`.
    void addLeftOut(std::size_t leftOut, float top, float width, float height);
};
