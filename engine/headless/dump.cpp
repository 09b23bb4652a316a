/*
 * Turns the running scene into JSON by walking its node tree depth first from the scene down. The
 * director supplies the scene, its screen layer adds its own state, and a provider kept in one
 * shared slot adds the globals. The object is built afresh on each call, and the trace asks for it
 * only while tracing is on.
 */
#include "engine/headless/dump.h"

#include "engine/core/button.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/particles.h"
#include "engine/core/progress_timer.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/services/trace.h"

namespace engine::headless {

namespace {
// A static inside the function is built at the first call, so a provider can be installed even
// while the globals of other files are still being initialised.
std::function<Json()>& globalsProvider() {
    static std::function<Json()> provider;
    return provider;
}
}  // namespace

void setGlobalsProvider(std::function<Json()> provider) {
    globalsProvider() = std::move(provider);
}

Json describeNode(const Node& node) {
    Json out = Json::object({{"name", node.getName()}, {"kind", node.kind()}});
    // The first cast that fits decides, so a class derived from an earlier one in this chain takes
    // that earlier branch. A node that fits none gets neither image nor text.
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        out.set("image", sprite->getImageFile());
    } else if (const auto* button = dynamic_cast<const Button*>(&node)) {
        out.set("image", button->getCurrentImage());
    } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(&node)) {
        out.set("image", particles->getPlistFile());
    } else if (const auto* bar = dynamic_cast<const ProgressTimer*>(&node)) {
        if (const Sprite* s = bar->getSprite()) out.set("image", s->getImageFile());
    } else if (const auto* label = dynamic_cast<const Label*>(&node)) {
        out.set("text", label->getString());
    }
    Vec2 p = node.getPosition();
    Vec2 a = node.getAnchorPoint();
    Size s = node.getContentSize();
    out.set("x", p.x)
        .set("y", p.y)
        .set("sx", node.getScaleX())
        .set("sy", node.getScaleY())
        .set("rot", node.getRotation())
        .set("opacity", node.getOpacity())
        .set("visible", node.isVisible())
        .set("z", node.getLocalZOrder())
        .set("gz", node.getGlobalZOrder())
        .set("tag", node.getTag())
        .set("ax", a.x)
        .set("ay", a.y)
        .set("w", s.width)
        .set("h", s.height);
    Json children = Json::array();
    for (const Node* child : node.getChildren()) children.push(describeNode(*child));
    out.set("children", std::move(children));
    return out;
}

Json dumpRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    Json nodes = Json::array();
    Json state = Json::object();
    if (scene) {
        nodes.push(describeNode(*scene));
        if (Layer* screen = scene->getScreenLayer()) screen->describeState(state);
    }
    // The first call only tests whether the slot is filled; the second pair of parentheses runs
    // the provider. It is asked even when no scene runs.
    Json globals = globalsProvider() ? globalsProvider()() : Json::object();
    return Json::object({{"nodes", std::move(nodes)},
                         {"globals", std::move(globals)},
                         {"state", std::move(state)}});
}

void writeDump() {
    if (Trace::enabled()) Trace::emit("dump", dumpRunningScene());
}

}  // namespace engine::headless
