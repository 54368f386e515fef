/*
 * Assembles the wall-walking sandbox in code, from tables of surfaces and lamps and one builder
 * for each part. The parts are wired by raw pointers, which sets the build order: the room yields
 * the floor's attraction, the walker takes it as its respawn home, and the camera and the readout
 * then take the walker. After the build the components do the work: the controller and gravity
 * move the character, the walk cycle poses its limbs from the shared animator, and the camera and
 * readout follow in their late updates.
 */
#include "content/wallwalk/wallwalk_scene.h"

#include <memory>
#include <string>

#include "content/neon_palette.h"
#include "content/scene_kit/camera_def.h"
#include "content/scene_kit/lighting_def.h"
#include "content/scene_kit/panel_texture.h"
#include "content/vehicles/vehicle_mesh_builder.h"
#include "content/wallwalk/third_person_camera.h"
#include "content/wallwalk/walk_cycle.h"
#include "content/wallwalk/walker_model.h"
#include "content/wallwalk/wallwalk_keys.h"
#include "content/wallwalk/wallwalk_readout.h"
#include "content/wallwalk/wallwalk_respawn.h"
#include "content/wallwalk/wallwalk_texts.h"
#include "content/wallwalk/wallwalk_turn.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/language.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_builder.h"
#include "menu/load_scene.h"
#include "progression/pref_keys.h"
#include "tunnel/body_gravity.h"
#include "tunnel/crazy_gravity.h"
#include "tunnel/player_controller.h"
#include "tunnel/tunnel_names.h"

namespace content {
namespace {

using engine::TextAnchor;
using engine::UiPlace;

// Materials refer to textures by these names, so registration and surfaceMaterial must use the
// same ones.
constexpr const char* kPanelTexture = "wallwalk_panel";
constexpr const char* kGridTexture = "wallwalk_grid";
constexpr const char* kPlainTexture = "wallwalk_plain";
constexpr glm::vec3 kBackground{0.02f, 0.02f, 0.05f};

// The room: 40 units across, 20 high, the floor's top at y = 0.
constexpr float kHalf = 20.0f;
constexpr float kHeight = 20.0f;
// The character's ball reaches this far below its origin, so its probes start clear of the
// surface it stands on.
constexpr float kFootDrop = 0.2f;
constexpr float kBallRadius = 0.5f;
// Start: near the south end facing north, the north wall farther than a jump's wall probe
// (30) so the first jump is a free one; a few steps forward bring the wall within reach, and
// turning brings the others.
constexpr glm::vec3 kStart{0.0f, kFootDrop + 0.05f, -16.0f};

// One row of the room's table. The size is the full extent along each axis before the rotation is
// applied.
struct SurfaceDef {
  const char* name;
  glm::vec3 centre;
  glm::vec3 size;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool magnetic = true;
  glm::vec3 glow{0.0f, 1.2f, 1.8f};  // the panel seams' glow
};

void registerTextures(engine::Engine& engine) {
  registerPanelTexture(engine, {.name = kPanelTexture,
                                .fill = {0.09f, 0.1f, 0.2f, 1.0f},
                                .edge = {0.6f, 0.75f, 1.0f, 1.0f},
                                .edgeWidth = 0.04f});
  // The glow mask: black panels with white seams, so that the glow colour shows on the seams
  // alone. Its edgeWidth must equal that of kPanelTexture, or the glow would not line up with the
  // drawn seams.
  registerPanelTexture(engine, {.name = kGridTexture,
                                .fill = {0.0f, 0.0f, 0.0f, 1.0f},
                                .edge = {1.0f, 1.0f, 1.0f, 1.0f},
                                .edgeWidth = 0.04f});
  registerPanelTexture(engine, {.name = kPlainTexture,
                                .fill = {0.3f, 0.3f, 0.32f, 1.0f},
                                .edge = {0.22f, 0.22f, 0.24f, 1.0f},
                                .edgeWidth = 0.06f});
}

// Each surface gets a material of its own because the glow colour differs per row. The glow of a
// row that is not magnetic is never read.
std::shared_ptr<engine::Material> surfaceMaterial(const SurfaceDef& def) {
  auto m = std::make_shared<engine::Material>("lit");
  m->name = std::string(def.name) + "Panels";
  m->setColor("_Color", glm::vec4(1.0f));
  m->setFloat("_Glossiness", 0.35f);
  if (def.magnetic) {
    m->setTexture("_MainTex", kPanelTexture);
    m->setTexture("_MKGlowTex", kGridTexture);
    m->setColor("_MKGlowTexColor", glm::vec4(def.glow, 1.0f));
    m->setFloat("_MKGlowTexStrength", 1.0f);
  } else {
    m->setTexture("_MainTex", kPlainTexture);
  }
  return m;
}

// A box on layer 9 with its collider, drawn in panels of four units.
CrazyGravity* buildSurface(engine::Scene& scene, const SurfaceDef& def) {
  engine::GameObject& o = scene.createObject(def.name);
  o.transform().setPosition(def.centre);
  o.transform().setRotation(def.rotation);
  o.setLayer(TunnelNames::kWallWalkLayer);
  // The box is built around the object's origin and the collider takes the same size, so the drawn
  // and the solid shape tilt together with the transform. At a UV scale of 0.25, a 40 unit side
  // shows 10 panels.
  vehicles::MeshBuilder shape;
  shape.setUvScale(0.25f);
  shape.box(glm::vec3(0.0f), def.size);
  auto& renderer = o.addComponent<engine::MeshRenderer>();
  renderer.mesh = shape.build(def.name);
  renderer.setSharedMaterial(surfaceMaterial(def));
  o.addComponent<engine::BoxCollider>().size = def.size;
  // A plain surface stays solid and on the same layer, but gets neither the tag nor a
  // CrazyGravity, so callers must expect null here.
  if (!def.magnetic) {
    return nullptr;
  }
  o.setTag(TunnelNames::kMagneticSurfaceTag);
  return &o.addComponent<CrazyGravity>();
}

// Returns the floor's attraction, which the character starts on.
CrazyGravity* buildRoom(engine::Scene& scene) {
  const glm::vec3 cyan{0.0f, 1.2f, 1.8f};
  const glm::vec3 gold{1.9f, 1.2f, 0.2f};
  const glm::vec3 magenta{1.8f, 0.25f, 1.2f};
  // The ramp rises 20 degrees toward +z; its low edge meets the floor.
  const SurfaceDef ramp{"Ramp",
                        {-12.0f, 1.85f, 0.0f},
                        {6.0f, 0.4f, 12.0f},
                        engine::angleAxis(-20.0f, {1.0f, 0.0f, 0.0f}),
                        true,
                        gold};
  // Slabs are one unit thick and centred half a unit outside the room, so their inner faces lie
  // exactly on its limits: the floor spans y -1 to 0, the north wall z 20 to 21. For the ramp,
  // half its length rises 6 * sin 20 = 2.05 and half its thickness adds 0.19, so its top runs from
  // 1.85 - 2.05 + 0.19 = -0.01, level with the floor, up to 4.09.
  const SurfaceDef surfaces[] = {
      {"Floor", {0.0f, -0.5f, 0.0f}, {2 * kHalf, 1.0f, 2 * kHalf}, {1, 0, 0, 0}, true, cyan},
      {"NorthWall",
       {0.0f, kHeight / 2, kHalf + 0.5f},
       {2 * kHalf, kHeight, 1.0f},
       {1, 0, 0, 0},
       true,
       cyan},
      {"EastWall",
       {kHalf + 0.5f, kHeight / 2, 0.0f},
       {1.0f, kHeight, 2 * kHalf},
       {1, 0, 0, 0},
       true,
       cyan},
      {"Ceiling",
       {0.0f, kHeight + 0.5f, 0.0f},
       {2 * kHalf, 1.0f, 2 * kHalf},
       {1, 0, 0, 0},
       true,
       magenta},
      {"WestWall",
       {-kHalf - 0.5f, kHeight / 2, 0.0f},
       {1.0f, kHeight, 2 * kHalf},
       {1, 0, 0, 0},
       true,
       gold},
      ramp,
      // Grey and untagged: a jump facing it does nothing.
      {"PlainWall",
       {0.0f, kHeight / 2, -kHalf - 0.5f},
       {2 * kHalf, kHeight, 1.0f},
       {1, 0, 0, 0},
       false},
  };
  CrazyGravity* floor = nullptr;
  for (const SurfaceDef& def : surfaces) {
    CrazyGravity* g = buildSurface(scene, def);
    // Compares the text, not the pointers. Renaming the floor's row would make this function
    // return null and leave the respawn without a home; the titles in WallWalkTexts are looked up
    // by these names too.
    if (std::string(def.name) == "Floor") {
      floor = g;
    }
  }
  return floor;
}

struct Walker {
  PlayerController* controller = nullptr;
  BodyGravity* gravity = nullptr;
  engine::Animator* animator = nullptr;
};

Walker buildWalker(engine::Scene& scene, CrazyGravity* floor) {
  engine::GameObject& o = scene.createObject("Walker");
  o.transform().setPosition(kStart);
  auto& ball = o.addComponent<engine::SphereCollider>();
  ball.radius = kBallRadius;
  // Puts the ball's centre at 0.5 - 0.2 = 0.3, so its lowest point is 0.2 below the origin, where
  // the model's soles are. At the start height of 0.25 it hangs 0.05 above the floor and settles
  // onto it.
  ball.center = {0.0f, kBallRadius - kFootDrop, 0.0f};
  auto& rb = o.addComponent<engine::Rigidbody>();
  rb.mass = 1.0f;
  Walker w;
  w.gravity = &o.addComponent<BodyGravity>();
  w.animator = &o.addComponent<engine::Animator>();
  // The walk cycle and the readout look these parameters up by name, so the spelling must match
  // theirs. "Grounded" starts true so that the figure does not open in its airborne pose.
  w.animator->addBool("CorrerEnabled");
  w.animator->addBool("Grounded", true);
  w.controller = &o.addComponent<PlayerController>();
  w.controller->rb = &rb;
  w.controller->m_Animator = w.animator;
  // Must sit on the character itself, since it rotates its own object's transform.
  o.addComponent<WallWalkTurn>().controller = w.controller;

  const WalkerModel model = buildWalkerModel(scene, o.transform(), kFootDrop);
  auto& cycle = o.addComponent<WalkCycle>();
  cycle.animator = w.animator;
  cycle.leftLeg = model.leftLeg;
  cycle.rightLeg = model.rightLeg;
  cycle.leftArm = model.leftArm;
  cycle.rightArm = model.rightArm;
  cycle.body = model.body;

  auto& respawn = o.addComponent<WallWalkRespawn>();
  respawn.controller = w.controller;
  respawn.gravity = w.gravity;
  respawn.home = floor;
  // The middle of the room. Its corners are sqrt(20² + 20² + 10²) = 30 away, half the default
  // maxDistance of 60, so a character inside the room is never sent back.
  respawn.centre = {0.0f, kHeight / 2, 0.0f};
  return w;
}

void buildLights(engine::Scene& scene) {
  buildAmbience(scene, {.ambient = {0.28f, 0.28f, 0.36f}});
  buildLight(scene, {.name = "KeyLight",
                     .rotation = engine::euler({50.0f, 30.0f, 0.0f}),
                     .color = {1.0f, 0.96f, 0.9f},
                     .intensity = 0.9f});
  buildLight(scene, {.name = "FillLight",
                     .rotation = engine::euler({-35.0f, -140.0f, 0.0f}),
                     .color = {0.5f, 0.55f, 0.9f},
                     .intensity = 0.45f});
  // Each lamp hangs near surfaces whose glow it echoes: cyan by the north wall, gold over the
  // ramp, magenta under the ceiling.
  const struct {
    const char* name;
    glm::vec3 at;
    glm::vec3 color;
  } lamps[] = {{"NorthLamp", {0.0f, 8.0f, 14.0f}, {0.3f, 0.9f, 1.0f}},
               {"WestLamp", {-12.0f, 6.0f, 0.0f}, {1.0f, 0.7f, 0.3f}},
               {"HighLamp", {8.0f, 16.0f, 0.0f}, {1.0f, 0.4f, 0.85f}}};
  for (const auto& l : lamps) {
    buildLight(scene, {.name = l.name,
                       .type = engine::LightType::Point,
                       .position = l.at,
                       .color = l.color,
                       .intensity = 1.4f,
                       .range = 18.0f});
  }
}

void buildCameraRig(engine::Scene& scene, engine::Transform& target) {
  // This position lies behind the south wall, at z -22, but the follow component jumps to its own
  // goal on its first late update. There z is cut to -19.4, and the 2.6 cut off is added to the
  // height: 3.25 + 2.6 = 5.85.
  const CameraRig rig = buildCamera(scene, {.position = kStart + glm::vec3(0.0f, 3.0f, -6.0f),
                                            .fieldOfView = 60.0f,
                                            .nearClip = 0.1f,
                                            .farClip = 200.0f,
                                            .background = glm::vec4(kBackground, 1.0f),
                                            .glow = true,
                                            .effects = {.glowIntensity = 1.0f,
                                                        .bloomIntensity = 2.0f,
                                                        .bloomThreshold = 0.9f,
                                                        .bloomDiffusion = 6.0f}});
  auto& follow = rig.camera->gameObject().addComponent<ThirdPersonCamera>();
  follow.target = &target;
  // Keeps the camera farther from each wall than its near clip of 0.1, so the view does not cut
  // through a panel.
  const float inset = 0.6f;
  follow.boundsMin = {-kHalf + inset, inset, -kHalf + inset};
  follow.boundsMax = {kHalf - inset, kHeight - inset, kHalf - inset};
}

void buildHud(engine::Scene& scene, const Walker& w, bool spanish) {
  engine::UiBuilder b(scene);
  engine::Canvas& canvas = b.canvas("WallWalkCanvas");
  canvas.navigation = false;  // nothing to focus: arrows, A and B stay the game's
  engine::GameObject& root = canvas.gameObject();
  engine::GameObject& help =
      b.panel(root, "HelpPanel", UiPlace::at({0.0f, 1.0f}, {24.0f, -24.0f}, {720.0f, 180.0f}),
              glm::vec4(0.03f, 0.04f, 0.1f, 0.72f))
          .gameObject();
  engine::Text& helpLabel = b.label(help, "HelpLabel", WallWalkTexts::kHelp.in(spanish),
                                    UiPlace::fill(16.0f), 21.0f, TextAnchor::UpperLeft);
  helpLabel.lineSpacing = 1.15f;

  engine::GameObject& readouts =
      b.panel(root, "ReadoutPanel", UiPlace::at({0.0f, 0.0f}, {24.0f, 20.0f}, {460.0f, 76.0f}),
              glm::vec4(0.03f, 0.04f, 0.1f, 0.72f))
          .gameObject();
  engine::Text& surface = b.label(readouts, "SurfaceReadout", "",
                                  UiPlace::at({0.0f, 1.0f}, {16.0f, -8.0f}, {430.0f, 30.0f}), 22.0f,
                                  TextAnchor::MiddleLeft);
  surface.bold = true;
  surface.shadow = true;
  engine::Text& pose = b.label(readouts, "PoseReadout", "",
                               UiPlace::at({0.0f, 1.0f}, {16.0f, -40.0f}, {430.0f, 28.0f}), 18.0f,
                               TextAnchor::MiddleLeft);
  pose.color = NeonPalette::kTextDim;
  pose.shadow = true;

  // Lives on an object of its own, because it switches the pose label's object off and on.
  auto& readout = scene.createObject("WallWalkReadout").addComponent<WallWalkReadout>();
  readout.controller = w.controller;
  readout.gravity = w.gravity;
  readout.animator = w.animator;
  readout.surfaceLabel = &surface;
  readout.poseLabel = &pose;
  readout.spanish = spanish;
}

}  // namespace

void buildWallWalkScene(engine::Scene& scene) {
  registerTextures(scene.engine());
  // Read once per build: a language changed later shows up when the scene is built again.
  const bool spanish = engine::isSpanish(PrefKeys::read(scene.prefs(), PrefKeys::kLanguage));
  scene.beginBuild();
  buildLights(scene);
  CrazyGravity* floor = buildRoom(scene);
  const Walker walker = buildWalker(scene, floor);
  buildCameraRig(scene, walker.controller->transform());
  buildHud(scene, walker, spanish);
  engine::GameObject& logic = scene.createObject("WallWalkLogic");
  // The right side of an assignment is evaluated first, so LoadScene is added before the
  // WallWalkKeys that points to it.
  logic.addComponent<WallWalkKeys>().ls = &logic.addComponent<LoadScene>();
  scene.endBuild();
}

}  // namespace content
