// A tree that changes at random a little every frame, as a screen in motion does: groups of
// overlapping sprites (turned, trimmed, translucent frames of a small sheet), some cascading their
// opacity, over a colour layer, with a translucent line across; each step moves, turns, scales,
// fades, hides, reorders or tints a few of them. Drawing it in part must give what drawing it
// whole gives, on every renderer.
#pragma once

#include "engine/core/draw_node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/render/sheet_fixture.h"

#include <random>
#include <string>
#include <vector>

namespace render_test {

// The sheet the tree draws from: 128 x 64 pixels.
inline const std::vector<Block> kChangingBlocks = {
    {0, 0, 16, 16, {255, 255, 255, 255}},
    {20, 0, 5, 10, {0, 0, 255, 255}},
    {25, 0, 5, 10, {255, 0, 0, 255}},
    {20, 10, 5, 10, {255, 255, 0, 255}},
    {25, 10, 5, 10, {0, 255, 0, 255}},
    {40, 0, 8, 8, {255, 0, 0, 128}},
    {0, 30, 50, 4, {0, 255, 255, 200}},
    {50, 30, 50, 4, {255, 0, 255, 255}},
    // A panel with cut corners: opaque but for a texel at each.
    {61, 36, 38, 26, {90, 60, 200, 255}},
    {60, 37, 40, 24, {90, 60, 200, 255}},
};
inline const std::vector<FrameEntry> kChangingFrames = {
    {"white.png", engine::Rect(0, 0, 16, 16), false, engine::Vec2(), engine::Size(16, 16)},
    {"turned.png", engine::Rect(20, 0, 20, 10), true, engine::Vec2(), engine::Size(20, 10)},
    {"trimmed.png", engine::Rect(40, 0, 8, 8), false, engine::Vec2(4, -4), engine::Size(20, 20)},
    {"halves.png", engine::Rect(0, 30, 100, 4), false, engine::Vec2(), engine::Size(100, 4)},
    {"panel.png", engine::Rect(60, 36, 40, 26), false, engine::Vec2(), engine::Size(40, 26)},
};

class ChangingTree {
public:
    // Builds the tree in `root` (its frames must be in the sprite-frame cache), spread over a
    // square of `side` design units.
    ChangingTree(engine::Node* root, float side, unsigned seed) : random(seed) {
        const std::vector<std::string> frames = {"white.png", "turned.png", "trimmed.png", "halves.png"};
        backdrop = engine::ColorLayer::create(engine::Color4B{30, 60, 90, 255});
        root->addChild(backdrop);
        for (int g = 0; g < 4; ++g) {
            engine::Node* group = engine::Node::create();
            group->setCascadeOpacityEnabled(g % 2 == 0);
            group->setPosition(engine::Vec2(uniform(0.2f * side, 0.8f * side), uniform(0.2f * side, 0.8f * side)));
            root->addChild(group, g);
            groups.push_back(group);
            for (int i = 0; i < 8; ++i) {
                engine::Sprite* leaf = engine::Sprite::createWithSpriteFrameName(frames[random() % frames.size()]);
                leaf->setPosition(engine::Vec2(uniform(-40.0f, 40.0f), uniform(-40.0f, 40.0f)));
                group->addChild(leaf, static_cast<int>(random() % 5u) - 2);
                leaves.push_back(leaf);
            }
        }
        engine::DrawNode* line = engine::DrawNode::create();
        line->drawSegment(engine::Vec2(0.12f * side, 0.12f * side), engine::Vec2(0.44f * side, 0.34f * side), 3.0f,
                          engine::Color4F{1.0f, 1.0f, 1.0f, 0.5f});
        root->addChild(line, 10);
    }

    // From now on only the groups from `group` up change (they are drawn in that order): the ones
    // below stay as a screen's lower part does while its top counts or fades.
    void changeFromGroup(std::size_t group) { lowest = group < groups.size() ? group : groups.size() - 1; }

    // Two changes; every 97th step the backdrop's colour changes too (a frame drawn whole).
    void step() {
        ++steps;
        const std::size_t leavesPerGroup = leaves.size() / groups.size();
        for (int change = 0; change < 2; ++change) {
            engine::Node* leaf = leaves[lowest * leavesPerGroup + random() % (leaves.size() - lowest * leavesPerGroup)];
            switch (random() % 8u) {
            case 0:
                leaf->setPosition(leaf->getPosition() + engine::Vec2(uniform(-6.0f, 6.0f), uniform(-6.0f, 6.0f)));
                break;
            case 1: leaf->setRotation(uniform(-180.0f, 180.0f)); break;
            case 2: leaf->setScale(uniform(0.5f, 1.5f)); break;
            case 3: leaf->setOpacity(static_cast<std::uint8_t>(random() % 256u)); break;
            case 4: leaf->setVisible(!leaf->isVisible()); break;
            case 5: leaf->setLocalZOrder(static_cast<int>(random() % 5u) - 2); break;
            case 6: leaf->setColor(engine::Color3B{static_cast<std::uint8_t>(random() % 256u), 200, 100}); break;
            default: {
                // A whole group now and then: its subtree moves or fades at once.
                engine::Node* group = groups[lowest + random() % (groups.size() - lowest)];
                if (random() % 4u != 0) break;
                if (random() % 2u == 0)
                    group->setPosition(group->getPosition() + engine::Vec2(uniform(-4.0f, 4.0f), uniform(-4.0f, 4.0f)));
                else
                    group->setOpacity(static_cast<std::uint8_t>(random() % 256u));
            }
            }
        }
        if (steps % 97 == 0) backdrop->setColor(engine::Color3B{static_cast<std::uint8_t>(steps % 256), 60, 90});
    }

private:
    float uniform(float low, float high) {
        return low + (high - low) * static_cast<float>(random() % 10001u) / 10000.0f;
    }

    std::mt19937 random;
    engine::ColorLayer* backdrop = nullptr;
    std::vector<engine::Node*> groups;
    std::vector<engine::Node*> leaves;
    std::size_t lowest = 0;
    int steps = 0;
};

} // namespace render_test
