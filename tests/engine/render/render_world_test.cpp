/*
 * Checks which mesh renderers gatherRenderWorld lists according to their opacity: those above zero
 * or NaN are in, zero and below are out.
 */
#include "engine/render/render_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

TEST(RenderWorld, FadedOutRenderersAreNotDrawnAndNaNOpacityDraws) {
  HeadlessEngine h;
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->setVertices({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
  mesh->setTriangles({0, 1, 2});
  struct Case {
    float opacity;
    bool drawn;
  };
  // NaN compares false with everything, so skipping on opacity <= 0 keeps it, while requiring
  // opacity > 0 would lose it.
  const Case cases[] = {{1.0f, true}, {0.3f, true}, {0.0f, false}, {-1.0f, false}, {NAN, true}};
  std::vector<engine::MeshRenderer*> renderers;
  for (const Case& c : cases) {
    auto& r = h.scene().createObject("r").addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.opacity = c.opacity;
    renderers.push_back(&r);
  }
  const engine::RenderWorld world = engine::gatherRenderWorld(h.engine());
  for (size_t i = 0; i < renderers.size(); ++i) {
    // Looks up the pointer, so the order of the gathered list does not matter.
    const bool drawn = std::find(world.renderers.begin(), world.renderers.end(), renderers[i]) !=
                       world.renderers.end();
    EXPECT_EQ(drawn, cases[i].drawn) << "opacity " << cases[i].opacity;
  }
}

}  // namespace
