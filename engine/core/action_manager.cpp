// Action bookkeeping: entries are marked while an update walks them, and swept afterwards.
#include "engine/core/action_manager.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

// Null arguments are ignored. The entry is stored before the action starts, so calls made from
// startWithTarget() already find it in the list.
void ActionManager::addAction(Action* action, Node* target) {
    if (action == nullptr || target == nullptr) return;
    entries.push_back(Entry{RefPtr<Action>(action), target, false});
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Entry& entry) {
    if (entry.removed) return;
    // Set before stop(), so a removal that stop() itself triggers returns at the check above
    // instead of stopping the action twice.
    entry.removed = true;
    // Keep the action alive through stop(): the entry still holds it.
    entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries)
        if (entry.action.get() == action) markRemoved(entry);
    sweep();
}

// Takes only the first live match in insertion order; another action with the same tag keeps
// running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& entry : entries) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            markRemoved(entry);
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (Entry& entry : entries)
        if (entry.target == target) markRemoved(entry);
    sweep();
}

void ActionManager::removeAllActions() {
    for (Entry& entry : entries)
        markRemoved(entry);
    sweep();
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [&](const Entry& entry) { return !entry.removed && entry.target == target; }));
}

void ActionManager::forEachActionOf(const Node* target, const std::function<void(Action&)>& visit) {
    // Index-based over the entries as they are now: a visit that starts an action adds to the end.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].removed || entries[i].target != target) continue;
        const RefPtr<Action> keep = entries[i].action;
        visit(*keep);
    }
}

void ActionManager::update(float dt, const Node* root) {
    ++updating;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Index, not reference: callbacks may add entries and move the vector.
        if (entries[i].removed) continue;
        Node* target = entries[i].target;
        if (!target->isRunning() || target->isPausedInTree()) continue;
        if (root != nullptr && !target->isDescendantOf(root)) continue;
        RefPtr<Action> action = entries[i].action;
        // The step may drop the last other reference to the node.
        RefPtr<Node> keepTarget(target);
        // step() takes the time by reference and may lower it, so each action gets its own copy.
        float remaining = dt;
        const bool running = action->step(remaining);
        if (!running && !entries[i].removed) markRemoved(entries[i]);
    }
    --updating;
    sweep();
}

void ActionManager::sweep() {
    // Callbacks inside update() get here through remove calls or a nested update. Erasing then
    // would shift entries under the running index, so the sweep waits until the outermost update
    // has finished.
    if (updating > 0) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& entry) { return entry.removed; }),
                  entries.end());
}

} // namespace engine
