// One frame's update of 200 nodes that each run a sequence of timed actions.
#include <benchmark/benchmark.h>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/testing/harness.h"

namespace {

// The closing callback starts a fresh sequence on the same node, so the load never runs out; one
// round lasts 0.25 + 0.5 + 0.25 + 0.25 = 1.25 s, about 75 frames at 1/60 s.
void runForever(engine::Node* node) {
    node->runAction(
        engine::Sequence::create({engine::FadeIn::create(0.25f), engine::MoveTo::create(0.5f, engine::Vec2(300, 400)),
                                  engine::ScaleTo::create(0.25f, 1.5f), engine::FadeOut::create(0.25f),
                                  engine::CallBack::create([node] { runForever(node); })}));
}

void BM_FrameUpdate200ActionNodes(benchmark::State& state) {
    engine::testing::Harness harness;
    for (int i = 0; i < 200; ++i) {
        engine::Node* node = engine::Node::create();
        // Matches the opacity the closing fade-out leaves, so the first round fades in like later
        // ones.
        node->setOpacity(0);
        harness.scene()->addChild(node);
        runForever(node);
    }
    engine::Director& director = engine::Director::getInstance();
    for (auto _ : state)
        director.mainLoop(1.0f / 60.0f);
    // Counts node updates, not frames, so the reported rate is per node.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FrameUpdate200ActionNodes);

} // namespace
