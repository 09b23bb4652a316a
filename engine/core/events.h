// Input: touches, keys, listeners and their dispatch.
//
// The platform queues raw input on the director (view coordinates, origin top
// left, device pixels); at step 1 of the next frame the director converts it
// to design coordinates and hands it to the dispatcher here.
//
// Order: touch listeners attached to nodes are offered a touch-down in
// reverse drawing order (the topmost node first; several listeners on one
// node in the order they were added). Hidden nodes still receive; nodes
// outside the running scene do not. Only a listener that claimed a touch
// (onTouchBegan returned true) gets its moves, its up and its cancel; a
// claiming listener that swallows stops the touch from going further down.
// Each touch id is tracked on its own. Every key release reaches every
// keyboard listener of the running scene. A listener goes away when its node
// leaves the running scene or is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;

/// Key codes. Any other platform code may be cast in; the game treats every
/// key as "back".
enum class KeyCode : int {
    NONE = 0,
    BACK = 1,
    ESCAPE = 2,
    ENTER = 3,
    SPACE = 4,
    MENU = 5,
    BACKSPACE = 6,
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

/// One finger; locations in design space (origin bottom left).
class Touch {
  public:
    Touch(int id, Vec2 location, Vec2 viewLocation)
        : id_(id),
          location_(location),
          previous_(location),
          start_(location),
          view_(viewLocation) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    /// Where the platform reported it (origin top left, device pixels).
    Vec2 getLocationInView() const { return view_; }
    void moveTo(Vec2 location, Vec2 viewLocation) {
        previous_ = location_;
        location_ = location;
        view_ = viewLocation;
    }

  private:
    int id_;
    Vec2 location_, previous_, start_, view_;
};

/// What a listener is being told about.
class Event {
  public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
    /// The node of the listener being called.
    Node* getCurrentTarget() const { return target_; }
    void setCurrentTarget(Node* n) { target_ = n; }
    /// Stops the event from reaching further listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    Type type_;
    Node* target_ = nullptr;
    bool stopped_ = false;
};

/// Base of the listeners; owned by the dispatcher once added.
class EventListener {
  public:
    virtual ~EventListener() = default;
    Node* getNode() const { return node_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

  private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool removed_ = false;
    uint64_t order_ = 0;
};

/// Touches one finger at a time.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static std::unique_ptr<EventListenerTouchOneByOne> create() {
        return std::make_unique<EventListenerTouchOneByOne>();
    }
    /// Returns whether the listener claims the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    /// Whether this listener holds the touch with this id.
    bool hasClaimed(int touchId) const { return claimed_.count(touchId) != 0; }

  private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::set<int> claimed_;
};

/// Key presses and releases.
class EventListenerKeyboard : public EventListener {
  public:
    static std::unique_ptr<EventListenerKeyboard> create() {
        return std::make_unique<EventListenerKeyboard>();
    }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

/// Holds the listeners and delivers events to them (see the file comment).
class EventDispatcher {
  public:
    /// Attaches `listener` to `node` and takes it; returns the handle
    /// (nullptr if either is null).
    template <class L>
    L* addEventListenerWithSceneGraphPriority(std::unique_ptr<L> listener, Node* node) {
        L* raw = listener.get();
        if (!add(std::unique_ptr<EventListener>(std::move(listener)), node)) return nullptr;
        return raw;
    }
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    /// Immediate delivery (the director calls these at step 1 of a frame).
    void dispatchTouch(int id, TouchPhase phase, Vec2 designPoint, Vec2 viewPoint);
    void dispatchKey(KeyCode code, bool released);

  private:
    bool add(std::unique_ptr<EventListener> listener, Node* node);
    void purgeRemoved();

    std::vector<std::unique_ptr<EventListener>> listeners_;
    std::vector<std::unique_ptr<Touch>> touches_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
};

}  // namespace engine
