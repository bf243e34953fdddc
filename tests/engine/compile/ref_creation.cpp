// What reference counting lets through at compile time: an object made by its create function
// compiles; one on the stack, one made by a bare new, or one taken from the creation helpers'
// own access does not. Compiled by the compile probes in tests/CMakeLists.txt, once per case
// macro, and never linked.
#include <new>

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "progress/hud.h"

namespace {

// A class outside the engine derives from a node and is made through the same helpers.
class DerivedNode : public engine::Node {
public:
    static DerivedNode* create() { return engine::createInitialised<DerivedNode>(); }

protected:
    friend engine::RefAccess;
    DerivedNode() = default;
};

} // namespace

#if defined(VANTREL_PROBE_NODE_ON_STACK)
int probe() {
    engine::Node node;
    return node.getTag();
}
#elif defined(VANTREL_PROBE_NODE_BARE_NEW)
engine::Node* probe() { return new engine::Node(); }
#elif defined(VANTREL_PROBE_NODE_NOTHROW_NEW)
engine::Node* probe() { return new (std::nothrow) engine::Node(); }
#elif defined(VANTREL_PROBE_SPRITE_ON_STACK)
int probe() {
    engine::Sprite sprite;
    return sprite.getTag();
}
#elif defined(VANTREL_PROBE_GAME_CLASS_BARE_NEW)
HUD* probe() { return new HUD(); }
#elif defined(VANTREL_PROBE_ACCESS_FROM_OUTSIDE)
engine::Node* probe() { return engine::RefAccess::make<engine::Node>(); }
#else
// The one way in: each create function hands back an object the release pool owns.
engine::Node* probe() {
    engine::Node* node = engine::Node::create();
    if (node != nullptr) {
        node->addChild(engine::Sprite::create());
        node->addChild(DerivedNode::create());
        node->addChild(HUD::create());
    }
    return node;
}
#endif
