/*
 * Builds the whole platform check scene in code: a lit, spinning torus with sparks, an information
 * panel with the music readout, and a panel of widgets. The entry point runs three builders in a
 * fixed order and passes one World record between them. buildWorld fills in the 3D components,
 * buildInfo adds the audio source, and buildWidgets connects controls to both. After the build the
 * scene is driven by its components and by the listeners registered here, which hold pointers or
 * references to scene objects.
 */
#include "content/platform_check/platform_check_scene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "content/neon_palette.h"
#include "content/platform_check/loud_quiet_tone.h"
#include "content/platform_check/platform_check_music.h"
#include "content/platform_check/rms_meter.h"
#include "content/scene_kit/camera_def.h"
#include "content/scene_kit/glow_torus.h"
#include "content/scene_kit/lighting_def.h"
#include "content/scene_kit/panel_texture.h"
#include "content/scene_kit/spark_fountain.h"
#include "content/scene_kit/spin.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_builder.h"

namespace content {
namespace {

using content::NeonPalette;
using engine::TextAnchor;
using engine::UiPlace;

// Used both to register the texture and to select it for the torus, so the two names cannot drift
// apart.
constexpr const char* kTorusTexture = "platform_check_panel";

// The torus colours of the drop-down.
struct TorusLook {
  const char* name;
  GlowLook look;
};
// The order matters: entry 0 is the look the torus starts with and the drop-down's first
// selection, and the index chosen in the drop-down is used directly as an index here.
const TorusLook kLooks[] = {
    {"Cyan", {{0.2f, 0.55f, 1.0f, 1.0f}, {0.0f, 1.36f, 1.87f, 2.0f}}},
    {"Magenta", {{1.0f, 0.25f, 0.7f, 1.0f}, {1.9f, 0.25f, 1.2f, 2.0f}}},
    {"Gold", {{1.0f, 0.72f, 0.2f, 1.0f}, {1.9f, 1.25f, 0.2f, 2.0f}}},
};

// Lets callers measure y downwards from the top-left corner. The anchor (0, 1) is that corner and
// UI y grows upwards, hence the minus sign: y = 448 becomes an offset of -448.
UiPlace topLeft(float x, float y, float w, float h) {
  return UiPlace::at({0.0f, 1.0f}, {x, -y}, {w, h});
}

// Shared by the label's first text and the slider's listener, so both use the same format. The
// speed is rounded to a whole number: 40.4 shows as 40.
std::string spinText(float degreesPerSecond) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Spin %.0f°/s", degreesPerSecond);
  return buf;
}

// Pointers to components that the later builders connect to widgets. It owns nothing and is needed
// only during the build.
struct World {
  engine::MeshRenderer* torus = nullptr;
  Spin* spin = nullptr;
  engine::BloomEffect* bloom = nullptr;
  engine::ParticleSystem* sparks = nullptr;
  engine::AudioSource* music = nullptr;
};

// Leaves music null, because the audio source is created later by buildInfo.
World buildWorld(engine::Scene& scene) {
  World w;
  buildAmbience(scene, {.ambient = {0.1f, 0.1f, 0.2f}});
  // The camera builder also returns its bloom effect, which is kept so that the Bloom toggle can
  // switch it.
  w.bloom = buildCamera(scene, {.position = {0.0f, 0.0f, -10.0f},
                                .fieldOfView = 55.0f,
                                .background = {0.035f, 0.03f, 0.1f, 1.0f},
                                .glow = true,
                                .effects = {.glowIntensity = 1.2f,
                                            .bloomIntensity = 3.5f,
                                            .bloomThreshold = 0.8f,
                                            .bloomDiffusion = 7.0f}})
                .bloom;
  buildLight(scene, {.name = "Sun",
                     .rotation = engine::euler({40.0f, -35.0f, 0.0f}),
                     .color = {1.0f, 0.95f, 0.9f},
                     .intensity = 1.0f});
  const struct {
    const char* name;
    glm::vec3 at;
    glm::vec3 color;
  } lamps[] = {{"CyanLamp", {-7.5f, 2.5f, -3.0f}, {0.2f, 0.9f, 1.0f}},
               {"PinkLamp", {-2.0f, -1.5f, -3.0f}, {1.0f, 0.25f, 0.65f}}};
  // The lamps share type, intensity and range; the table holds just what differs between them.
  for (const auto& l : lamps) {
    buildLight(scene, {.name = l.name,
                       .type = engine::LightType::Point,
                       .position = l.at,
                       .color = l.color,
                       .intensity = 2.0f,
                       .range = 9.0f});
  }

  // The 3D view sits in the left part of the screen, beside the widget panel.
  auto& pivot = scene.createObject("TorusPivot");
  pivot.transform().setPosition({-4.6f, 0.9f, 0.0f});
  // The tilt belongs to this parent, and the torus is built beneath it, so the tilt stays separate
  // from the torus's own spin settings.
  pivot.transform().setLocalRotation(engine::angleAxis(-62.0f, {1.0f, 0.0f, 0.0f}));
  // The speed given here also becomes the start value of the speed slider and its label, which
  // read it back from the Spin component.
  const GlowTorus torus = buildGlowTorus(scene,
                                         {.mesh = {.name = "PlatformCheckTorus",
                                                   .ringRadius = 2.0f,
                                                   .tubeRadius = 0.62f,
                                                   .along = 64,
                                                   .around = 24},
                                          .texture = kTorusTexture,
                                          .look = kLooks[0].look,
                                          .glowStrength = 0.4f,
                                          .degreesPerSecond = 40.0f},
                                         &pivot.transform());
  w.spin = torus.spin;
  w.torus = torus.renderer;

  // Shares the torus's x of -4.6 and sits lower, at y = -1.4 against 0.9, so moving one means
  // moving the other. The colour keys end with alpha 0, which fades the sparks out instead of
  // cutting them off.
  w.sparks = &buildSparkFountain(
      scene,
      {.position = {-4.6f, -1.4f, 0.0f},
       .rate = 70.0f,
       .look = {.lifetime = {1.2f, 2.2f},
                .speed = {1.2f, 2.6f},
                .size = {0.12f, 0.3f},
                .coneAngle = 35.0f,
                .shapeRadius = 1.8f,
                .gravity = 0.03f,
                .color = {1.0f, 0.7f, 0.3f, 1.0f},
                .colors = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.3f, 0.8f, 0.0f)}},
                .sizeEnd = 0.4f}});
  return w;
}

// Title, the rich-text sample and the music readout, under the 3D view.
void buildInfo(engine::Scene& scene, engine::GameObject& canvas, World& w) {
  // Creates the display widgets first and the audio components last, because those components
  // receive the addresses of the caption, ring, readout and bar.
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

  // The multiplication changes just the alpha, here from 1.0 to 0.45, and keeps the palette's
  // violet.
  b.image(info, "Divider", topLeft(20.0f, 168.0f, 552.0f, 2.0f),
          NeonPalette::kViolet * glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
  // Starts empty; PlatformCheckMusic writes the caption once it knows what it will play.
  engine::Text& caption = b.label(info, "MusicLabel", "", topLeft(20.0f, 178.0f, 440.0f, 28.0f),
                                  20.0f, TextAnchor::MiddleLeft);
  caption.color = NeonPalette::kTextDim;
  engine::Text& readout =
      b.label(info, "RmsLabel", "RMS 0.000", topLeft(20.0f, 208.0f, 130.0f, 30.0f), 24.0f,
              TextAnchor::MiddleLeft);
  readout.bold = true;
  engine::Image& back =
      b.image(info, "RmsBack", topLeft(156.0f, 215.0f, 240.0f, 16.0f), NeonPalette::kTrack);
  back.cornerRadius = 8.0f;
  // A child that fills its track, so changing the track's place moves and resizes the bar with it.
  // The fill amount then cuts the bar horizontally.
  engine::Image& bar = b.image(back.gameObject(), "RmsBar", UiPlace::fill(), NeonPalette::kCyan);
  bar.cornerRadius = 8.0f;
  bar.fillMethod = engine::ImageFill::Horizontal;
  bar.setFillAmount(0.0f);
  engine::Text& level = b.label(info, "LevelLabel", "quiet", topLeft(404.0f, 208.0f, 80.0f, 30.0f),
                                22.0f, TextAnchor::MiddleLeft);

  engine::Image& ringBack =
      b.image(info, "LoopBack", topLeft(500.0f, 180.0f, 60.0f, 60.0f), NeonPalette::kTrack, "ring");
  ringBack.ringWidth = 7.0f;
  // Has the same ring width as its background, so the filled arc covers the track exactly. Change
  // both widths together.
  engine::Image& ring =
      b.image(ringBack.gameObject(), "LoopRing", UiPlace::fill(), NeonPalette::kPink, "ring");
  ring.ringWidth = 7.0f;
  ring.fillMethod = engine::ImageFill::Radial360;
  ring.setFillAmount(0.0f);
  b.label(ringBack.gameObject(), "LoopText", "<size=15>loop</size>", UiPlace::fill(), 15.0f);

  LoudQuietTone tone;
  auto& musicObject = scene.createObject("Music");
  // Stored in the World as well, because buildWidgets takes the source for the PLAY button from
  // there.
  w.music = &musicObject.addComponent<engine::AudioSource>();
  auto& music = musicObject.addComponent<PlatformCheckMusic>();
  music.source = w.music;
  // The channel count and rate must be the ones render used, or pitch and length would be wrong.
  // The defaults give 4 s × 44100 frames × 2 channels = 352800 samples.
  music.tone = engine::AudioClip::fromPcm("PlatformCheckTone", tone.channels, tone.sampleRate,
                                          tone.render());
  // Written by hand to match the defaults of LoudQuietTone; changing the frequency or the
  // durations there needs a change here.
  music.toneCaption = "▶ Tone 440 Hz · 2 s loud / 2 s quiet, looping";
  music.caption = &caption;
  music.loopRing = &ring;
  auto& meter = musicObject.addComponent<RmsMeter>();
  meter.source = w.music;
  meter.readout = &readout;
  meter.bar = &bar;
  meter.levelLabel = &level;
  meter.fullScale = 0.45f;
  // Halfway between the RMS of the two levels. Peaks of 0.5 and 0.05 give about 0.354 and 0.035,
  // so the threshold is about 0.194. It follows the tone's amplitudes, whereas the full scale
  // above is a fixed number.
  meter.loudThreshold = 0.5f * (LoudQuietTone::sineRms(tone.loudAmplitude) +
                                LoudQuietTone::sineRms(tone.quietAmplitude));
}

// Every widget kind, each wired to a label or to the 3D view.
void buildWidgets(engine::Scene& scene, engine::GameObject& canvas, World& w) {
  // Listeners added below run long after this function returns, so they capture component
  // pointers, references to scene widgets or copied values, and not the World itself.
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
  status.color = NeonPalette::kTextDim;
  // Capturing status by reference binds to the label object, not to this function's local name, so
  // it holds for as long as the label exists. Listeners copy say itself, since this lambda is a
  // local.
  auto say = [&status](const std::string& s) { status.text = s; };

  // Left column.
  const float xa = 24.0f;
  // Two columns of 272 fit the 616-wide panel: 24 to 296 and 320 to 592, with 24 left over at each
  // edge and between them.
  const float wa = 272.0f;
  // A copy of the pointer for the listener. The World lives on the caller's stack and is gone by
  // the time a button is pressed.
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
  bloomStatus.color = NeonPalette::kTextDim;
  // The initial state is on, matching the status text above. The listener updates that text on a
  // change, so the two starting values have to agree here.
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
  Spin* spinner = w.spin;
  // Disabling the component leaves its speed untouched. The slider can still change the speed
  // meanwhile, and the new value applies when Spin is turned on again.
  spin.onValueChanged.addListener([spinner, say](bool on) {
    spinner->setEnabled(on);
    say(on ? "Spin on" : "Spin off");
  });

  engine::GameObject& modes = b.node(panel, "ModeGroup", topLeft(xa, 284.0f, wa, 40.0f));
  engine::ToggleGroup& group = b.toggleGroup(modes);
  const char* modeNames[] = {"Trivial", "Hard"};
  for (int i = 0; i < 2; ++i) {
    // Both toggles join the same group, and the first starts on. They are 128 wide at x = 0 and
    // 140, so they end at 268 within the 272 of the column.
    engine::Toggle& t =
        b.toggle(modes, std::string("Mode") + modeNames[i], modeNames[i],
                 topLeft(static_cast<float>(i) * 140.0f, 0.0f, 128.0f, 36.0f), i == 0, &group);
    const std::string name = modeNames[i];
    t.onValueChanged.addListener([say, name](bool on) {
      // Choosing one mode turns the other off; without this check the toggle being turned off
      // could overwrite the status with its own name.
      if (on) say("Mode: " + name);
    });
  }

  engine::Text& speedLabel = b.label(panel, "SpeedLabel", spinText(w.spin->degreesPerSecond),
                                     topLeft(xa, 334.0f, wa, 26.0f), 22.0f, TextAnchor::MiddleLeft);
  // Starts from the component's current speed, as the label above does, so slider, label and torus
  // agree before the first change.
  engine::Slider& speed = b.slider(panel, "SpeedSlider", topLeft(xa, 364.0f, wa, 32.0f), 0.0f,
                                   120.0f, w.spin->degreesPerSecond, true);
  speed.fillColor = NeonPalette::kPink;
  speed.onValueChanged.addListener([&speedLabel, spinner](float v) {
    spinner->degreesPerSecond = v;
    speedLabel.text = spinText(v);
  });

  std::vector<std::string> looks;
  // Filled in table order, so the index the drop-down reports selects the matching look.
  for (const TorusLook& l : kLooks) looks.emplace_back(l.name);
  engine::Dropdown& colors =
      b.dropdown(panel, "ColorDropdown", topLeft(xa, 414.0f, wa, 52.0f), looks, 0);
  engine::Text& colorStatus =
      b.label(panel, "ColorStatus", std::string("Torus: ") + kLooks[0].name,
              topLeft(xa, 472.0f, wa, 26.0f), 20.0f, TextAnchor::MiddleLeft);
  colorStatus.color = NeonPalette::kTextDim;
  engine::MeshRenderer* torus = w.torus;
  colors.onValueChanged.addListener([&colorStatus, torus](int v) {
    // The modulo keeps the index inside the table: with three looks, 3 wraps to 0, and so does -1
    // after the cast to unsigned.
    const TorusLook& look = kLooks[static_cast<size_t>(v) % std::size(kLooks)];
    // Recolours the material in place, so any other renderer sharing it changes too. The torus
    // must have at least one material.
    applyGlowLook(*torus->sharedMaterials.front(), look.look);
    colorStatus.text = std::string("Torus: ") + look.name;
  });

  engine::InputField& name =
      b.inputField(panel, "NameField", topLeft(xa, 508.0f, wa, 52.0f), "Nombre / Name");
  name.onEndEdit.addListener([say](const std::string& s) { say("Name: " + s); });

  engine::Image& progressBack =
      b.image(panel, "ProgressBack", topLeft(xa, 578.0f, wa, 24.0f), NeonPalette::kTrack);
  progressBack.cornerRadius = 12.0f;
  engine::Image& progress =
      b.image(progressBack.gameObject(), "Progress", UiPlace::fill(), NeonPalette::kCyan);
  progress.cornerRadius = 12.0f;
  progress.fillMethod = engine::ImageFill::Horizontal;
  // A fixed sample value. The 65% text below is a separate constant, so change both together.
  progress.setFillAmount(0.65f);
  b.label(progressBack.gameObject(), "Text", "<b>65%</b>", UiPlace::fill(), 18.0f);

  // Right column.
  const float xb = 320.0f;
  const float wb = 272.0f;
  b.label(panel, "PickerTitle", "<b>Spark colour</b>", topLeft(xb, 66.0f, wb, 30.0f), 24.0f,
          TextAnchor::MiddleLeft);
  engine::ParticleSystem* sparks = w.sparks;
  // Opens on the colour buildWorld gave the sparks, so the picker and the fountain agree from the
  // start.
  engine::ColorPicker& picker =
      b.colorPicker(panel, "SparkPicker", topLeft(xb, 100.0f, wb, 210.0f), sparks->startColor);
  picker.onValueChanged.addListener([sparks, say](const glm::vec4& c) {
    sparks->startColor = c;
    // Four components between 0 and 1 need 39 characters plus the terminator. Longer values would
    // be cut off by snprintf, not written past the buffer.
    char buf[80];
    std::snprintf(buf, sizeof buf, "Sparks RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    say(buf);
  });

  b.label(panel, "TracksTitle", "<b>Tracks</b>  <color=#8D9CC6><size=18>scroll</size></color>",
          topLeft(xb, 322.0f, wb, 30.0f), 24.0f, TextAnchor::MiddleLeft);
  // Eight rows of 44 with gaps of 6 need 394 units, more than the visible 246, so the list really
  // scrolls.
  engine::ScrollRect& list = b.scrollList(panel, "TrackList", topLeft(xb, 356.0f, wb, 246.0f),
                                          {238.0f, 44.0f}, {0.0f, 6.0f}, 1);
  const char* tracks[] = {"Neon Drive", "Tubo Infinito",  "Pulse",      "Mañana",
                          "Orbit",      "Canción Rápida", "Glow Lines", "Último Nivel"};
  // The count must match the number of titles. Captions count from 01 but object names from 0, so
  // Track0 shows 01.
  for (int i = 0; i < 8; ++i) {
    char caption[128];
    std::snprintf(caption, sizeof caption, "<color=#8D9CC6>%02d</color>  %s", i + 1, tracks[i]);
    const std::string track = tracks[i];
    engine::Button& row = b.button(list.content->gameObject(), "Track" + std::to_string(i), caption,
                                   UiPlace{}, [say, track] { say("Track: " + track); });
    // Relies on the builder putting an Image on the button's own object and a Text on it or below
    // it; neither pointer is checked before use.
    auto* image = row.gameObject().getComponent<engine::Image>();
    image->color = NeonPalette::kPanelRaised;
    image->outlineColor = NeonPalette::kViolet * glm::vec4(1.0f, 1.0f, 1.0f, 0.5f);
    image->cornerRadius = 10.0f;
    engine::Text* t = row.gameObject().getComponentInChildren<engine::Text>();
    t->alignment = TextAnchor::MiddleLeft;
    t->bold = false;
    t->fontSize = 21.0f;
  }
}

}  // namespace

// Creates everything between beginBuild and endBuild, so new objects belong inside that pair. The
// World is a local that ends with this call, while the components it points to stay with the
// scene.
void buildPlatformCheckScene(engine::Scene& scene) {
  // Registered before the world is built, because the torus refers to the texture by name.
  registerPanelTexture(scene.engine(), {.name = kTorusTexture,
                                        .fill = {0.1f, 0.12f, 0.24f, 1.0f},
                                        .edge = glm::vec4(1.0f),
                                        .edgeWidth = 0.1f});
  scene.beginBuild();
  World world = buildWorld(scene);
  engine::UiBuilder b(scene);
  engine::GameObject& canvas = b.canvas("PlatformCheckCanvas").gameObject();
  // Must run before buildWidgets: it sets the music pointer that the PLAY button captures. In the
  // other order the button would keep a null pointer and crash when pressed.
  buildInfo(scene, canvas, world);
  buildWidgets(scene, canvas, world);
  scene.endBuild();
}

}  // namespace content
