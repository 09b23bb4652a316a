/*
 * Keeps the scene graph's tree, computes node transforms and works out drawing order. A parent
 * owns its children through unique_ptr in a vector kept sorted by local z, and every insertion
 * goes through one sorted insert. Adding a child to a running parent starts its whole subtree;
 * removing it stops the subtree and hands ownership to the director, which destroys it later.
 * Actions, schedules and listeners live in services reached through the director and are
 * registered by node pointer, so leaving the running tree and destruction both clear them.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/action_manager.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

namespace engine {

namespace {
// Incremented before use, so the first stamp is 1 and 0 marks a node that was neither attached nor
// reordered.
uint64_t g_arrival = 0;
// Shares the per-node key space with the game's own callbacks: one scheduled under this key would
// make scheduleUpdate() return early.
const std::string kUpdateKey = "engine:update";

ActionManager& actionManager() {
    return Director::getInstance()->getActionManager();
}
Scheduler& scheduler() {
    return Director::getInstance()->getScheduler();
}
}  // namespace

std::unique_ptr<Node> Node::create() {
    auto n = std::make_unique<Node>();
    n->init();
    return n;
}

Node::Node() = default;

Node::~Node() {
    // The services know this node by its address, so its registrations go before the memory does.
    // This needs the director to be usable whenever a node dies.
    stopEverything();
    // Children go with their parent; they must not point back at it while
    // their own destructors run.
    for (auto& c : children_) c->parent_ = nullptr;
}

bool Node::init() {
    return true;
}
void Node::onEnter() {}
void Node::onExit() {}

// Can run more than once for one node, for example on leaving the tree and again in the
// destructor.
void Node::stopEverything() {
    actionManager().removeAllFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    getEventDispatcher()->removeEventListenersForTarget(this);
}

void Node::enterTree() {
    running_ = true;
    onEnter();
    // Index loop: onEnter of a child may add further children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->enterTree();
}

// Children leave first, so onExit of a parent finds its subtree already stopped. Clearing the
// services comes last, which also drops anything onExit itself started on this node.
void Node::exitTree() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->exitTree();
    if (running_) onExit();
    running_ = false;
    stopEverything();
}

// --- tree ---------------------------------------------------------------------

void Node::insertSorted(std::unique_ptr<Node> child) {
    int z = child->localZ_;
    // upper_bound finds the first sibling with a larger z, so equals keep arrival order: inserting
    // 0 into -1, 0, 0, 5 lands at index 3, just before the 5.
    auto pos = std::upper_bound(
        children_.begin(), children_.end(), z,
        [](int value, const std::unique_ptr<Node>& n) { return value < n->localZ_; });
    children_.insert(pos, std::move(child));
}

void Node::attachChild(std::unique_ptr<Node> child, int localZ) {
    if (!child) return;
    Node* raw = child.get();
    raw->parent_ = this;
    // Must be set before insertSorted(), which reads the z from the child.
    raw->localZ_ = localZ;
    raw->arrival_ = ++g_arrival;
    insertSorted(std::move(child));
    // Entering comes after insertion, so onEnter can already see its parent and siblings.
    if (running_) raw->enterTree();
}

// Compares addresses without dereferencing `child`, so null or a stranger gives nullptr. It leaves
// running_ and the services alone; stopping the node is up to the caller.
std::unique_ptr<Node> Node::takeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
    if (it == children_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the node.
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

namespace {
// Takes the action as a function pointer because stopEverything() is private: the lambda written
// inside removeChild() may call it, this free function may not.
void stopTree(Node* n, void (*stop)(Node*)) {
    for (size_t i = 0; i < n->getChildrenCount(); ++i) stopTree(n->getChildAt(i), stop);
    stop(n);
}
}  // namespace

void Node::removeChild(Node* child) {
    std::unique_ptr<Node> owned = takeChild(child);
    if (!owned) return;
    if (owned->running_) {
        owned->exitTree();
    } else {
        // A node outside the running scene can still have actions or schedules registered, so they
        // are cleared without calling onExit.
        stopTree(owned.get(), [](Node* n) { n->stopEverything(); });
    }
    // Destruction waits because the call may come from a callback of this very node, which still
    // has to return.
    Director::getInstance()->releaseLater(std::move(owned));
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// Ownership passes to the caller, so ignoring the result destroys the child at once. A child that
// was not running keeps whatever was registered on it.
std::unique_ptr<Node> Node::detachChild(Node* child) {
    std::unique_ptr<Node> owned = takeChild(child);
    if (owned && owned->running_) owned->exitTree();
    return owned;
}

std::vector<Node*> Node::getChildren() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Tags default to -1, so looking up -1 finds the first untagged child. Among duplicates the first
// in sibling order wins.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (!parent_) {
        localZ_ = z;
        arrival_ = ++g_arrival;
        return;
    }
    // Taken out and reinserted without exitTree/enterTree, so actions and schedules carry on.
    // takeChild() clears parent_, hence the saved copy. With siblings A, B, C at z 0, setting A to
    // 0 again gives B, C, A.
    Node* parent = parent_;
    std::unique_ptr<Node> self = parent->takeChild(this);
    localZ_ = z;
    arrival_ = ++g_arrival;
    parent_ = parent;
    parent->insertSorted(std::move(self));
}

// --- properties ---------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}
void Node::setOpacity(int opacity) {
    opacity_ = std::clamp(opacity, 0, 255);
}

// --- transforms ---------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        float r = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    // Clockwise rotation on a y-up canvas, after the scale.
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width;
    float ay = anchor_.y * contentSize_.height;
    // Shifts the origin so that the anchor lands on position_. For size 100x50, anchor (0.5, 0.5),
    // scale 2 and position (200, 100), tx = 200 - 2*50 = 100 and ty = 100 - 2*25 = 50.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    // Adds back the unscaled anchor offset: at scale 1 without rotation the corner sits exactly on
    // position_, and otherwise the pivot stays at position_ plus that offset.
    if (ignoreAnchor_) {
        t.tx += ax;
        t.ty += ay;
    }
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent multiplies from the left, so the node's own transform applies first. Nothing is
    // cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// --- actions ------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    return actionManager().add(std::move(action), this);
}
void Node::stopAllActions() {
    actionManager().removeAllFromTarget(this);
}
void Node::stopAction(Action* action) {
    actionManager().remove(action);
}
void Node::stopActionByTag(int tag) {
    actionManager().removeByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager().getByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actionManager().countForTarget(this);
}

// --- scheduling ---------------------------------------------------------------

void Node::schedule(ScheduleCallback fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}
void Node::scheduleOnce(ScheduleCallback fn, float delay, const std::string& key) {
    scheduler().schedule(this, key, std::move(fn), 0, 0, delay);
}
void Node::unschedule(const std::string& key) {
    scheduler().unschedule(this, key);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(this, key);
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}
void Node::scheduleUpdate() {
    // Scheduling an existing key would re-arm it, so a repeated call leaves the running schedule
    // as it is.
    if (isScheduled(kUpdateKey)) return;
    schedule([this](float dt) { update(dt); }, 0, kRepeatForever, 0, kUpdateKey);
}
void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// --- drawing order ------------------------------------------------------------

namespace {
void visit(Node* n, bool includeHidden, std::vector<Node*>& out) {
    if (!includeHidden && !n->isVisible()) return;
    // Children are sorted by local z, so the negative ones form a prefix and `i` carries over to
    // the rest. Children at -1, 0, 2 give: child -1, the node, child 0, child 2.
    size_t count = n->getChildrenCount(), i = 0;
    for (; i < count && n->getChildAt(i)->getLocalZOrder() < 0; ++i)
        visit(n->getChildAt(i), includeHidden, out);
    out.push_back(n);
    for (; i < count; ++i) visit(n->getChildAt(i), includeHidden, out);
}
}  // namespace

std::vector<Node*> collectDrawingOrder(Node* root, bool includeHidden) {
    std::vector<Node*> out;
    if (!root) return out;
    visit(root, includeHidden, out);
    // Stability keeps the walk order among equal global z. Nodes are sorted one by one, so a child
    // does not follow its parent's global z.
    std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
        return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
    return out;
}

}  // namespace engine
