// The back key's buttons, looked for in the running scene in drawing order, and the pause.
#include "scenes/back_key.h"

#include <string>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "platform/host_callbacks.h"
#include "scenes/pause_panel.h"

namespace BackKey {

namespace {

// An enabled, visible image button of that name, as a finger could press it.
engine::ImageButton* activeButtonNamed(engine::Node* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    auto* button = dynamic_cast<engine::ImageButton*>(root);
    if (button != nullptr && root->getName() == name && button->isEnabled() && root->isVisibleInTree()) return button;
    for (engine::Node* child : root->sortedChildren())
        if (engine::ImageButton* found = activeButtonNamed(child, name)) return found;
    return nullptr;
}

// A node of that name shown in the tree (null when none).
engine::Node* shownNamed(engine::Node* root, const std::string& name) {
    if (root == nullptr || !root->isVisible()) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->sortedChildren())
        if (engine::Node* found = shownNamed(child, name)) return found;
    return nullptr;
}

} // namespace

bool press() {
    engine::Director& director = engine::Director::getInstance();
    engine::Node* scene = director.getRunningScene();
    // The offer of an unfinished run waits for its answer: back gives the run up no more than it
    // leaves the game, and the offer stays.
    if (shownNamed(scene, "ResumePanel") != nullptr) return true;
    for (const char* name : {"closeBestsButton", "backButton", "resumeButton", "closeReviewButton", "homeButton"}) {
        engine::ImageButton* button = activeButtonNamed(scene, name);
        if (button == nullptr) continue;
        // Pressed as it is, not by a touch made up for it: the engine follows one touch at a
        // time, so while a finger is down (dragging the review, holding Retry) such a touch would
        // be lost and its end would end the finger's instead.
        button->activate();
        return true;
    }
    return PausePanel::pauseRun();
}

} // namespace BackKey

// The host's back is the same decision as the back key's.
bool nativeBackInvoked() { return BackKey::press(); }
