#include "content/wallwalk/wallwalk_scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "content/wallwalk/third_person_camera.h"
#include "content/wallwalk/walk_cycle.h"
#include "content/wallwalk/wallwalk_readout.h"
#include "engine/debug_lines.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_events.h"
#include "menu/loading_overlay.h"
#include "support/headless_game.h"
#include "tunnel/body_gravity.h"
#include "tunnel/crazy_gravity.h"
#include "tunnel/player_controller.h"
#include "tunnel/tunnel_names.h"

namespace {

using testing_support::HeadlessGame;

// The sandbox as the game builds it, on real physics, with an empty stand-in for the menu.
class WallWalkScene : public ::testing::Test {
 protected:
  void open(const std::string& language = "English") {
    // The language is stored before the scene is built, so the texts are created with it already
    // in place. Physics and both scene names are likewise ready before activation.
    h.engine().prefs().setString("Language", language);
    engine::PhysicsWorld::install(h.engine());
    h.engine().scenes().registerScene(content::kWallWalkScene, content::buildWallWalkScene);
    h.engine().scenes().registerScene("MainMenu", [](engine::Scene&) {});
    ASSERT_TRUE(h.engine().scenes().activateNow(content::kWallWalkScene));
    walker = &h.scene().find("Walker")->transform();
    // Gives the walker half a second or so to settle, since tests expect it grounded and attracted
    // to the floor right after open().
    h.frames(30);
  }
  std::string label(const char* name) {
    // A missing or hidden label turns into a text that no test expects, so comparisons fail with a
    // readable message.
    return engine::UiEvents(h.engine()).visibleLabelText(name).value_or("<none>");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Opens a new input frame before each engine frame. Sixty rounds make one simulated second.
      h.engine().input().beginFrame();
      h.engine().frame(1.0f / 60.0f);
    }
  }

  HeadlessGame h;
  // Belongs to the sandbox scene, so tests must not use it once the menu has replaced that scene.
  engine::Transform* walker = nullptr;
};

TEST_F(WallWalkScene, SurfacesOnLayerNineAttractOnlyWhereTagged) {
  open();
  int magnetic = 0;
  int plain = 0;
  for (const auto& o : h.scene().objects()) {
    if (o->getComponent<engine::BoxCollider>() == nullptr) continue;
    EXPECT_EQ(o->layer(), TunnelNames::kWallWalkLayer) << o->name();
    const bool tagged = o->tag() == TunnelNames::kMagneticSurfaceTag;
    EXPECT_EQ(tagged, o->getComponent<CrazyGravity>() != nullptr) << o->name();
    (tagged ? magnetic : plain) += 1;
  }
  EXPECT_EQ(magnetic, 6);  // floor, three walls, ramp, ceiling
  EXPECT_EQ(plain, 1);
  // The character is not on layer 9: its own ball never meets its probes.
  EXPECT_NE(walker->gameObject().layer(), TunnelNames::kWallWalkLayer);
  auto* bg = walker->gameObject().getComponent<BodyGravity>();
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(bg->atractor, nullptr);
  EXPECT_EQ(bg->atractor->gameObject().name(), "Floor");
  EXPECT_EQ(label("SurfaceReadout"), "Surface: Floor");
  EXPECT_TRUE(walker->gameObject().getComponent<PlayerController>()->isGrounded);
}

TEST_F(WallWalkScene, WalkingSwingsTheLimbsAndTheCameraFollowsInsideTheRoom) {
  open();
  auto* cycle = walker->gameObject().getComponent<content::WalkCycle>();
  ASSERT_NE(cycle, nullptr);
  engine::Camera* camera = engine::Camera::main(h.scene());
  ASSERT_NE(camera, nullptr);
  const glm::vec3 start = walker->position();
  const glm::vec3 cameraStart = camera->transform().position();
  EXPECT_LT(cycle->strideWeight(), 0.01f);
  // The axis is set once and stays held for the whole run of frames, until it is set back to 0
  // below.
  h.engine().input().setAxis("Vertical", 1.0f);
  frames(60);
  EXPECT_GT(cycle->strideWeight(), 0.9f);
  // Sixty frames are one second, so this expects about 10 units per second, with half a unit
  // allowed for getting up to speed.
  EXPECT_NEAR(walker->position().z - start.z, 10.0f, 0.5f);
  const glm::vec3 cameraNow = camera->transform().position();
  EXPECT_GT(cameraNow.z - cameraStart.z, 4.0f);  // trailing, it set off from the room's wall
  // Behind and above the character, looking at it.
  EXPECT_LT(cameraNow.z, walker->position().z);
  EXPECT_GT(cameraNow.y, walker->position().y);
  const glm::vec3 look = camera->transform().rotation() * glm::vec3(0, 0, 1);
  // Both vectors have length 1, so the dot product is the cosine of the angle between them. Above
  // 0.95 means within about 18 degrees.
  EXPECT_GT(glm::dot(look, glm::normalize(walker->position() - cameraNow)), 0.95f);
  h.engine().input().setAxis("Vertical", 0.0f);
  frames(90);
  EXPECT_LT(cycle->strideWeight(), 0.05f);
  // Settled: three up and six behind, clear of the walls.
  const glm::vec3 settled = camera->transform().position() - walker->position();
  EXPECT_NEAR(settled.x, 0.0f, 0.05f);
  EXPECT_NEAR(settled.y, 3.0f, 0.1f);
  EXPECT_NEAR(settled.z, -6.0f, 0.1f);
}

// Presses one way back and expects the overlay to be loading the menu.
void expectBackToTheMenu(HeadlessGame& h, bool pad) {
  engine::Input& in = h.engine().input();
  // Shows that the overlay found later comes from this press.
  EXPECT_EQ(LoadingOverlay::current(h.engine()), nullptr);
  // The press has to come after the new input frame begins, so that it belongs to the engine frame
  // run next.
  in.beginFrame();
  if (pad) {
    in.setPadButton(engine::PadButton::B, true);
  } else {
    in.setKey(engine::Key::Escape, true);
  }
  h.engine().frame(1.0f / 60.0f);
  const LoadingOverlay* overlay = LoadingOverlay::current(h.engine());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->sceneName(), "MainMenu");
  EXPECT_EQ(overlay->style().name, LoadingOverlay::kVirtualStyle);
  // Releases both inputs, whichever was pressed, so that nothing is held while the menu loads.
  in.setPadButton(engine::PadButton::B, false);
  in.setKey(engine::Key::Escape, false);
  // The menu builds on the loader thread: wait in real time, as long as a busy machine needs.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Stops at the menu or after 30 seconds. The steady clock is unaffected by changes to the system
  // time.
  while (h.engine().activeScene().name() != "MainMenu" &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The engine has to keep running frames here; sleeping alone would give the loader time but
    // never advance the game.
    h.engine().frame(1.0f / 60.0f);
  }
  // Tells arrival from a timeout, since the loop ends quietly in both cases.
  EXPECT_EQ(h.engine().activeScene().name(), "MainMenu");
}

TEST_F(WallWalkScene, EscapeGoesBackToTheMenuThroughTheOverlay) {
  open();
  expectBackToTheMenu(h, false);
}

TEST_F(WallWalkScene, TheControllersBGoesBackToTheMenuAndAJumps) {
  open();
  auto* pc = walker->gameObject().getComponent<PlayerController>();
  ASSERT_TRUE(pc->isGrounded);
  h.engine().input().beginFrame();
  h.engine().input().setPadButton(engine::PadButton::A, true);
  h.engine().frame(1.0f / 60.0f);
  h.engine().input().setPadButton(engine::PadButton::A, false);
  // Twenty frames are a third of a second, long enough to rise and too short to be back on the
  // floor.
  frames(20);
  EXPECT_GT(walker->position().y, 1.0f);  // a free jump: the north wall is out of reach
  EXPECT_FALSE(pc->jumping);
  expectBackToTheMenu(h, true);
}

// One sandbox on real physics, for the cases of a table (each starts afresh).
struct Room {
  HeadlessGame h;
  engine::Transform* walker = nullptr;
  explicit Room() {
    h.engine().prefs().setString("Language", "English");
    engine::PhysicsWorld::install(h.engine());
    h.engine().scenes().registerScene(content::kWallWalkScene, content::buildWallWalkScene);
    h.engine().scenes().activateNow(content::kWallWalkScene);
    walker = &h.scene().find("Walker")->transform();
    frames(30);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      h.engine().input().beginFrame();
      h.engine().frame(1.0f / 60.0f);
    }
  }
  // Faces yaw degrees from north (90: east) with the "Turn" axis (Q/E, the right stick) at its
  // 120 degrees a second.
  void turnTo(float yaw) {
    h.engine().input().setAxis("Turn", yaw < 0.0f ? -1.0f : 1.0f);
    frames(static_cast<int>(std::lround(std::abs(yaw) / 2.0f)));
    h.engine().input().setAxis("Turn", 0.0f);
  }
  void walk(int n) {
    h.engine().input().setAxis("Vertical", 1.0f);
    frames(n);
    h.engine().input().setAxis("Vertical", 0.0f);
  }
  glm::vec3 forward() const { return walker->rotation() * glm::vec3(0, 0, 1); }
  std::string surface() const {
    return walker->gameObject().getComponent<BodyGravity>()->atractor->gameObject().name();
  }
};

// Walking straight at each wall for longer than the room is wide: the character stops at the
// wall, still on the floor inside the room.
TEST(WallWalkRoom, WallsAreSolidWhicheverWayItWalks) {
  const struct {
    float yaw;
    int axis;     // 0 x, 2 z
    float inner;  // the wall's inner face along that axis
  } walls[] = {{0.0f, 2, 20.0f}, {90.0f, 0, 20.0f}, {180.0f, 2, -20.0f}, {-90.0f, 0, -20.0f}};
  for (const auto& w : walls) {
    Room room;
    room.turnTo(w.yaw);
    room.walk(300);  // five seconds: fifty units
    room.frames(30);
    const float at = room.walker->position()[w.axis];
    EXPECT_LT(std::abs(w.inner - at), 1.0f) << "yaw " << w.yaw << " ended at " << at;
    EXPECT_LT(std::abs(at), 20.0f) << "yaw " << w.yaw << ": through the wall";
    EXPECT_NEAR(room.walker->position().y, 0.25f, 0.2f) << "yaw " << w.yaw;
    EXPECT_EQ(room.surface(), "Floor");
  }
}

// Every way of turning: the "Turn" axis (Q/E and the right stick) and a sideways drag with a
// mouse button held; a mouse moved without a button turns nothing.
TEST(WallWalkRoom, TurnsWithKeysStickAndDrag) {
  Room room;
  room.turnTo(90.0f);
  EXPECT_NEAR(glm::dot(room.forward(), glm::vec3(1, 0, 0)), 1.0f, 0.01f) << "faces east";
  engine::Input& in = room.h.engine().input();
  const struct {
    bool button;
    float mouseX;
    float turned;  // degrees
  } drags[] = {{true, 10.0f, 30.0f}, {true, -20.0f, -60.0f}, {false, 30.0f, 0.0f}};
  for (const auto& d : drags) {
    const glm::vec3 before = room.forward();
    in.beginFrame();
    in.setMouseButton(0, d.button);
    in.setAxis("Mouse X", d.mouseX);
    room.h.engine().frame(1.0f / 60.0f);
    in.setAxis("Mouse X", 0.0f);
    in.setMouseButton(0, false);
    EXPECT_NEAR(glm::dot(before, room.forward()), std::cos(glm::radians(d.turned)), 0.01f)
        << d.mouseX;
  }
}

// Facing each glowing wall a jump carries the character onto it; the grey wall refuses.
TEST(WallWalkRoom, JumpsOntoEveryGlowingWallItFaces) {
  const struct {
    float yaw;
    int walk;  // frames forward first (the north wall is out of the jump's reach at the start)
    const char* lands;
    glm::vec3 up;
  } cases[] = {{90.0f, 0, "EastWall", {-1, 0, 0}},
               {-90.0f, 0, "WestWall", {1, 0, 0}},
               {0.0f, 60, "NorthWall", {0, 0, -1}},
               {180.0f, 0, "Floor", {0, 1, 0}}};
  for (const auto& c : cases) {
    Room room;
    room.turnTo(c.yaw);
    room.walk(c.walk);
    room.frames(20);
    engine::Input& in = room.h.engine().input();
    in.beginFrame();
    in.setKey(engine::Key::Space, true);
    room.h.engine().frame(1.0f / 60.0f);
    in.setKey(engine::Key::Space, false);
    room.frames(120);
    EXPECT_EQ(room.surface(), c.lands) << "yaw " << c.yaw;
    const glm::vec3 up = room.walker->rotation() * glm::vec3(0, 1, 0);
    EXPECT_GT(glm::dot(up, c.up), 0.98f) << "yaw " << c.yaw;
  }
}

// The surface is named in the player's language; the coordinates show with the development
// view (F3) only.
TEST_F(WallWalkScene, ReadoutNamesTheSurfaceAndHidesTheCoordinates) {
  EXPECT_EQ(content::WallWalkReadout::surfaceTitle("NorthWall", false), "North wall");
  EXPECT_EQ(content::WallWalkReadout::surfaceTitle("NorthWall", true), "Pared norte");
  EXPECT_EQ(content::WallWalkReadout::surfaceTitle("Ceiling", true), "Techo");
  open();
  const engine::UiEvents ui(h.engine());
  EXPECT_FALSE(ui.isShown("PoseReadout"));
  engine::DebugLines::of(h.engine()).setShown(true);
  frames(1);
  EXPECT_TRUE(ui.isShown("PoseReadout"));
  EXPECT_NE(label("PoseReadout").find("z -16.0"), std::string::npos) << label("PoseReadout");
  engine::DebugLines::of(h.engine()).setShown(false);
  frames(1);
  EXPECT_FALSE(ui.isShown("PoseReadout"));
}

TEST_F(WallWalkScene, TextsFollowTheLanguage) {
  open("Spanish");
  EXPECT_NE(label("HelpLabel").find("Espacio"), std::string::npos);
  EXPECT_NE(label("HelpLabel").find("volver al menú"), std::string::npos);
  EXPECT_EQ(label("SurfaceReadout"), "Superficie: Suelo");
  EXPECT_NE(label("HelpLabel").find("girar"), std::string::npos);
}

TEST(WallWalkSceneEnglish, TheHelpNamesEveryKey) {
  HeadlessGame h;
  engine::PhysicsWorld::install(h.engine());
  h.engine().scenes().registerScene(content::kWallWalkScene, content::buildWallWalkScene);
  ASSERT_TRUE(h.engine().scenes().activateNow(content::kWallWalkScene));
  h.frames(2);
  const std::string help = engine::UiEvents(h.engine()).visibleLabelText("HelpLabel").value_or("");
  for (const char* word : {"Arrows / WASD", "Q / E", "drag", "turn", "Space", "Esc",
                           "back to the menu", "A jumps", "right stick turns", "F3"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

}  // namespace
