#include "engine/physics/pointer_drag.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "support/headless_engine.h"

namespace {

class DragCounter : public engine::Component {
 public:
  void onMouseDrag() override { ++drags; }
  int drags = 0;
};

// A camera at the origin looking down +z at a box 5 units ahead; the screen is 1280 × 720.
class PointerDragTest : public ::testing::Test {
 protected:
  PointerDragTest() {
    engine::PhysicsWorld::install(h.engine());
    auto& cam = h.scene().createObject("cam").addComponent<engine::Camera>();
    cam.gameObject().setTag("MainCamera");
    engine::GameObject& box = h.scene().createObject("box");
    box.transform().setLocalPosition({0, 0, 5});
    box.addComponent<engine::BoxCollider>().size = glm::vec3(1.0f);
    counter = &box.addComponent<DragCounter>();
  }
  // One frame with the left button held or not at a pixel (a press shows on the frame the
  // button goes down).
  void frame(bool held, glm::vec2 at) {
    engine::Input& in = h.engine().input();
    in.beginFrame();
    in.setMousePosition(at);
    in.setMouseButton(0, held);
    h.frames(1);
  }
  testing_support::HeadlessEngine h;
  DragCounter* counter = nullptr;
  const glm::vec2 centre{640, 360};
  const glm::vec2 corner{10, 10};
};

TEST_F(PointerDragTest, APressOnTheObjectDragsItEveryFrameUntilRelease) {
  frame(true, centre);
  frame(true, corner);  // the drag goes on off the object
  frame(true, corner);
  EXPECT_EQ(counter->drags, 3);
  frame(false, corner);
  frame(false, centre);
  EXPECT_EQ(counter->drags, 3);
}

TEST_F(PointerDragTest, APressBesideTheObjectDragsNothingEvenWhenItMovesOntoIt) {
  frame(true, corner);
  frame(true, centre);
  EXPECT_EQ(counter->drags, 0);
}

TEST_F(PointerDragTest, ATargetDestroyedDuringTheDragEndsIt) {
  frame(true, centre);
  h.scene().destroy(counter->gameObject());
  frame(true, centre);
  frame(true, centre);
  EXPECT_EQ(h.engine().services().get<engine::PhysicsWorld>()->pointerDrag().target(), nullptr);
}

}  // namespace
