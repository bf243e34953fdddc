// The game's own table of bests over the menu, for a phone with no game service to show
// leaderboards: the best of each board kept in the store (the same table the desktop's stand-in
// shows), and a Close button. A shade under it takes every touch. Owns only its children.
#pragma once

#include "engine/core/scene.h"

class BestsPanel : public engine::Layer {
public:
    // Opens the panel over the node (the menu) unless one is up there already; null when none
    // was opened.
    static BestsPanel* open(engine::Node* parent);

    void closeCallback(engine::Ref* sender);

protected:
    // Made through open(), which hands the panel to reference counting.
    friend engine::RefAccess;
    BestsPanel() = default;

private:
    bool initPanel();
    void layout();
};
