// Runs the actions of all nodes, once per frame. Holds the actions, not their nodes: a node
// removes its own actions when it goes away, so nothing here can point at a dead node.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/ref.h"

namespace engine {

class Node;

class ActionManager {
public:
    // Starts the action on the node at once; it advances from the next update on.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Calls `visit` on each running action of the node (not those of other nodes that aim at it).
    void forEachActionOf(const Node* target, const std::function<void(Action&)>& visit);

    // Advances every action that existed when the call began and whose node is in the running
    // scene; actions added meanwhile start with the next update.
    void update(float dt) { update(dt, nullptr); }
    // The same, for the actions of nodes under `root` only (the root itself included); null for all.
    void update(float dt, const Node* root);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        bool removed = false;
    };
    void markRemoved(Entry& entry);
    void sweep();

    std::vector<Entry> entries;
    int updating = 0;
};

} // namespace engine
