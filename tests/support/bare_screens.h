// Turns the game-feel switch off for as long as it lives: for tests that hold the bare screens to
// their exact layout (node trees, pictures). The switch is process-wide, so it is turned back on.
#pragma once

#include "progress/game_feel.h"

class BareScreens {
public:
    BareScreens() { GameFeel::setEnabled(false); }
    ~BareScreens() { GameFeel::setEnabled(true); }
    BareScreens(const BareScreens&) = delete;
    BareScreens& operator=(const BareScreens&) = delete;
};
