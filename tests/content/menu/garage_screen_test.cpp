/*
 * Builds the garage screen under a camera in a headless game and checks its wiring, its controls
 * and how the mouse and the keys turn the model. SetUp stores a save with only vehicle 0 unlocked,
 * then builds camera, wallet and screen in one build block, and the screen starts closed. Tests
 * call open() when they need the garage in full use. Results are read from the objects in
 * GarageScreen, by control name through UiEvents, or from the turntable's rotation.
 */
#include "content/menu/garage_screen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/scene_kit/camera_def.h"
#include "content/vehicles/vehicle_models.h"
#include "effects/rotate_obejctinput.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_events.h"
#include "progression/color_custom.h"
#include "progression/quantity.h"
#include "progression/save_load.h"
#include "progression/vehicle_select.h"
#include "support/headless_game.h"
#include "tunnel/tunnel_names.h"

namespace {

using testing_support::HeadlessGame;

// The garage as the menu builds it, under a camera at the origin, with a wallet.
class GarageScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The storage and the unlock list are static and shared by the tests, so each test sets them
    // afresh. The storage must point at the temporary folder before SaveFile writes.
    SaveLoad::useStorage({.dataFolder = dir.path().string()});
    SaveLoad::unlockedShips = std::vector<int32_t>{1, 0, 0, 0};
    SaveLoad::SaveFile();
    engine::PhysicsWorld::install(h.engine());
    auto& s = h.scene();
    s.beginBuild();
    content::buildCamera(s, {});
    qty = &s.createObject("Wallet").addComponent<Quantity>();
    engine::UiBuilder ui(s);
    engine::Canvas& canvas = ui.canvas("GarageCanvas");
    garage = content::buildGarageScreen(s, ui, canvas.gameObject(), *qty, nullptr);
    s.endBuild();
    h.frames(1);
  }
  // Enabling the canvas alone does not allow dragging: each RotateObejctinput has its own enable
  // flag, so both are set here. The frame lets the stage become active after the canvas.
  void open() {
    garage.canvas->setEnabled(true);
    for (RotateObejctinput* r : garage.rotateObejctinputs) {
      r->enable = true;
    }
    h.frames(1);
  }
  glm::quat turn() const { return garage.rotateObejctinputs.front()->transform().rotation(); }

  // Declared before h and so destroyed after it, which keeps the temporary folder's object alive
  // for as long as the game.
  testing_support::TempDir dir;
  HeadlessGame h;
  Quantity* qty = nullptr;
  content::GarageScreen garage;
};

TEST_F(GarageScreenTest, BuildsTheModelsControlsAndColoursWiredTogether) {
  ASSERT_NE(garage.vehicleSelect, nullptr);
  ASSERT_NE(garage.colorCustom, nullptr);
  ASSERT_EQ(garage.rotateObejctinputs.size(), 1u);
  EXPECT_EQ(qty->vehicleSelect, garage.vehicleSelect);
  ASSERT_EQ(garage.vehicleSelect->vehicles.size(), size_t{content::kVehicleCount});
  EXPECT_TRUE(garage.vehicleSelect->vehicles[0]->activeSelf());
  for (int v = 1; v < content::kVehicleCount; ++v) {
    EXPECT_FALSE(garage.vehicleSelect->vehicles[static_cast<size_t>(v)]->activeSelf());
  }
  // Each model draws its two glow materials, the ones the colours are written into.
  const auto slots = content::allVehicleGlowMaterials();
  EXPECT_EQ(garage.colorCustom->MaterialesNaves, slots);
  for (int v = 0; v < content::kVehicleCount; ++v) {
    int found = 0;
    for (auto* r : garage.vehicleSelect->vehicles[static_cast<size_t>(v)]
                       ->getComponentsInChildren<engine::MeshRenderer>()) {
      // Vehicle v has slots 2v and 2v + 1, so vehicle 1 has 2 and 3. Materials are compared by
      // pointer, since the colours are written into these very objects and a copy would not show
      // them.
      for (int k : {2 * v, 2 * v + 1}) {
        found += r->sharedMaterial() == slots[static_cast<size_t>(k)] ? 1 << (k - 2 * v) : 0;
      }
    }
    EXPECT_NE(found & 1, 0) << v;
    EXPECT_NE(found & 2, 0) << v;
  }
  engine::Transform* body =
      garage.vehicleSelect->vehicles[0]->transform().find(TunnelNames::kUfoBody);
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->gameObject().getComponent<engine::Animator>(), nullptr);

  // Closed: nothing shows, the stage is off. Open: the controls for the owned vehicle 0.
  engine::UiEvents ui(h.engine());
  EXPECT_FALSE(ui.isShown("GarageNext"));
  EXPECT_FALSE(garage.stage->activeSelf());
  open();
  EXPECT_TRUE(garage.stage->activeSelf());
  garage.vehicleSelect->setIniVehicles();
  for (const char* name : {"GarageNext", "GaragePrev", "GarageSelect", "GarageBack", "GaragePicker",
                           "GarageIntensity0", "GarageIntensity1", "GarageBalance"}) {
    EXPECT_TRUE(ui.isShown(name)) << name;
  }
  EXPECT_FALSE(ui.isShown("GarageUnlock"));
  h.frames(1);
  EXPECT_EQ(ui.visibleLabelText("GarageVehicleName"), "SAUCER  IN USE");
  ASSERT_TRUE(ui.click("GarageNext"));
  // The index moves with the click itself, while the name, the unlock control and the price are
  // read after one more frame. Vehicle 1 has a 0 in the saved unlock list, so it is offered for a
  // price.
  EXPECT_EQ(VehicleSelect::n, 1);
  h.frames(1);
  EXPECT_EQ(ui.visibleLabelText("GarageVehicleName"), "DART");
  EXPECT_TRUE(ui.isShown("GarageUnlock"));
  EXPECT_EQ(ui.labelText("GaragePrice"), "<size=60>□</size>x5000");
  ASSERT_TRUE(ui.setSlider("GarageIntensity1", 4.0f));
  // With vehicle 1 in view its second intensity has index 2 * 1 + 1 = 3.
  EXPECT_FLOAT_EQ(garage.colorCustom->Intensidad[3], 4.0f);
  ASSERT_TRUE(ui.setColor("GaragePicker", {1.0f, 0.0f, 0.0f, 1.0f}));
  // The intensity multiplies all four channels of the picked colour: red 1 * 4 gives 4 and alpha 1
  // * 4 gives 4, while green and blue stay 0.
  EXPECT_EQ(slots[3]->color("_MKGlowTexColor"), glm::vec4(4.0f, 0.0f, 0.0f, 4.0f));
  garage.canvas->setEnabled(false);
  h.frames(1);
  EXPECT_FALSE(garage.stage->activeSelf());
  EXPECT_EQ(h.engine().failureCount(), 0);
}

TEST_F(GarageScreenTest, AMouseDragOverTheModelTurnsItOnlyWhileTheGarageIsOpen) {
  engine::Camera* camera = engine::Camera::main(h.scene());
  ASSERT_NE(camera, nullptr);
  auto& input = h.engine().input();
  // Presses on the model and drags to the right for a few frames, then lets go.
  const auto drag = [&] {
    // The press lands slightly above the stage's position, projected to the screen. The pointer
    // then stays at that point and the movement comes from the "Mouse X" axis: frames 0 to 4 hold
    // the button with 2.0 on the axis, and frame 5 releases it with 0.
    const glm::vec3 at = camera->worldToScreenPoint(garage.stage->transform().position() +
                                                    glm::vec3(0.0f, 0.02f, 0.0f));
    for (int i = 0; i < 6; ++i) {
      input.beginFrame();
      input.setMousePosition({at.x, at.y});
      input.setMouseButton(0, i < 5);
      input.setAxis("Mouse X", i < 5 ? 2.0f : 0.0f);
      h.frames(1);
    }
  };
  garage.canvas->setEnabled(true);
  h.frames(1);
  const glm::quat before = turn();
  drag();  // the drag-to-turn is still off
  EXPECT_TRUE(engine::rotationsEqual(turn(), before));
  open();
  drag();
  EXPECT_FALSE(engine::rotationsEqual(turn(), before));
  // Turned about the world's up axis only: the turntable stays level.
  const glm::vec3 up = turn() * glm::vec3(0.0f, 1.0f, 0.0f);
  EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

TEST_F(GarageScreenTest, TheKeysTurnTheModelWhileTheGarageIsOpen) {
  auto& input = h.engine().input();
  // The turntable's heading about the world's up axis, in degrees.
  const auto heading = [&] {
    const glm::vec3 nose = turn() * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(nose.z, nose.x));
  };
  const float start = heading();
  // D stays down across open(), so the same held key must do nothing in the ten closed frames and
  // turn the model in the frames after opening.
  input.setKey(engine::Key::D, true);
  h.frames(10);
  EXPECT_FLOAT_EQ(heading(), start);  // closed: the keys do nothing
  open();
  h.frames(10);
  input.setKey(engine::Key::D, false);
  const float afterD = heading();
  input.setKey(engine::Key::A, true);
  h.frames(10);
  input.setKey(engine::Key::A, false);
  const float afterA = heading();
  // D turns as a drag to the right does (negative degrees about up), A the other way.
  EXPECT_GT(afterD - start, 5.0f);
  EXPECT_LT(afterA - afterD, -5.0f);
}

}  // namespace
