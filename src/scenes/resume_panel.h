// The offer of a run the game was ended in the middle of: over the main menu at launch, a box
// with the run's figures and two buttons, Continue (the same question, the same figures) and
// Give up (the run ends as the loss of its last life would, its results stored once). The menu's
// input guard is up while it shows. Its members are non-owning pointers into its own subtree.
#pragma once

#include "engine/core/scene.h"
#include "progress/saved_run.h"

namespace engine {
class ImageButton;
class Label;
class Menu;
class Sprite;
} // namespace engine

class ResumePanel : public engine::Layer {
public:
    // Null when the allocation or the initialisation fails.
    static ResumePanel* create(const SavedRun& run);

    bool init() override;
    // The menu's guard is up exactly while an offer not yet answered is on screen.
    void onEnter() override;
    void onExit() override;
    // Continue or give up: the menu gives way to the run at once.
    void continueAction(engine::Ref* sender);
    void giveUpAction(engine::Ref* sender);

    engine::Sprite* resumeBox = nullptr;
    engine::Label* resumeTitle = nullptr;
    engine::Label* resumeFigures = nullptr;
    engine::ImageButton* continueButton = nullptr;
    engine::ImageButton* giveUpButton = nullptr;
    engine::Menu* resumeMenu = nullptr;

protected:
    friend engine::RefAccess;
    ResumePanel() = default;

private:
    void leave(bool giveUp);

    SavedRun run;
    bool answered = false;
};
