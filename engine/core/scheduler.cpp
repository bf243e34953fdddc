// The scheduler's entries, walked by index and swept after each update.
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/ref.h"

namespace engine {

// Keeps all callbacks in one list, where a target and key pair names at most one live entry.
// Unscheduling only marks entries, and sweep() erases them once no update() is running, so a
// callback may schedule or unschedule freely without shifting the indexes update() is walking.
// Entries added meanwhile land past the count taken at its start and wait for the next update.
void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> callback, float interval) {
    for (Entry& entry : entries) {
        if (!entry.removed && entry.target == target && entry.key == key) {
            // The existing callback and its accumulated time stay; the callback passed in is
            // dropped.
            entry.interval = interval;
            return;
        }
    }
    entries.push_back(Entry{target, key, std::move(callback), interval < 0.0f ? 0.0f : interval, 0.0f, false});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (Entry& entry : entries)
        if (entry.target == target && entry.key == key) entry.removed = true;
    sweep();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Entry& entry : entries)
        if (entry.target == target) entry.removed = true;
    sweep();
}

void Scheduler::unscheduleAll() {
    for (Entry& entry : entries)
        entry.removed = true;
    sweep();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
        return !entry.removed && entry.target == target && entry.key == key;
    });
}

void Scheduler::update(float dt, const Node* root) {
    ++updating;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The removed flag is tested first because a marked entry's node may already be destroyed.
        if (entries[i].removed || !entries[i].target->isRunning() || entries[i].target->isPausedInTree()) continue;
        if (root != nullptr && !entries[i].target->isDescendantOf(root)) continue;
        entries[i].accumulated += dt;
        if (entries[i].accumulated < entries[i].interval) continue;
        const float elapsed = entries[i].accumulated;
        // Time past the interval is passed on, not carried over: with interval 0.5 and steps of
        // 0.2, the third update calls with 0.6 and counting restarts from 0.
        entries[i].accumulated = 0.0f;
        // The callback may unschedule itself or remove its node: keep both alive for the call.
        std::function<void(float)> callback = entries[i].callback;
        RefPtr<Node> keepTarget(entries[i].target);
        callback(elapsed);
    }
    --updating;
    sweep();
}

void Scheduler::sweep() {
    // A callback may itself call update(), so only the outermost one erases.
    if (updating > 0) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& entry) { return entry.removed; }),
                  entries.end());
}

} // namespace engine
