// The end of a practice run: a panel over the finished run that says how many of the questions it
// practised were cleared, with a home button back to the menu.
#pragma once

#include "engine/core/scene.h"

class PracticeDone : public engine::Layer {
public:
    // Null when the allocation or the initialisation fails.
    static PracticeDone* create();
    bool init() override;
    void homeCallback(engine::Ref* sender);

protected:
    friend engine::RefAccess;
    PracticeDone() = default;
};
