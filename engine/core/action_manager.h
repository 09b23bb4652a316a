// ActionManager: every running action of every node, advanced once a frame
// by the director, in the order the actions were run.
//
// Stopping or adding actions from inside an action callback is safe: a
// stopped action is not stepped again (not even the rest of a sequence that
// is in the middle of its step), and an action run during the update first
// advances in the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

/// Holds and advances running actions.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    Action* add(std::unique_ptr<Action> action, Node* target);
    void remove(Action* action);
    void removeAllFromTarget(Node* target);
    void removeByTag(int tag, Node* target);
    Action* getByTag(int tag, const Node* target) const;
    size_t countForTarget(const Node* target) const;
    size_t size() const;
    void removeAll();

    /// Advances every action of a running node that was run before frame
    /// `frame` began.
    void update(float dt, uint64_t frame);

  private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        uint64_t bornFrame;
        bool dead;
    };
    void kill(Entry& e);
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
