// What the wrapper asks of the screens that host callbacks reach, so that the platform layer needs
// no screen's header: each screen implements its interface and registers itself with the wrapper,
// and clears that registration in its destructor. The wrapper only points at them; it owns none.
#pragma once

namespace engine {
class Ref;
}

// The score panel of the run under way (HUD): a hint reward shows the stored hint count again.
class RegisteredScorePanel {
public:
    virtual void getHint(engine::Ref* sender) = 0;

protected:
    // Never destroyed through this interface: the engine's reference counting owns the panel.
    ~RegisteredScorePanel() = default;
};

// The free-stuff panel of the current menu (FreeStuff): a granted reward greys what is now held.
class RegisteredFreeStuff {
public:
    virtual void clickable() = 0;

protected:
    ~RegisteredFreeStuff() = default;
};

// The current main menu (MainScene): the introduction's start button lets it take touches again.
class RegisteredMainMenu {
public:
    virtual void startButton() = 0;

protected:
    ~RegisteredMainMenu() = default;
};
