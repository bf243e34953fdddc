// The daily challenge's panels: the day's result over the menu (a second start on the same day),
// and the day's line with its squares and a Share button under a daily run's results panel.
#pragma once

#include <functional>

#include "engine/core/scene.h"
#include "progress/daily_challenge.h"

class DailyPanel : public engine::Layer {
public:
    static constexpr const char* kName = "DailyPanel";

    // Opens the panel over `parent` (the menu's scene layer): today's result, or a line saying the
    // day's run was left unfinished; the streak; Share and a back button. Null when it cannot be made.
    // `closed` runs when it closes (the menu shows what it hid for it).
    static DailyPanel* open(engine::Node* parent, std::function<void()> closed = {});

    // The results panel of a daily run: its day line, a square for each question and a Share
    // button, below the panel's buttons. Nothing when the run that ended was not a daily run.
    static void addToResults(engine::Node* resultsPanel);

    // A row of squares, one per mark, each of the given side, centred on (x, y) of `parent`.
    static void addSquares(engine::Node* parent, const std::string& marks, float side, float x, float y);

    void closeCallback(engine::Ref* sender);

protected:
    friend engine::RefAccess;
    DailyPanel() = default;

private:
    bool initPanel();

    std::function<void()> onClosed;
};
