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
engine::Node* activeButtonNamed(engine::Node* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    const auto* button = dynamic_cast<const engine::ImageButton*>(root);
    if (button != nullptr && root->getName() == name && button->isEnabled() && root->isVisibleInTree()) return root;
    for (engine::Node* child : root->sortedChildren())
        if (engine::Node* found = activeButtonNamed(child, name)) return found;
    return nullptr;
}

} // namespace

bool press() {
    engine::Director& director = engine::Director::getInstance();
    engine::Node* scene = director.getRunningScene();
    for (const char* name : {"backButton", "resumeButton", "closeReviewButton", "homeButton"}) {
        engine::Node* button = activeButtonNamed(scene, name);
        if (button == nullptr) continue;
        const engine::Rect bounds = button->getWorldBoundingBox();
        const engine::Vec2 centre(bounds.getMidX(), bounds.getMidY());
        director.queueTouch(engine::TouchPhase::Began, centre);
        director.queueTouch(engine::TouchPhase::Ended, centre);
        return true;
    }
    return PausePanel::pauseRun();
}

} // namespace BackKey

// The host's back is the same decision as the back key's.
bool nativeBackInvoked() { return BackKey::press(); }
