/*
 * Owns the input listeners and delivers touches and keys to those whose nodes are in the running
 * scene. Each dispatch takes a front-to-back list of raw listener pointers, then calls handlers
 * that may themselves add or remove listeners. To keep those pointers valid, removal only sets a
 * flag while `dispatching_` is above zero; the objects are destroyed once the outermost dispatch
 * has finished. Between events, `touches_` keeps the fingers that are down, and each touch
 * listener's `claimed_` keeps the ids it accepted.
 */
#include "engine/core/events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

bool EventDispatcher::add(std::unique_ptr<EventListener> listener, Node* node) {
    // On a null argument the listener, passed by value, is destroyed with the call, and the caller
    // gets nullptr as its handle.
    if (!listener || !node) return false;
    listener->node_ = node;
    listener->order_ = nextOrder_++;
    listener->removed_ = false;
    listeners_.push_back(std::move(listener));
    return true;
}

// `dispatching_` counts nesting, so a dispatch started from inside a handler leaves the sweep to
// the outer one, whose list may still point at flagged listeners.
void EventDispatcher::purgeRemoved() {
    if (dispatching_ > 0) return;
    std::erase_if(listeners_, [](const std::unique_ptr<EventListener>& l) { return l->removed_; });
}

// Compares addresses only, so a null or unknown pointer matches nothing. Outside a dispatch the
// listener is destroyed before this returns, and its handle must not be used again.
void EventDispatcher::removeEventListener(EventListener* listener) {
    for (auto& l : listeners_)
        if (l.get() == listener) l->removed_ = true;
    purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    bool any = false;
    for (auto& l : listeners_)
        if (l->node_ == node) {
            l->removed_ = true;
            any = true;
        }
    if (any) purgeRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) l->removed_ = true;
    purgeRemoved();
    touches_.clear();
}

// Leaves out listeners that are flagged but still stored, so a handler that removes one sees the
// lower count at once.
size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [](const auto& l) { return !l->removed_; }));
}

namespace {
// Listeners of kind L whose nodes are in the running scene, topmost node
// first; listeners of one node in the order they were added.
template <class L>
std::vector<L*> ordered(const std::vector<std::unique_ptr<EventListener>>& all) {
    std::vector<L*> out;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return out;
    std::vector<Node*> order = collectDrawingOrder(scene, true);
    std::unordered_map<const Node*, size_t> rank;
    rank.reserve(order.size());
    // Later drawn means higher rank: three nodes drawn in turn get 0, 1 and 2, and the one with 2
    // comes first in the result.
    for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
    std::vector<std::pair<size_t, L*>> keyed;
    for (const auto& l : all) {
        auto* typed = dynamic_cast<L*>(l.get());
        if (!typed || !typed->isEnabled() || !typed->getNode()) continue;
        auto it = rank.find(typed->getNode());
        if (it == rank.end() || !typed->getNode()->isRunning()) continue;
        keyed.push_back({it->second, typed});
    }
    // The sort must be stable: listeners of one node share a rank and keep their order in
    // `listeners_`, which is the order of adding.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [r, l] : keyed) out.push_back(l);
    return out;
}
}  // namespace

void EventDispatcher::dispatchTouch(int id, TouchPhase phase, Vec2 designPoint, Vec2 viewPoint) {
    ++dispatching_;
    auto found = std::find_if(touches_.begin(), touches_.end(),
                              [id](const auto& t) { return t->getId() == id; });
    Touch* touch = nullptr;
    if (phase == TouchPhase::BEGAN) {
        // A new down for a finger still held replaces it: its claims go.
        if (found != touches_.end()) touches_.erase(found);
        for (auto& l : listeners_)
            if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l.get())) t->claimed_.erase(id);
        touches_.push_back(std::make_unique<Touch>(id, designPoint, viewPoint));
        touch = touches_.back().get();
    } else {
        if (found == touches_.end()) {
            --dispatching_;
            return;  // a move or up for a finger that never went down
        }
        touch = found->get();
        touch->moveTo(designPoint, viewPoint);
    }
    // The list is taken once: listeners added by a handler wait for the
    // next event, removed ones are skipped.
    auto list = ordered<EventListenerTouchOneByOne>(listeners_);
    Event event(Event::Type::TOUCH);
    for (EventListenerTouchOneByOne* l : list) {
        // A handler called earlier in this loop may have removed or disabled this listener since
        // the list was taken.
        if (l->removed_ || !l->isEnabled()) continue;
        event.setCurrentTarget(l->getNode());
        if (phase == TouchPhase::BEGAN) {
            if (!l->onTouchBegan || !l->onTouchBegan(touch, &event)) {
                if (event.isStopped()) break;
                continue;
            }
            // A handler may remove its own listener and still return true; no claim is recorded
            // then.
            if (!l->removed_) l->claimed_.insert(id);
            if (l->swallow_ || event.isStopped()) break;
            continue;
        }
        if (!l->claimed_.count(id)) continue;
        // The claim is dropped before the handler runs, so hasClaimed() is already false for this
        // id inside onTouchEnded and onTouchCancelled.
        if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) l->claimed_.erase(id);
        const auto& handler = phase == TouchPhase::MOVED   ? l->onTouchMoved
                              : phase == TouchPhase::ENDED ? l->onTouchEnded
                                                           : l->onTouchCancelled;
        if (handler) handler(touch, &event);
        if (l->swallow_ || event.isStopped()) break;
    }
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        // Covers claimants the loop did not reach or skipped as disabled; their hasClaimed() would
        // otherwise stay true after the finger is gone.
        for (auto& l : listeners_)
            if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l.get())) t->claimed_.erase(id);
        std::erase_if(touches_, [id](const auto& t) { return t->getId() == id; });
    }
    --dispatching_;
    purgeRemoved();
}

void EventDispatcher::dispatchKey(KeyCode code, bool released) {
    ++dispatching_;
    auto list = ordered<EventListenerKeyboard>(listeners_);
    Event event(Event::Type::KEYBOARD);
    for (EventListenerKeyboard* l : list) {
        if (l->removed_ || !l->isEnabled()) continue;
        event.setCurrentTarget(l->getNode());
        const auto& handler = released ? l->onKeyReleased : l->onKeyPressed;
        if (handler) handler(code, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    purgeRemoved();
}

}  // namespace engine
