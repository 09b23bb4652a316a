// Node: the element of the scene graph.
//
// A node has a place in its parent (position, anchor, content size, scale,
// rotation), look (visible, opacity, colour), identity (tag, name), order
// (local z among its siblings, global z for the whole scene), its children,
// and its running actions and schedules.
//
// Ownership: a parent owns its children. `addChild` takes a unique_ptr and
// hands back the raw pointer, which the game keeps as a handle that stays
// valid for the life of the scene. Removing a node during a touch, action or
// schedule callback is safe: the node leaves the tree at once, its actions,
// schedules and listeners stop at once, and it is destroyed at the end of the
// frame.
//
// Time: actions and schedules of a node advance only while the node is in
// the running scene and the director is not paused. Something started during
// a frame first advances in the next frame's update (time passed before it
// was started does not count for it).
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Action;
class Json;

/// Extra repeats value meaning "for ever".
inline constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

/// A scheduled callback; receives the time since its previous call.
using ScheduleCallback = std::function<void(float)>;

/// Base class of everything in a scene.
class Node {
  public:
    static std::unique_ptr<Node> create();

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// Two-phase creation: subclasses build their children here. The base
    /// version returns true.
    virtual bool init();
    /// "node", "sprite", "label", "layer", "scene", "particles", "progress",
    /// "button" (the dump's `kind`).
    virtual std::string_view kind() const { return "node"; }
    /// The class name; game layers override it (the `scene` trace event names
    /// the class of the screen layer).
    virtual std::string_view className() const { return "Node"; }
    /// Adds this node's named state fields to `stateObject` for the dump.
    virtual void describeState(Json& stateObject) const { (void)stateObject; }
    /// Called every frame once `scheduleUpdate()` was called.
    virtual void update(float dt) { (void)dt; }
    /// Called when the node joins the running scene / leaves it. Overrides
    /// must call the base version.
    virtual void onEnter();
    virtual void onExit();

    // --- tree -------------------------------------------------------------
    /// Adds `child` (ignored when null) at `localZ`, behind the siblings of
    /// the same local z that are already there; returns the handle.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int localZ = 0) {
        T* raw = child.get();
        attachChild(std::unique_ptr<Node>(std::move(child)), localZ);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int localZ, int tag) {
        T* raw = addChild(std::move(child), localZ);
        if (raw) raw->setTag(tag);
        return raw;
    }
    /// Removes a child; its actions, schedules and listeners stop and it is
    /// destroyed at the end of the frame. Does nothing if it is not a child.
    void removeChild(Node* child);
    void removeAllChildren();
    void removeFromParent();
    /// Removes `child` and hands it to the caller instead of destroying it.
    std::unique_ptr<Node> detachChild(Node* child);

    Node* getParent() const { return parent_; }
    /// Children in their order (local z, then arrival).
    std::vector<Node*> getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildAt(size_t index) const { return children_[index].get(); }
    /// Direct child with this name / tag, or nullptr.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    /// The scene this node belongs to (itself for a scene), or nullptr.
    class Scene* getScene() const;
    /// True while the node is part of the running scene.
    bool isRunning() const { return running_; }

    // --- placement ----------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    /// Normalised anchor: (0, 0) for plain nodes, (0.5, 0.5) for the others
    /// (for layers and scenes only the pivot of scale and rotation).
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    /// Sets both scales; they are stored exactly as given.
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    /// The x scale (the game only reads it on uniformly scaled nodes).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, positive turns clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    /// When true (layers, scenes) the position is the bottom-left corner and
    /// the anchor is only the pivot of scale and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // --- look and identity -----------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// Exact integer 0..255 (values outside are clamped); 253, 254 and 255
    /// read back unchanged.
    void setOpacity(int opacity);
    int getOpacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    /// Re-sorts the node among its siblings as if it had just been added.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    // --- transforms ---------------------------------------------------------
    /// Node space → parent space.
    AffineTransform getNodeToParentTransform() const;
    /// Node space → world (scene) space.
    AffineTransform getNodeToWorldTransform() const;
    /// The content rectangle (0, 0, w, h) under the node's own transform, as
    /// an axis-aligned rectangle in the parent's space.
    Rect getBoundingBox() const;
    /// World point → node space (the inverse of the full world transform).
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- actions ------------------------------------------------------------
    /// Starts `action` on this node (ignored when null); returns the handle,
    /// valid until the action ends or is stopped.
    Action* runAction(std::unique_ptr<Action> action);
    /// Stops every action of this node where it is.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling ---------------------------------------------------------
    /// Calls `fn` every `interval` seconds (0: every frame), `repeat` extra
    /// times after the first call (kRepeatForever: for ever). The first call
    /// comes `delay` seconds from now when delay > 0, else one interval from
    /// now. Scheduling an existing key again re-arms it with the new timing.
    void schedule(ScheduleCallback fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(ScheduleCallback fn, float interval, const std::string& key) {
        schedule(std::move(fn), interval, kRepeatForever, 0, key);
    }
    /// One call, `delay` seconds from now (in the first frame at which that
    /// much time has passed).
    void scheduleOnce(ScheduleCallback fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    /// Calls the virtual update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();

    /// Member-function forms, keyed by the member function, so scheduling the
    /// same member again re-arms it.
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay, memberKey(fn));
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, fn](float dt) { (self->*fn)(dt); }, delay, memberKey(fn));
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unschedule(memberKey(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isScheduled(memberKey(fn));
    }
    /// The schedule key of a member function.
    template <class T>
    static std::string memberKey(void (T::*fn)(float)) {
        std::string key = "member:";
        key += typeid(T).name();
        key.push_back(':');
        char bytes[sizeof(fn)];
        std::memcpy(bytes, &fn, sizeof(fn));
        key.append(bytes, sizeof(fn));
        return key;
    }

    // --- input --------------------------------------------------------------
    /// The engine's one event dispatcher.
    class EventDispatcher* getEventDispatcher() const;

  private:
    friend class Director;
    void attachChild(std::unique_ptr<Node> child, int localZ);
    void insertSorted(std::unique_ptr<Node> child);
    std::unique_ptr<Node> takeChild(Node* child);
    void enterTree();
    void exitTree();
    void stopEverything();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    int opacity_ = 255;
    Color3B color_;
    int tag_ = -1;
    std::string name_;
    int localZ_ = 0;
    float globalZ_ = 0;
    uint64_t arrival_ = 0;
};

/// The drawing order of the tree under `root`: depth first, children with
/// local z < 0, then the node, then the other children; then stably sorted by
/// global z. With `includeHidden` false, hidden nodes and everything under
/// them are left out (what the renderer draws); with true, every node is
/// listed (what touch dispatch and the dump walk).
std::vector<Node*> collectDrawingOrder(Node* root, bool includeHidden);

}  // namespace engine
