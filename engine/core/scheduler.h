// Calls scheduled functions of nodes at their intervals. Like the action manager it holds no
// reference to the nodes: a node unschedules itself when it is cleaned up or destroyed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    // Interval 0 calls every frame. Scheduling an existing key changes its interval.
    void schedule(Node* target, const std::string& key, std::function<void(float)> callback, float interval);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(const Node* target, const std::string& key) const;

    // Calls every function that was scheduled when the call began and whose node is in the
    // running scene, each given the time since its previous call once that reaches its interval.
    void update(float dt) { update(dt, nullptr); }
    // The same, for the functions of nodes under `root` only (the root itself included); null for all.
    void update(float dt, const Node* root);

private:
    struct Entry {
        Node* target = nullptr;
        std::string key;
        std::function<void(float)> callback;
        float interval = 0.0f;
        float accumulated = 0.0f;
        bool removed = false;
    };
    void sweep();

    std::vector<Entry> entries;
    int updating = 0;
};

} // namespace engine
