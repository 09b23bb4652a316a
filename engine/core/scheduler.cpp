/*
 * Keeps timed callbacks in one vector and runs the due ones in the order of their entries. While
 * update walks the vector, unscheduling only marks entries dead and new entries go at the end, so
 * indices stay valid; compact erases the dead ones once the pass is over. A new or re-armed entry
 * carries the current frame number, which keeps it out of that frame's pass.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <memory>

#include "engine/core/dead_entries.h"
#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

namespace {
constexpr unsigned kForever = 0xFFFFFFFEu;
}

Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target && e.key == key) return &e;
    return nullptr;
}

void Scheduler::schedule(Node* target, std::string key, Callback fn, float interval,
                         unsigned repeat, float delay) {
    if (!target || !fn) return;
    uint64_t frame = Director::getInstance()->getFrameCount();
    auto shared = std::make_shared<Callback>(std::move(fn));
    if (Entry* e = find(target, key)) {
        // Re-arm in place: new timing, counted from now.
        e->fn = std::move(shared);
        e->interval = std::max(0.0f, interval);
        e->delay = std::max(0.0f, delay);
        e->elapsed = 0;
        e->repeat = repeat;
        e->calls = 0;
        e->bornFrame = frame;
        // A new generation tells a running update that this entry was re-armed, so that it leaves
        // the fresh elapsed and calls alone.
        e->generation = ++generation_;
        return;
    }
    entries_.push_back(Entry{
        target, std::move(key), std::move(shared), static_cast<double>(std::max(0.0f, interval)),
        static_cast<double>(std::max(0.0f, delay)), 0.0, repeat, 0, frame, ++generation_, false});
}

void Scheduler::compact() {
    if (!dirty_ || updating_) return;
    dirty_ = false;
    eraseDeadEntries(entries_);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Entry* e = find(target, key)) {
        e->dead = true;
        dirty_ = true;
    }
    compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target) {
            e.dead = true;
            dirty_ = true;
        }
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key) != nullptr;
}

size_t Scheduler::size() const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (!e.dead) ++n;
    return n;
}

void Scheduler::removeAll() {
    for (auto& e : entries_) e.dead = true;
    dirty_ = true;
    compact();
}

void Scheduler::update(float dt, uint64_t frame) {
    updating_ = true;
    // Entries that callbacks add during this pass lie beyond n and wait for a later one.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || entries_[i].bornFrame >= frame) continue;
        // The target is dereferenced here, so a node's entries must be unscheduled before it is
        // destroyed.
        if (!entries_[i].target->isRunning()) continue;
        entries_[i].elapsed += dt;
        // Catches up after a long frame: with interval 0.1, no delay and dt 0.25, an endless
        // callback runs twice and 0.05 stays in elapsed.
        for (;;) {
            Entry& e = entries_[i];
            double due = (e.calls == 0 && e.delay > 0) ? e.delay : e.interval;
            if (e.elapsed < due) break;
            double passed = due > 0 ? due : e.elapsed;
            e.elapsed = due > 0 ? e.elapsed - due : 0;
            uint64_t gen = e.generation;
            // Hold the callback: it may unschedule or re-arm itself.
            std::shared_ptr<Callback> fn = e.fn;
            (*fn)(static_cast<float>(passed));
            // Looked up again by index, because a callback that schedules something may make the
            // vector reallocate and leave e dangling.
            Entry& after = entries_[i];
            if (after.dead || after.generation != gen) break;
            ++after.calls;
            // calls includes the first call, so repeat 2 gives three calls in all.
            if (after.repeat != kForever && after.calls > after.repeat) {
                after.dead = true;
                dirty_ = true;
                break;
            }
            if (due <= 0) break;  // every-frame callbacks run once a frame
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
