#include "content/tunnel/near_fade.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "support/headless_game.h"

namespace {

// A camera at the origin fading what is under a root object; unit boxes placed at a distance
// along +z are hidden near it (CameraFade's default range is 1.2 to 2.0).
struct NearFadeFixture : ::testing::Test {
  testing_support::HeadlessGame h;
  engine::GameObject& root = h.scene().createObject("World");
  engine::GameObject& camera = h.scene().createObject("Camera");
  std::shared_ptr<engine::Mesh> box = std::make_shared<engine::Mesh>();

  NearFadeFixture() {
    box->setVertices({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
    camera.addComponent<content::NearFade>().root = &root.transform();
  }

  // A marked box whose near face is `gap` ahead of the camera.
  engine::MeshRenderer& markedBox(float gap, engine::Transform* parent) {
    auto& o = h.scene().createObject("Box", parent);
    o.transform().setPosition({0.0f, 0.0f, gap + 0.5f});
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = box;
    o.addComponent<content::CameraFade>();
    return r;
  }
};

// The marked renderers are found once and kept while the trees stay as they are: what is added,
// moved in or out, marked or given a mesh later, and what moves, must still be faded each frame.
TEST_F(NearFadeFixture, FollowsTheTreeAsItChanges) {
  auto& group = h.scene().createObject("Segment", &root.transform());
  auto& first = markedBox(0.5f, &group.transform());
  h.frames(1);
  EXPECT_FLOAT_EQ(first.opacity, 0.0f);

  // Added after the first frame, deeper in the tree.
  auto& deeper = h.scene().createObject("Deeper", &group.transform());
  auto& later = markedBox(0.5f, &deeper.transform());
  h.frames(1);
  EXPECT_FLOAT_EQ(later.opacity, 0.0f);

  // Moving without any change of the tree: the distance is measured again.
  first.transform().setPosition({0.0f, 0.0f, 1.6f + 0.5f});
  h.frames(1);
  EXPECT_NEAR(first.opacity, 0.5f, 1e-4f);

  // Marked only now, and given its mesh only after that.
  auto& plain = h.scene().createObject("Plain", &root.transform());
  plain.transform().setPosition({0.0f, 0.0f, 1.0f});
  auto& plainRenderer = plain.addComponent<engine::MeshRenderer>();
  h.frames(1);
  plain.addComponent<content::CameraFade>();
  h.frames(1);
  EXPECT_FLOAT_EQ(plainRenderer.opacity, 1.0f) << "no mesh: left alone";
  plainRenderer.mesh = box;
  h.frames(1);
  EXPECT_FLOAT_EQ(plainRenderer.opacity, 0.0f);

  // Taken out of the root: no longer faded. Put back: faded again.
  auto& outside = h.scene().createObject("Outside");
  group.transform().setParent(&outside.transform(), true);
  first.opacity = later.opacity = 0.25f;
  h.frames(1);
  EXPECT_FLOAT_EQ(first.opacity, 0.25f);
  EXPECT_FLOAT_EQ(later.opacity, 0.25f);
  group.transform().setParent(&root.transform(), true);
  h.frames(1);
  EXPECT_NEAR(first.opacity, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(later.opacity, 0.0f);

  // Destroyed ones are forgotten (the sanitizers would see a stale one being read).
  h.scene().destroy(group);
  h.frames(2);
  EXPECT_FLOAT_EQ(plainRenderer.opacity, 0.0f);
  EXPECT_EQ(h.engine().failureCount(), 0);
}

TEST_F(NearFadeFixture, ANewRootIsWalkedFromTheNextFrame) {
  auto& other = h.scene().createObject("OtherWorld");
  auto& inOld = markedBox(0.5f, &root.transform());
  auto& inNew = markedBox(0.5f, &other.transform());
  h.frames(1);
  EXPECT_FLOAT_EQ(inOld.opacity, 0.0f);
  EXPECT_FLOAT_EQ(inNew.opacity, 1.0f);
  camera.getComponent<content::NearFade>()->root = &other.transform();
  inOld.opacity = 0.25f;
  h.frames(1);
  EXPECT_FLOAT_EQ(inOld.opacity, 0.25f);
  EXPECT_FLOAT_EQ(inNew.opacity, 0.0f);
}

}  // namespace
