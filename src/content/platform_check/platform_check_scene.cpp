#include "content/platform_check/platform_check_scene.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/platform_check/loud_quiet_tone.h"
#include "content/platform_check/platform_check_music.h"
#include "content/platform_check/rms_meter.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture_registry.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_builder.h"

namespace content {
namespace {

using engine::TextAnchor;
using engine::UiPalette;
using engine::UiPlace;

constexpr const char* kTorusTexture = "platform_check_panel";

// Turns its object about one of its own axes.
class CheckSpin : public engine::Component {
 public:
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  float degreesPerSecond = 40.0f;
  void update() override { transform().rotate(axis, degreesPerSecond * scene().time().deltaTime); }
};

// A smooth torus in the x-y plane around the local z axis, seen from outside; the uv repeat
// once per quad so a panel texture draws a grid of tiles.
std::shared_ptr<engine::Mesh> smoothTorus(float ringRadius, float tubeRadius, int along,
                                          int around) {
  const float twoPi = 2.0f * std::numbers::pi_v<float>;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  for (int k = 0; k <= along; ++k) {
    const float u = twoPi * static_cast<float>(k) / static_cast<float>(along);
    for (int j = 0; j <= around; ++j) {
      const float v = twoPi * static_cast<float>(j) / static_cast<float>(around);
      const glm::vec3 n(std::cos(v) * std::sin(u), std::cos(v) * std::cos(u), std::sin(v));
      const glm::vec3 centre(ringRadius * std::sin(u), ringRadius * std::cos(u), 0.0f);
      vertices.push_back(centre + tubeRadius * n);
      normals.push_back(n);
      uv.emplace_back(static_cast<float>(k), static_cast<float>(j));
    }
  }
  std::vector<int> triangles;
  const int row = around + 1;
  for (int k = 0; k < along; ++k) {
    for (int j = 0; j < around; ++j) {
      const int a = k * row + j;
      const int b = a + 1;
      const int c = a + row;
      const int d = c + 1;
      // This order faces away from the tube's centre line.
      triangles.insert(triangles.end(), {a, b, c, c, b, d});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "PlatformCheckTorus";
  mesh->setVertices(std::move(vertices));
  mesh->setTriangles(std::move(triangles));
  mesh->setUv(std::move(uv));
  mesh->setNormals(std::move(normals));
  return mesh;
}

// The torus colours of the drop-down: surface and glow.
struct TorusLook {
  const char* name;
  glm::vec4 color;
  glm::vec4 glow;
};
const TorusLook kLooks[] = {
    {"Cyan", {0.2f, 0.55f, 1.0f, 1.0f}, {0.0f, 1.36f, 1.87f, 2.0f}},
    {"Magenta", {1.0f, 0.25f, 0.7f, 1.0f}, {1.9f, 0.25f, 1.2f, 2.0f}},
    {"Gold", {1.0f, 0.72f, 0.2f, 1.0f}, {1.9f, 1.25f, 0.2f, 2.0f}},
};

void applyLook(engine::Material& m, const TorusLook& look) {
  m.setColor("_Color", look.color);
  m.setColor("_MKGlowTexColor", look.glow);
}

UiPlace topLeft(float x, float y, float w, float h) {
  return UiPlace::at({0.0f, 1.0f}, {x, -y}, {w, h});
}

std::string spinText(float degreesPerSecond) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Spin %.0f°/s", degreesPerSecond);
  return buf;
}

struct World {
  engine::MeshRenderer* torus = nullptr;
  CheckSpin* spin = nullptr;
  engine::BloomEffect* bloom = nullptr;
  engine::ParticleSystem* sparks = nullptr;
  engine::AudioSource* music = nullptr;
};

World buildWorld(engine::Scene& scene) {
  World w;
  auto& settings = scene.createObject("RenderSettings").addComponent<engine::RenderSettings>();
  settings.ambientLight = glm::vec3(0.1f, 0.1f, 0.2f);

  auto& camObject = scene.createObject("Main Camera");
  camObject.setTag("MainCamera");
  camObject.transform().setPosition({0.0f, 0.0f, -10.0f});
  auto& camera = camObject.addComponent<engine::Camera>();
  camera.fieldOfView = 55.0f;
  camera.backgroundColor = glm::vec4(0.035f, 0.03f, 0.1f, 1.0f);
  camObject.addComponent<engine::GlowEffect>().glowIntensity = 1.2f;
  w.bloom = &camObject.addComponent<engine::BloomEffect>();
  w.bloom->intensity = 3.5f;
  w.bloom->threshold = 0.8f;
  w.bloom->diffusion = 7.0f;

  auto& sun = scene.createObject("Sun");
  sun.transform().setLocalRotation(engine::euler({40.0f, -35.0f, 0.0f}));
  auto& sunLight = sun.addComponent<engine::Light>();
  sunLight.intensity = 1.0f;
  sunLight.color = glm::vec3(1.0f, 0.95f, 0.9f);
  const struct {
    const char* name;
    glm::vec3 at;
    glm::vec3 color;
  } lamps[] = {{"CyanLamp", {-7.5f, 2.5f, -3.0f}, {0.2f, 0.9f, 1.0f}},
               {"PinkLamp", {-2.0f, -1.5f, -3.0f}, {1.0f, 0.25f, 0.65f}}};
  for (const auto& l : lamps) {
    auto& lamp = scene.createObject(l.name);
    lamp.transform().setPosition(l.at);
    auto& light = lamp.addComponent<engine::Light>();
    light.type = engine::LightType::Point;
    light.color = l.color;
    light.intensity = 2.0f;
    light.range = 9.0f;
  }

  // The 3D view sits in the left part of the screen, beside the widget panel.
  auto& pivot = scene.createObject("TorusPivot");
  pivot.transform().setPosition({-4.6f, 0.9f, 0.0f});
  pivot.transform().setLocalRotation(engine::angleAxis(-62.0f, {1.0f, 0.0f, 0.0f}));
  auto& torus = scene.createObject("Torus", &pivot.transform());
  w.spin = &torus.addComponent<CheckSpin>();
  w.torus = &torus.addComponent<engine::MeshRenderer>();
  w.torus->mesh = smoothTorus(2.0f, 0.62f, 64, 24);
  auto material = std::make_shared<engine::Material>("glow");
  material->setTexture("_MainTex", kTorusTexture);
  material->setTexture("_MKGlowTex", kTorusTexture);
  material->setFloat("_MKGlowTexStrength", 0.4f);
  applyLook(*material, kLooks[0]);
  w.torus->setSharedMaterial(material);

  auto& sparks = scene.createObject("Sparks");
  sparks.transform().setPosition({-4.6f, -1.4f, 0.0f});
  sparks.transform().setLocalRotation(engine::angleAxis(-90.0f, {1.0f, 0.0f, 0.0f}));  // +z up
  w.sparks = &sparks.addComponent<engine::ParticleSystem>();
  engine::ParticleSystem& ps = *w.sparks;
  ps.simulationSpace = engine::SimulationSpace::World;
  ps.rateOverTime = 70.0f;
  ps.startLifetime = {1.2f, 2.2f};
  ps.startSpeed = {1.2f, 2.6f};
  ps.startSize = {0.12f, 0.3f};
  ps.coneAngle = 35.0f;
  ps.shapeRadius = 1.8f;
  ps.gravityModifier = 0.03f;
  ps.startColor = glm::vec4(1.0f, 0.7f, 0.3f, 1.0f);
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.3f, 0.8f, 0.0f)}};
  ps.sizeEnd = 0.4f;
  return w;
}

// Title, the rich-text sample and the music readout, under the 3D view.
void buildInfo(engine::Scene& scene, engine::GameObject& canvas, World& w) {
  engine::UiBuilder b(scene);
  engine::Text& title =
      b.label(canvas, "Title",
              "<size=46><b>PLATFORM <color=#00E5FF>CHECK</color></b></size>\n"
              "<size=20><color=#8D9CC6>window · OpenGL · UI · input · audio</color></size>",
              topLeft(36.0f, 22.0f, 580.0f, 96.0f), 28.0f, TextAnchor::UpperLeft);
  title.shadow = true;

  engine::GameObject& info =
      b.panel(canvas, "InfoPanel", topLeft(24.0f, 448.0f, 592.0f, 248.0f)).gameObject();
  engine::Text& rich = b.label(
      info, "RichText",
      "<size=30><b>Rich text</b></size>   <color=#FF2E88>pink</color>, "
      "<color=#00E5FF><b>bold cyan</b></color>, <size=18>small</size>\n"
      "<b>nested <color=#FFD23F>gold <size=34>big</size> gold</color> bold</b>\n"
      "<color=#FFD23F>★★★✩✩</color>   <b>□ 1250</b>   ¿Listo? ¡Vamos!\n"
      "<size=22><color=#C9B8FF>Canción rápida: sí, él leyó el menú del ñandú</color></size>",
      topLeft(20.0f, 12.0f, 552.0f, 150.0f), 24.0f, TextAnchor::UpperLeft);
  rich.lineSpacing = 1.2f;

  b.image(info, "Divider", topLeft(20.0f, 168.0f, 552.0f, 2.0f),
          UiPalette::kViolet * glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
  engine::Text& caption = b.label(info, "MusicLabel", "", topLeft(20.0f, 178.0f, 440.0f, 28.0f),
                                  20.0f, TextAnchor::MiddleLeft);
  caption.color = UiPalette::kTextDim;
  engine::Text& readout =
      b.label(info, "RmsLabel", "RMS 0.000", topLeft(20.0f, 208.0f, 130.0f, 30.0f), 24.0f,
              TextAnchor::MiddleLeft);
  readout.bold = true;
  engine::Image& back =
      b.image(info, "RmsBack", topLeft(156.0f, 215.0f, 240.0f, 16.0f), UiPalette::kTrack);
  back.cornerRadius = 8.0f;
  engine::Image& bar = b.image(back.gameObject(), "RmsBar", UiPlace::fill(), UiPalette::kCyan);
  bar.cornerRadius = 8.0f;
  bar.fillMethod = engine::ImageFill::Horizontal;
  bar.setFillAmount(0.0f);
  engine::Text& level = b.label(info, "LevelLabel", "quiet", topLeft(404.0f, 208.0f, 80.0f, 30.0f),
                                22.0f, TextAnchor::MiddleLeft);

  engine::Image& ringBack =
      b.image(info, "LoopBack", topLeft(500.0f, 180.0f, 60.0f, 60.0f), UiPalette::kTrack, "ring");
  ringBack.ringWidth = 7.0f;
  engine::Image& ring =
      b.image(ringBack.gameObject(), "LoopRing", UiPlace::fill(), UiPalette::kPink, "ring");
  ring.ringWidth = 7.0f;
  ring.fillMethod = engine::ImageFill::Radial360;
  ring.setFillAmount(0.0f);
  b.label(ringBack.gameObject(), "LoopText", "<size=15>loop</size>", UiPlace::fill(), 15.0f);

  LoudQuietTone tone;
  auto& musicObject = scene.createObject("Music");
  w.music = &musicObject.addComponent<engine::AudioSource>();
  auto& music = musicObject.addComponent<PlatformCheckMusic>();
  music.source = w.music;
  music.tone = engine::AudioClip::fromPcm("PlatformCheckTone", tone.channels, tone.sampleRate,
                                          tone.render());
  music.toneCaption = "▶ Tone 440 Hz · 2 s loud / 2 s quiet, looping";
  music.caption = &caption;
  music.loopRing = &ring;
  auto& meter = musicObject.addComponent<RmsMeter>();
  meter.source = w.music;
  meter.readout = &readout;
  meter.bar = &bar;
  meter.levelLabel = &level;
  meter.fullScale = 0.45f;
  meter.loudThreshold = 0.5f * (LoudQuietTone::sineRms(tone.loudAmplitude) +
                                LoudQuietTone::sineRms(tone.quietAmplitude));
}

// Every widget kind, each wired to a label or to the 3D view.
void buildWidgets(engine::Scene& scene, engine::GameObject& canvas, World& w) {
  engine::UiBuilder b(scene);
  engine::GameObject& panel =
      b.panel(canvas, "WidgetPanel", topLeft(640.0f, 24.0f, 616.0f, 672.0f)).gameObject();
  b.label(panel, "WidgetsTitle",
          "<b>Widgets</b>   <size=18><color=#8D9CC6>mouse · touch · keys · "
          "gamepad</color></size>",
          topLeft(24.0f, 14.0f, 568.0f, 40.0f), 30.0f, TextAnchor::MiddleLeft);

  engine::Text& status =
      b.label(panel, "StatusLabel", "Ready", topLeft(24.0f, 626.0f, 568.0f, 32.0f), 22.0f,
              TextAnchor::MiddleLeft);
  status.color = UiPalette::kTextDim;
  auto say = [&status](const std::string& s) { status.text = s; };

  // Left column.
  const float xa = 24.0f;
  const float wa = 272.0f;
  engine::AudioSource* music = w.music;
  b.button(panel, "PlayButton", "PLAY", topLeft(xa, 66.0f, wa, 62.0f), [say, music] {
    music->play();
    say("<color=#00E5FF>PLAY</color> pressed: the music starts again");
  });
  engine::Button& locked =
      b.button(panel, "LockedButton", "Locked  □ 500", topLeft(xa, 140.0f, wa, 48.0f));
  locked.interactable = false;

  engine::Text& bloomStatus =
      b.label(panel, "BloomStatus", "Bloom: on", topLeft(xa, 250.0f, wa, 26.0f), 20.0f,
              TextAnchor::MiddleLeft);
  bloomStatus.color = UiPalette::kTextDim;
  engine::Toggle& bloom =
      b.toggle(panel, "BloomToggle", "Bloom", topLeft(xa, 204.0f, 124.0f, 40.0f), true);
  engine::BloomEffect* bloomEffect = w.bloom;
  bloom.onValueChanged.addListener([&bloomStatus, bloomEffect](bool on) {
    bloomEffect->setEnabled(on);
    bloomStatus.text = on ? "Bloom: on" : "Bloom: off";
  });
  engine::Toggle& spin =
      b.toggle(panel, "SpinToggle", "Spin", topLeft(xa + 136.0f, 204.0f, 136.0f, 40.0f), true,
               nullptr, engine::ToggleLook::Switch);
  CheckSpin* spinner = w.spin;
  spin.onValueChanged.addListener([spinner, say](bool on) {
    spinner->setEnabled(on);
    say(on ? "Spin on" : "Spin off");
  });

  engine::GameObject& modes = b.node(panel, "ModeGroup", topLeft(xa, 284.0f, wa, 40.0f));
  engine::ToggleGroup& group = b.toggleGroup(modes);
  const char* modeNames[] = {"Trivial", "Hard"};
  for (int i = 0; i < 2; ++i) {
    engine::Toggle& t =
        b.toggle(modes, std::string("Mode") + modeNames[i], modeNames[i],
                 topLeft(static_cast<float>(i) * 140.0f, 0.0f, 128.0f, 36.0f), i == 0, &group);
    const std::string name = modeNames[i];
    t.onValueChanged.addListener([say, name](bool on) {
      if (on) say("Mode: " + name);
    });
  }

  engine::Text& speedLabel = b.label(panel, "SpeedLabel", spinText(w.spin->degreesPerSecond),
                                     topLeft(xa, 334.0f, wa, 26.0f), 22.0f, TextAnchor::MiddleLeft);
  engine::Slider& speed = b.slider(panel, "SpeedSlider", topLeft(xa, 364.0f, wa, 32.0f), 0.0f,
                                   120.0f, w.spin->degreesPerSecond, true);
  speed.fillColor = UiPalette::kPink;
  speed.onValueChanged.addListener([&speedLabel, spinner](float v) {
    spinner->degreesPerSecond = v;
    speedLabel.text = spinText(v);
  });

  std::vector<std::string> looks;
  for (const TorusLook& l : kLooks) looks.emplace_back(l.name);
  engine::Dropdown& colors =
      b.dropdown(panel, "ColorDropdown", topLeft(xa, 414.0f, wa, 52.0f), looks, 0);
  engine::Text& colorStatus =
      b.label(panel, "ColorStatus", std::string("Torus: ") + kLooks[0].name,
              topLeft(xa, 472.0f, wa, 26.0f), 20.0f, TextAnchor::MiddleLeft);
  colorStatus.color = UiPalette::kTextDim;
  engine::MeshRenderer* torus = w.torus;
  colors.onValueChanged.addListener([&colorStatus, torus](int v) {
    const TorusLook& look = kLooks[static_cast<size_t>(v) % std::size(kLooks)];
    applyLook(*torus->sharedMaterials.front(), look);
    colorStatus.text = std::string("Torus: ") + look.name;
  });

  engine::InputField& name =
      b.inputField(panel, "NameField", topLeft(xa, 508.0f, wa, 52.0f), "Nombre / Name");
  name.onEndEdit.addListener([say](const std::string& s) { say("Name: " + s); });

  engine::Image& progressBack =
      b.image(panel, "ProgressBack", topLeft(xa, 578.0f, wa, 24.0f), UiPalette::kTrack);
  progressBack.cornerRadius = 12.0f;
  engine::Image& progress =
      b.image(progressBack.gameObject(), "Progress", UiPlace::fill(), UiPalette::kCyan);
  progress.cornerRadius = 12.0f;
  progress.fillMethod = engine::ImageFill::Horizontal;
  progress.setFillAmount(0.65f);
  b.label(progressBack.gameObject(), "Text", "<b>65%</b>", UiPlace::fill(), 18.0f);

  // Right column.
  const float xb = 320.0f;
  const float wb = 272.0f;
  b.label(panel, "PickerTitle", "<b>Spark colour</b>", topLeft(xb, 66.0f, wb, 30.0f), 24.0f,
          TextAnchor::MiddleLeft);
  engine::ParticleSystem* sparks = w.sparks;
  engine::ColorPicker& picker =
      b.colorPicker(panel, "SparkPicker", topLeft(xb, 100.0f, wb, 210.0f), sparks->startColor);
  picker.onValueChanged.addListener([sparks, say](const glm::vec4& c) {
    sparks->startColor = c;
    char buf[80];
    std::snprintf(buf, sizeof buf, "Sparks RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    say(buf);
  });

  b.label(panel, "TracksTitle", "<b>Tracks</b>  <color=#8D9CC6><size=18>scroll</size></color>",
          topLeft(xb, 322.0f, wb, 30.0f), 24.0f, TextAnchor::MiddleLeft);
  engine::ScrollRect& list = b.scrollList(panel, "TrackList", topLeft(xb, 356.0f, wb, 246.0f),
                                          {238.0f, 44.0f}, {0.0f, 6.0f}, 1);
  const char* tracks[] = {"Neon Drive", "Tubo Infinito",  "Pulse",      "Mañana",
                          "Orbit",      "Canción Rápida", "Glow Lines", "Último Nivel"};
  for (int i = 0; i < 8; ++i) {
    char caption[128];
    std::snprintf(caption, sizeof caption, "<color=#8D9CC6>%02d</color>  %s", i + 1, tracks[i]);
    const std::string track = tracks[i];
    engine::Button& row = b.button(list.content->gameObject(), "Track" + std::to_string(i), caption,
                                   UiPlace{}, [say, track] { say("Track: " + track); });
    auto* image = row.gameObject().getComponent<engine::Image>();
    image->color = UiPalette::kPanelRaised;
    image->outlineColor = UiPalette::kViolet * glm::vec4(1.0f, 1.0f, 1.0f, 0.5f);
    image->cornerRadius = 10.0f;
    engine::Text* t = row.gameObject().getComponentInChildren<engine::Text>();
    t->alignment = TextAnchor::MiddleLeft;
    t->bold = false;
    t->fontSize = 21.0f;
  }
}

}  // namespace

void buildPlatformCheckScene(engine::Scene& scene) {
  engine::TextureRegistry& textures = engine::TextureRegistry::of(scene.engine().services());
  if (!textures.has(kTorusTexture)) {
    textures.add(kTorusTexture, engine::makePanelTexture(64, glm::vec4(0.1f, 0.12f, 0.24f, 1.0f),
                                                         glm::vec4(1.0f), 0.1f));
  }
  scene.beginBuild();
  World world = buildWorld(scene);
  engine::UiBuilder b(scene);
  engine::GameObject& canvas = b.canvas("PlatformCheckCanvas").gameObject();
  buildInfo(scene, canvas, world);
  buildWidgets(scene, canvas, world);
  scene.endBuild();
}

}  // namespace content
