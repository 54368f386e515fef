/*
 * Builds the garage as a 3D stage in front of the main camera with a canvas of controls over it,
 * and wires both to the vehicle, colour and balance components. The stage is built first, because
 * those components are handed its models, spark effect and rotator. After the build, three small
 * components poll shared state in their updates: one copies the canvas's visibility to the stage,
 * one turns VehicleSelect's static indices into the name label, and one turns the turntable from
 * the keys. The stage's pose is worked out once, so it does not follow a camera that moves later.
 */
#include "content/menu/garage_screen.h"

#include <array>
#include <iterator>
#include <memory>
#include <string>

#include "content/menu/garage_texts.h"
#include "content/menu/menu_texts.h"
#include "content/neon_palette.h"
#include "content/scene_kit/lighting_def.h"
#include "content/vehicles/vehicle_mesh_builder.h"
#include "content/vehicles/vehicle_models.h"
#include "effects/rotate_obejctinput.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/language.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_builder.h"
#include "menu/settings_main.h"
#include "menu/settings_manager.h"
#include "progression/color_custom.h"
#include "progression/pref_keys.h"
#include "progression/quantity.h"
#include "progression/vehicle_select.h"

namespace content {
namespace {

using engine::UiPlace;

// Where the turntable sits in the main camera's frame: ahead, a little below the eye (so the
// models are seen from slightly above) and left of the colour panel on the right.
constexpr glm::vec3 kStageInCamera{-0.21f, -0.09f, 1.15f};
// The models' first pose: nose turned toward the camera's right and a little toward it.
constexpr float kShowDegrees = 35.0f;
// The intensity sliders' range; the first-run values are 2.3 and 1.3.
constexpr float kIntensityMax = 5.0f;

engine::GameObject& buildPedestal(engine::Scene& scene, engine::Transform& parent) {
  auto& pedestal = scene.createObject("Pedestal", &parent);
  vehicles::MeshBuilder disc;
  disc.lathe({{0.0f, -0.17f}, {0.37f, -0.17f}, {0.385f, -0.135f}, {0.0f, -0.135f}}, 40);
  auto& renderer = pedestal.addComponent<engine::MeshRenderer>();
  renderer.mesh = disc.build("Pedestal");
  auto top = std::make_shared<engine::Material>("lit");
  top->name = "GaragePedestal";
  top->setColor("_Color", glm::vec4(0.1f, 0.1f, 0.16f, 1.0f));
  top->setFloat("_Glossiness", 0.7f);
  renderer.setSharedMaterial(top);

  auto& ring = scene.createObject("PedestalRing", &pedestal.transform());
  vehicles::MeshBuilder band;
  // The ring's inner radius of 0.38 lies inside the disc's 0.385 rim and its outer 0.392 passes
  // it, while its top at -0.13 stands 0.005 above the disc's at -0.135. The two overlap, so no gap
  // shows between them and their top faces do not flicker against each other.
  band.lathe({{0.38f, -0.14f}, {0.392f, -0.14f}, {0.392f, -0.13f}, {0.38f, -0.13f}}, 48, true);
  auto& ringRenderer = ring.addComponent<engine::MeshRenderer>();
  ringRenderer.mesh = band.build("PedestalRing");
  auto glow = std::make_shared<engine::Material>("glow");
  glow->name = "GaragePedestalRing";
  glow->setColor("_Color", glm::vec4(0.1f, 0.1f, 0.12f, 1.0f));
  glow->setColor("_MKGlowTexColor", NeonPalette::kViolet * 1.4f);
  glow->setColor("_MKGlowColor", glm::vec4(0.0f));
  glow->setFloat("_MKGlowPower", 1.0f);
  glow->setFloat("_MKGlowTexStrength", 1.0f);
  ringRenderer.setSharedMaterial(glow);
  return pedestal;
}

// A short burst of sparks round the model when the one on show changes.
engine::ParticleSystem& buildSwitchEffect(engine::Scene& scene, engine::Transform& parent) {
  auto& ps = scene.createObject("GarageSwitch", &parent).addComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.loop = false;
  ps.duration = 0.2f;
  ps.rateOverTime = 0.0f;
  // With a continuous rate of 0, this one burst is the source of the sparks. Sparks live at most
  // 0.6 s, and the limit of 120 leaves room for a second burst of 60 while the first is still
  // fading, as when the player pages quickly.
  ps.bursts = {{0.0f, 60}};
  ps.maxParticles = 120;
  ps.shape = engine::ParticleShape::Sphere;
  ps.shapeRadius = 0.3f;
  ps.simulationSpace = engine::SimulationSpace::Local;
  ps.startLifetime = {0.3f, 0.6f};
  ps.startSpeed = {0.3f, 0.9f};
  ps.startSize = {0.015f, 0.04f};
  ps.startColor = NeonPalette::kCyan;
  ps.sizeEnd = 0.2f;
  // Alpha falls to 0 by the end of a spark's life, so sparks fade out and do not vanish abruptly.
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
  auto material = std::make_shared<engine::Material>("particle");
  material->name = "GarageSwitch";
  material->setTexture("_MainTex", "particle_dot");
  ps.material = material;
  return ps;
}

// What buildStage hands back for wiring, as plain pointers to objects in the scene. Entry v of
// models is vehicle v, the same index the name table uses, so the order must be kept.
struct Stage {
  engine::GameObject* root = nullptr;
  std::vector<engine::GameObject*> models;
  RotateObejctinput* rotator = nullptr;
  engine::ParticleSystem* effect = nullptr;
};

Stage buildStage(engine::Scene& scene) {
  glm::vec3 cameraPosition{0.0f};
  glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
  if (engine::Camera* camera = engine::Camera::main(scene)) {
    cameraPosition = camera->transform().position();
    cameraRotation = camera->transform().rotation();
  }
  Stage out;
  auto& root = scene.createObject("GarageStage");
  // Upright whatever the camera's tilt: the turntable turns about the world's up axis.
  const glm::vec3 forward = cameraRotation * glm::vec3(0.0f, 0.0f, 1.0f);
  // Heading from the horizontal part of the view direction: a camera looking along +x has forward
  // (1, 0, 0), and atan2(1, 0) gives 90 degrees. Looking up or down shortens x and z alike, so the
  // tilt drops out.
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  // The offset is turned by the whole camera rotation, tilt included, so the stage keeps its place
  // in the frame. The tilt is left out of the stage's own rotation on the next line only.
  root.transform().setPosition(cameraPosition + cameraRotation * kStageInCamera);
  root.transform().setRotation(engine::angleAxis(yaw, {0.0f, 1.0f, 0.0f}));
  out.root = &root;

  // Both lights are children of the stage, so they go off with it when the garage is hidden and do
  // not light the rest of the menu.
  buildLight(scene,
             {.name = "GarageKeyLight",
              .rotation = engine::euler({40.0f, -30.0f, 0.0f}),
              .color = {1.0f, 0.96f, 0.92f},
              .intensity = 1.2f},
             &root.transform());
  buildLight(scene,
             {.name = "GarageRimLight",
              .type = engine::LightType::Point,
              .position = {0.2f, 0.7f, 0.9f},
              .color = {0.55f, 0.45f, 1.0f},
              .intensity = 1.8f,
              .range = 4.0f},
             &root.transform());

  auto& turntable = scene.createObject("Turntable", &root.transform());
  // Local to the stage, whose yaw comes from the camera, so the models show the same angle
  // whichever way the camera faces.
  turntable.transform().setLocalRotation(engine::angleAxis(kShowDegrees, {0.0f, 1.0f, 0.0f}));
  // Drags that begin on the models (and the pedestal) turn the turntable.
  auto& grip = turntable.addComponent<engine::BoxCollider>();
  // With its centre at y 0.03 the box spans -0.18 to 0.24, which takes in the pedestal's base at
  // -0.17. Its half width of 0.4 covers the ring's outer radius of 0.392. Keep it in step with the
  // pedestal's measurements.
  grip.size = {0.8f, 0.42f, 0.8f};
  grip.center = {0.0f, 0.03f, 0.0f};
  out.rotator = &turntable.addComponent<RotateObejctinput>();
  buildPedestal(scene, turntable.transform());
  for (int v = 0; v < kVehicleCount; ++v) {
    out.models.push_back(&buildVehicleModel(scene, v, &turntable.transform()));
  }
  // Under the stage and not the turntable, so the sparks, simulated in local space, do not swing
  // round while the player turns the model.
  out.effect = &buildSwitchEffect(scene, root.transform());
  return out;
}

}  // namespace

// Compares before switching, so setActive runs only on a change. It is called from awake as well
// as update, and the null check covers a call that comes before both pointers are set.
void GarageStage::follow() {
  if (screen == nullptr || stage == nullptr) {
    return;
  }
  const bool shown = screen->enabled() && screen->gameObject().activeInHierarchy();
  if (stage->activeSelf() != shown) {
    stage->setActive(shown);
  }
}

// The assertion ties the name table to kVehicleCount, so adding a vehicle without a name stops the
// build and the index below cannot run past the table.
std::string GarageVehicleName::name(int n, bool spanish) {
  static_assert(std::size(GarageTexts::kVehicleNames) == kVehicleCount);
  return n >= 0 && n < kVehicleCount ? GarageTexts::kVehicleNames[n].in(spanish) : "";
}

// In English, n = 1 with active = 1 gives "DART" followed by the coloured "IN USE" mark, and with
// active = 0 just "DART". An n out of range gives an empty string even if it equals active.
std::string GarageVehicleName::caption(int n, int active, bool spanish) {
  if (n < 0 || n >= kVehicleCount) {
    return "";
  }
  std::string text = name(n, spanish);
  if (n == active) {
    text += GarageTexts::kInUse.in(spanish);
  }
  return text;
}

// The text is worked out again on each update, so a change of the vehicle on show, the one in use
// or the language appears without any of them having to notify the label. The label is written
// only when the text differs.
void GarageVehicleName::update() {
  if (label == nullptr) {
    return;
  }
  std::string text = caption(VehicleSelect::n, VehicleSelect::active,
                             engine::isSpanish(SettingsManager::language));
  if (label->text != text) {
    label->text = std::move(text);
  }
}

void TurntableKeys::update() {
  // The rotator sits on the turntable below the stage, so hiding the stage stops the keys too,
  // even if the enable flag is still on.
  if (rotator == nullptr || !rotator->enable || !rotator->isActiveAndEnabled()) {
    return;
  }
  const engine::Input& input = scene().engine().input();
  // Holding both keys gives 1 - 1 = 0, the same as holding neither, and the turntable stays still.
  const float direction =
      (input.key(engine::Key::D) ? 1.0f : 0.0f) - (input.key(engine::Key::A) ? 1.0f : 0.0f);
  if (direction == 0.0f) {
    return;
  }
  engine::Transform& t = rotator->transform();
  // Holding D for one second at the default speed adds up to -90 degrees. Scaling by the frame's
  // time keeps the speed the same at any frame rate.
  const float degrees = -direction * degreesPerSecond * scene().engine().time().deltaTime;
  // The new turn is multiplied on the left, so it is about the world's up axis and not the
  // turntable's own.
  t.setRotation(engine::angleAxis(degrees, {0.0f, 1.0f, 0.0f}) * t.rotation());
}

// Replaces garage.exitMain with a call through the captured pointer, which must stay valid for as
// long as the garage can use it. With null, exitMain is still set but does nothing, so leaving can
// be requested before the settings exist. A later call with the real pointer completes the wiring.
void wireGarageExit(VehicleSelect& garage, SettingsMain* settingsMain) {
  garage.exitMain = [settingsMain] {
    if (settingsMain != nullptr) {
      settingsMain->ExitMain();
    }
  };
}

// The garage and colour components are created before the controls, because the button and slider
// callbacks capture them by reference; the finished controls are then handed back to them. It also
// changes qty: the balance label is added to its list, and its vehicle pointer and names are
// replaced. qty must outlive the unlock button, whose callback refers to it.
GarageScreen buildGarageScreen(engine::Scene& scene, engine::UiBuilder& ui,
                               engine::GameObject& parent, Quantity& qty,
                               SettingsMain* settingsMain, LocalizedTexts* localized) {
  const MenuTexts t = MenuTexts::current(localized);
  scene.beginBuild();
  GarageScreen out;
  const Stage stage = buildStage(scene);
  out.stage = stage.root;
  out.rotateObejctinputs = {stage.rotator};

  // Created outside both the stage and the screen, so hiding those does not deactivate the
  // components on it. GarageStage depends on this to bring the stage back.
  auto& logic = scene.createObject("GarageLogic");
  auto& garage = logic.addComponent<VehicleSelect>();
  auto& colors = logic.addComponent<ColorCustom>();
  out.vehicleSelect = &garage;
  out.colorCustom = &colors;

  engine::Canvas& screen = ui.screen(parent, "Garage");
  out.canvas = &screen;
  engine::GameObject& g = screen.gameObject();
  engine::Text& title =
      t.label(ui, g, "GarageTitle", "GARAJE", "GARAGE",
              UiPlace::at({0.0f, 1.0f}, {40, -30}, {400, 70}), 52, engine::TextAnchor::MiddleLeft);
  title.bold = true;
  title.shadow = true;
  t.label(ui, g, "GarageHint", "Arrastra para girar", "Drag to turn",
          UiPlace::at({0.0f, 1.0f}, {44, -96}, {400, 36}), 24, engine::TextAnchor::MiddleLeft)
      .color = NeonPalette::kTextDim;

  // The balance, top right, as everywhere in the menu.
  ui.panel(g, "GarageBalancePanel", UiPlace::at({1.0f, 1.0f}, {-24, -24}, {300, 70}));
  ui.label(g, "GarageBalanceCube", "<color=#35F2FF>□</color>",
           UiPlace::at({1.0f, 1.0f}, {-250, -30}, {50, 58}), 40);
  engine::Text& balance = ui.label(g, "GarageBalance", Quantity::paddedBalance(0),
                                   UiPlace::at({1.0f, 1.0f}, {-40, -30}, {210, 58}), 36,
                                   engine::TextAnchor::MiddleRight);
  balance.bold = true;
  // Appended and not assigned, because qty holds a list of balance labels and other screens may
  // have added theirs.
  qty.Balances.push_back(&balance);

  engine::Text& name =
      ui.label(g, "GarageVehicleName", "", UiPlace::at({0.5f, 1.0f}, {-128, -150}, {520, 56}), 36);
  name.bold = true;

  // Paging, either side of the model.
  const glm::vec2 arrow{84, 84};
  // The arrows' offsets of -560 and 180 have their midpoint at -190, the same x offset as the
  // select and unlock buttons. Move them together to keep the controls on one centre line, left of
  // the colour panel.
  engine::Button& prev = ui.button(g, "GaragePrev", "<", UiPlace::centered(arrow, {-560, 0}),
                                   [&garage] { garage.ShowPrev(); });
  engine::Button& next = ui.button(g, "GarageNext", ">", UiPlace::centered(arrow, {180, 0}),
                                   [&garage] { garage.ShowNext(); });
  for (engine::Button* b : {&prev, &next}) {
    // The caption is looked up as a child named "Text"; if it is not found, the arrow keeps its
    // default text style.
    if (auto* caption = b->gameObject().transform().find("Text")) {
      if (auto* text = caption->gameObject().getComponent<engine::Text>()) {
        text->fontSize = 44;
        text->bold = true;
      }
    }
  }

  // Select or buy, under the model; the price belongs with the unlock control.
  const glm::vec2 wide{300, 72};
  const UiPlace underModel = UiPlace::at({0.5f, 0.0f}, {-190, 40}, wide);
  // Select and unlock are built in the same place. The garage receives both objects below as
  // selectButton and unlockButton, which lets it show one and hide the other.
  engine::Button& select = t.button(ui, g, "GarageSelect", "ELEGIR", "SELECT", underModel,
                                    [&garage] { garage.Select(); });
  engine::Button& unlock = t.button(ui, g, "GarageUnlock", "DESBLOQUEAR", "UNLOCK", underModel,
                                    [&qty] { qty.activateUnlockPanel(); });
  engine::Text& price = ui.label(unlock.gameObject(), "GaragePrice", "",
                                 UiPlace::at({0.5f, 1.0f}, {0, 70}, {300, 64}), 40);
  price.bold = true;
  price.color = NeonPalette::kYellow;
  t.button(ui, g, "GarageBack", "VOLVER", "BACK", UiPlace::at({0.0f, 0.0f}, {30, 40}, {220, 72}),
           [&garage] { garage.Back(); });

  // The colour panel on the right.
  engine::Image& panel =
      ui.panel(g, "GarageColours", UiPlace::at({1.0f, 0.5f}, {-24, -30}, {380, 520}));
  panel.outlineColor = NeonPalette::kViolet;
  panel.outlineWidth = 2.0f;
  engine::GameObject& p = panel.gameObject();
  t.label(ui, p, "GarageColourTitle", "COLOR DEL BRILLO", "GLOW COLOUR",
          UiPlace::at({0.5f, 1.0f}, {0, -16}, {340, 40}), 28)
      .bold = true;
  engine::ColorPicker& picker =
      ui.colorPicker(p, "GaragePicker", UiPlace::at({0.5f, 1.0f}, {0, -66}, {330, 250}),
                     ColorCustom::kFirstRunColor);
  std::array<engine::Slider*, 2> sliders{};
  // Slider 0 sits at 104 above the panel's bottom and slider 1 at 104 - 86 = 18. Object names and
  // indices count from 0, while the captions shown to the player count from 1.
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i);
    engine::Slider& s =
        ui.slider(p, "GarageIntensity" + n,
                  UiPlace::at({0.5f, 0.0f}, {0, static_cast<float>(104 - 86 * i)}, {320, 34}), 0.0f,
                  kIntensityMax, ColorCustom::kDefaultIntensity);
    // The index is captured by value, since the loop variable is gone by the time a slider moves.
    // The new value is not passed on: the index names the slider, and must match its position in
    // IntensitySlider, assigned below.
    s.onValueChanged.addListener([&colors, i](float) { colors.ValueChangeCheck(i); });
    // The caption is the slider's child, so it goes when a vehicle has no second glow.
    t.label(ui, s.gameObject(), "GarageIntensityLabel" + n, "INTENSIDAD " + std::to_string(i + 1),
            "INTENSITY " + std::to_string(i + 1), UiPlace::at({0.0f, 1.0f}, {0, 30}, {320, 30}), 22,
            engine::TextAnchor::MiddleLeft)
        .color = NeonPalette::kTextDim;
    sliders[static_cast<size_t>(i)] = &s;
  }

  garage.vehicles = stage.models;
  garage.ps = stage.effect;
  garage.colorCustom = &colors;
  garage.unlockButton = &unlock.gameObject();
  garage.selectButton = &select.gameObject();
  garage.priceText = &price;
  wireGarageExit(garage, settingsMain);
  qty.vehicleSelect = &garage;
  // Cleared first so that building again does not add a second set. Each entry takes the Spanish
  // name before the English one: entry 1 is made from "DARDO" and "DART".
  qty.vehicleNames.clear();
  for (int v = 0; v < kVehicleCount; ++v) {
    qty.vehicleNames.emplace_back(GarageVehicleName::name(v, true),
                                  GarageVehicleName::name(v, false));
  }

  colors.MaterialesNaves = allVehicleGlowMaterials();
  colors.picker = &picker;
  colors.IntensitySlider = sliders;

  logic.addComponent<TurntableKeys>().rotator = stage.rotator;
  auto& naming = logic.addComponent<GarageVehicleName>();
  naming.label = &name;
  auto& follower = logic.addComponent<GarageStage>();
  follower.screen = &screen;
  follower.stage = stage.root;
  // The canvas alone is switched off here; GarageStage copies that to the 3D stage, so the garage
  // starts hidden as a whole.
  screen.setEnabled(false);
  out.first = &next;
  scene.endBuild();
  return out;
}

}  // namespace content
