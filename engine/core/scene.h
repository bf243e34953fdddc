// Scenes and layers: a scene is the root of what is on screen; layers fill the visible area;
// a colour layer paints it one colour.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    Scene() = default;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    Layer() = default;
};

class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& fill);
    // Fills the visible area with the colour; its alpha becomes the layer's opacity.
    virtual bool initWithColor(const Color4B& fill);
    const char* typeName() const override { return "ColorLayer"; }
    // Its content box in its colour.
    void draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) override;

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    ColorLayer() = default;
};

} // namespace engine
