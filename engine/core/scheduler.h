// Scheduler: timed callbacks of nodes, run once a frame after the actions, in
// the order in which they were scheduled.
//
// A callback is identified by (target, key); scheduling the same key again
// re-arms it with the new timing in its old place in the order. A callback
// scheduled during a frame first counts time in the next frame, so a call
// after 0.1 s runs in the first frame at which 0.1 s or more has passed since
// it was scheduled. Time is summed in double precision so that 0.1 s at
// 1/60 s frames is reached on the sixth frame, not the seventh.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

/// Holds and runs scheduled callbacks.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;

    /// `repeat` extra calls after the first (0xFFFFFFFE: for ever); the first
    /// call after `delay` when delay > 0, else after `interval`.
    void schedule(Node* target, std::string key, Callback fn, float interval, unsigned repeat,
                  float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    size_t size() const;
    void removeAll();

    /// Runs what is due, for running nodes, counting `dt` for every callback
    /// scheduled before frame `frame` began.
    void update(float dt, uint64_t frame);

  private:
    struct Entry {
        Node* target;
        std::string key;
        std::shared_ptr<Callback> fn;
        double interval;
        double delay;
        double elapsed;
        unsigned repeat;
        unsigned calls;
        uint64_t bornFrame;
        uint64_t generation;
        bool dead;
    };
    Entry* find(const Node* target, const std::string& key);
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
    bool dirty_ = false;
    uint64_t generation_ = 0;
};

}  // namespace engine
