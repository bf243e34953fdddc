// The Stats panel over the menu: the player's own play drawn from the play record (a bar chart of
// the last runs' scores, accuracy and mean answer time for each kind of question, the best run,
// the questions answered, the champions and items missed most) and the way into a practice run.
#pragma once

#include <functional>

#include "engine/core/scene.h"

class StatsPanel : public engine::Layer {
public:
    static constexpr const char* kName = "StatsPanel";

    // Opens the panel over `parent` (the menu's scene layer); null when it cannot be made or one
    // is open already.
    // `closed` runs when it closes (the menu shows what it hid for it).
    static StatsPanel* open(engine::Node* parent, std::function<void()> closed = {});

    void closeCallback(engine::Ref* sender);
    // Starts a practice of the questions missed most recently.
    void practiceCallback(engine::Ref* sender);

protected:
    friend engine::RefAccess;
    StatsPanel() = default;

private:
    bool initPanel();

    std::function<void()> onClosed;
};
