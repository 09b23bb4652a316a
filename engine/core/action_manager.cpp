/*
 * Keeps the actions in one list in the order they were added and steps them by index. Stopping an
 * action only marks its entry dead; the entry is erased once no update is running, so an action
 * can stop itself or others from within its own step. Removals asked for by a caller go through
 * kill and then compact.
 */
#include "engine/core/action_manager.h"

#include <algorithm>

#include "engine/core/actions.h"
#include "engine/core/dead_entries.h"
#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

// Defined here, where Action is a complete type, as destroying the unique_ptr entries needs it.
ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

Action* ActionManager::add(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* raw = action.get();
    action->start(target);
    entries_.push_back(
        Entry{target, std::move(action), Director::getInstance()->getFrameCount(), false});
    return raw;
}

// Marks the entry dead before stop() runs, so a nested call for the same entry returns at once.
void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    e.action->cancelled_ = true;
    if (!e.action->isDone()) e.action->stop();
    dirty_ = true;
}

void ActionManager::compact() {
    // During an update the erase waits, since it would shift the indices and destroy an action
    // whose step is still on the call stack.
    if (!dirty_ || updating_) return;
    dirty_ = false;
    eraseDeadEntries(entries_);
}

void ActionManager::remove(Action* action) {
    for (auto& e : entries_)
        if (!e.dead && e.action.get() == action) kill(e);
    compact();
}

void ActionManager::removeAllFromTarget(Node* target) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target) kill(e);
    compact();
}

void ActionManager::removeByTag(int tag, Node* target) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) {
            kill(e);
            break;
        }
    compact();
}

Action* ActionManager::getByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::countForTarget(const Node* target) const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (!e.dead && e.target == target) ++n;
    return n;
}

size_t ActionManager::size() const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (!e.dead) ++n;
    return n;
}

void ActionManager::removeAll() {
    for (auto& e : entries_) kill(e);
    compact();
}

void ActionManager::update(float dt, uint64_t frame) {
    updating_ = true;
    // Entries added by callbacks land past `n` and wait for the next frame;
    // the vector may grow, so entries are re-read by index after each step.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // An action added in frame 7 is skipped by the update for frame 7 and can first be stepped
        // in frame 8.
        if (entries_[i].dead || entries_[i].bornFrame >= frame) continue;
        if (!entries_[i].target->isRunning()) continue;
        Action* a = entries_[i].action.get();
        a->step(dt);
        if (!entries_[i].dead && a->isDone()) {
            entries_[i].dead = true;
            dirty_ = true;
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
