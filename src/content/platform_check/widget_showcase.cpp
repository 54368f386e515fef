/*
 * Fills one panel with three columns of widgets, at x 30, 440 and 850, between a title and a
 * status line. Buttons, toggles, the drop-down and the text field report through one shared
 * callback that rewrites the status label, while the sliders and the colour picker each rewrite a
 * label of their own. The callbacks hold references to labels made here, so a label has to exist
 * before its listener is added and must live as long as the control that writes it. The progress
 * bar, ring and pie are fixed pictures with no callback.
 */
#include "content/platform_check/widget_showcase.h"

#include <cstdio>
#include <string>

#include "content/neon_palette.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"

namespace content {

using namespace engine;  // the showcase is made of the engine's widgets

namespace {

// Lets the layout below count y downwards from the panel's top edge: the sign is flipped because
// offsets from the anchor (0, 1) grow upwards. topLeft(30, 140, 380, 72) becomes the offset (30,
// -140) with the size (380, 72).
UiPlace topLeft(float x, float y, float w, float h) {
  return UiPlace::at({0.0f, 1.0f}, {x, -y}, {w, h});
}

// Three decimals per channel, so the picker's starting colour reads "RGBA(0.000, 0.682, 0.934,
// 1.000)".
std::string formatColor(const glm::vec4& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

// Gives "Volume 0.65" for the prefix "Volume " and 0.65, the same form as the label's starting
// text, so the caption doesn't change shape at the first drag.
std::string formatFloat(const char* prefix, float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.2f", prefix, v);
  return buf;
}

}  // namespace

void buildWidgetShowcase(Scene& scene, GameObject& canvasParent) {
  scene.beginBuild();
  UiBuilder b(scene);
  GameObject& panel = b.panel(canvasParent, "WidgetShowcase", UiPlace::fill(20.0f)).gameObject();

  Text& title = b.label(panel, "ShowcaseTitle",
                        "<size=50><b>TORUSONIC</b></size>   <color=#00E5FF>neon</color> "
                        "<color=#FF2E88CC><b>widgets</b></color>\n"
                        "<b>□ 1250</b>    <color=#FFD23F>★★★✩✩</color>    "
                        "¿Listo? ¡Vamos!   <size=22>ñ Ñ á é í ó ú ü</size>",
                        UiPlace::at({0.5f, 1.0f}, {0.0f, -14.0f}, {1180.0f, 112.0f}), 28.0f);
  title.shadow = true;

  Text& status = b.label(panel, "ShowcaseStatus", "Ready",
                         UiPlace::at({0.5f, 0.0f}, {0.0f, 12.0f}, {1180.0f, 36.0f}), 22.0f);
  status.color = NeonPalette::kTextDim;
  // Copied into the listeners, which run long after this function has returned. Each copy refers
  // to the label component itself and not to a local, so it stays valid while the panel exists.
  auto say = [&status](const std::string& s) { status.text = s; };

  // Left column: buttons, toggles, sliders.
  const float x1 = 30.0f;
  b.button(panel, "PlayButton", "PLAY", topLeft(x1, 140.0f, 380.0f, 72.0f),
           [say] { say("<color=#00E5FF>PLAY</color> pressed"); });
  b.button(panel, "GarageButton", "Garage", topLeft(x1, 226.0f, 184.0f, 58.0f),
           [say] { say("Garage pressed"); });
  // The two half-width buttons share the PLAY button's width: 184 + 12 + 184 = 380.
  b.button(panel, "SettingsButton", "Settings", topLeft(x1 + 196.0f, 226.0f, 184.0f, 58.0f),
           [say] { say("Settings pressed"); });
  Button& locked =
      b.button(panel, "LockedButton", "Locked  □ 500", topLeft(x1, 298.0f, 380.0f, 54.0f));
  locked.interactable = false;

  Toggle& accel =
      b.toggle(panel, "AccelToggle", "Acelerómetro", topLeft(x1, 370.0f, 222.0f, 40.0f), true);
  accel.onValueChanged.addListener(
      [say](bool on) { say(on ? "Accelerometer on" : "Accelerometer off"); });
  Toggle& glow = b.toggle(panel, "GlowToggle", "Glow", topLeft(x1 + 236.0f, 370.0f, 144.0f, 40.0f),
                          false, nullptr, ToggleLook::Switch);
  glow.onValueChanged.addListener([say](bool on) { say(on ? "Glow on" : "Glow off"); });

  GameObject& modes = b.node(panel, "ModeGroup", topLeft(x1, 424.0f, 380.0f, 40.0f));
  ToggleGroup& group = b.toggleGroup(modes);
  const char* modeNames[] = {"Trivial", "Normal", "Hard"};
  // Each x is the previous x plus its width plus a gap of 6: 0 + 120 + 6 = 126, then 126 + 138 + 6
  // = 270. The last toggle ends at 270 + 110 = 380, the column's width, so a wider caption means
  // shifting its neighbours.
  const float modeX[] = {0.0f, 126.0f, 270.0f};
  const float modeW[] = {120.0f, 138.0f, 110.0f};
  for (int i = 0; i < 3; ++i) {
    Toggle& t = b.toggle(modes, std::string("Mode") + modeNames[i], modeNames[i],
                         topLeft(modeX[i], 0.0f, modeW[i], 36.0f), i == 0, &group);
    // The listener keeps its own copy of the string, since this one is gone at the end of the loop
    // pass.
    const std::string name = modeNames[i];
    t.onValueChanged.addListener([say, name](bool on) {
      // Only a toggle that turns on reports; one that turns off would otherwise put the name of
      // the abandoned mode in the status line.
      if (on) say("Mode: " + name);
    });
  }

  Text& volumeLabel = b.label(panel, "VolumeLabel", "Volume 0.65",
                              topLeft(x1, 478.0f, 380.0f, 30.0f), 24.0f, TextAnchor::MiddleLeft);
  Slider& volume =
      b.slider(panel, "VolumeSlider", topLeft(x1, 512.0f, 380.0f, 34.0f), 0.0f, 1.0f, 0.65f);
  volume.onValueChanged.addListener(
      [&volumeLabel](float v) { volumeLabel.text = formatFloat("Volume ", v); });
  Text& levelLabel = b.label(panel, "LevelLabel", "Level 3", topLeft(x1, 556.0f, 380.0f, 30.0f),
                             24.0f, TextAnchor::MiddleLeft);
  Slider& level =
      b.slider(panel, "LevelSlider", topLeft(x1, 590.0f, 380.0f, 34.0f), 1.0f, 5.0f, 3.0f, true);
  level.fillColor = NeonPalette::kPink;
  // The cast drops any fraction, so 3.0 is shown as "Level 3" and not as "Level 3.000000".
  level.onValueChanged.addListener(
      [&levelLabel](float v) { levelLabel.text = "Level " + std::to_string(static_cast<int>(v)); });

  // Middle column: track list, drop-down, text entry.
  const float x2 = 440.0f;
  b.label(panel, "TracksTitle", "<b>Tracks</b>  <color=#8D9CC6><size=20>scroll</size></color>",
          topLeft(x2, 136.0f, 380.0f, 36.0f), 28.0f, TextAnchor::MiddleLeft);
  // Ten rows of 54 with gaps of 8 need 10 * 54 + 9 * 8 = 612 units against a list height of 300,
  // so there is something to scroll.
  ScrollRect& list = b.scrollList(panel, "TrackList", topLeft(x2, 176.0f, 380.0f, 300.0f),
                                  {346.0f, 54.0f}, {0.0f, 8.0f}, 1);
  const char* tracks[] = {"Neon Drive", "Tubo Infinito",  "Pulse",      "Mañana",
                          "Orbit",      "Canción Rápida", "Glow Lines", "Último Nivel",
                          "Static Sky", "Tunnel Run"};
  // The bound must match the length of tracks. Captions count from 1 and object names from 0:
  // "Neon Drive" is captioned 01 and sits on "Track0".
  for (int i = 0; i < 10; ++i) {
    char caption[128];
    std::snprintf(caption, sizeof caption, "<color=#8D9CC6>%02d</color>  %s", i + 1, tracks[i]);
    const std::string name = tracks[i];
    Button& row = b.button(list.content->gameObject(), "Track" + std::to_string(i), caption,
                           UiPlace{}, [say, name] { say("Track: " + name); });
    // The lookups from here on are used without a null check, so they rely on the builder giving a
    // button an Image on its own object and a Text that a search from that object finds.
    row.gameObject().getComponent<Image>()->color = NeonPalette::kPanelRaised;
    // The factor leaves red, green and blue alone and halves the alpha.
    row.gameObject().getComponent<Image>()->outlineColor =
        NeonPalette::kViolet * glm::vec4(1, 1, 1, 0.5f);
    row.gameObject().getComponent<Image>()->cornerRadius = 12.0f;
    Text* t = row.gameObject().getComponentInChildren<Text>();
    t->alignment = TextAnchor::MiddleLeft;
    t->bold = false;
    t->fontSize = 24.0f;
  }

  // Starts on index 1, "English". The listener tells the languages apart by index, so reordering
  // the options means changing its test for 0 as well.
  Dropdown& language = b.dropdown(panel, "LanguageDropdown", topLeft(x2, 494.0f, 380.0f, 54.0f),
                                  {"Español", "English"}, 1);
  language.onValueChanged.addListener(
      [say](int v) { say(v == 0 ? "Idioma: Español" : "Language: English"); });
  InputField& name =
      b.inputField(panel, "NameField", topLeft(x2, 564.0f, 380.0f, 54.0f), "Tu nombre / Your name");
  name.onEndEdit.addListener([say](const std::string& s) { say("Name: " + s); });

  // Right column: colour picker, fills.
  const float x3 = 850.0f;
  b.label(panel, "GlowTitle", "<b>Glow colour</b>", topLeft(x3, 136.0f, 360.0f, 36.0f), 28.0f,
          TextAnchor::MiddleLeft);
  // Used for both the picker and its label, so the two agree before the first change event.
  const glm::vec4 firstRun{0.0f, 0.6815477f, 0.9339728f, 1.0f};
  ColorPicker& picker =
      b.colorPicker(panel, "GlowPicker", topLeft(x3, 176.0f, 360.0f, 250.0f), firstRun);
  Text& colorLabel = b.label(panel, "ColorLabel", formatColor(firstRun),
                             topLeft(x3, 432.0f, 360.0f, 28.0f), 20.0f, TextAnchor::MiddleLeft);
  colorLabel.color = NeonPalette::kTextDim;
  picker.onValueChanged.addListener(
      [&colorLabel](const glm::vec4& c) { colorLabel.text = formatColor(c); });

  Image& barBack =
      b.image(panel, "ProgressBack", topLeft(x3, 476.0f, 360.0f, 26.0f), NeonPalette::kTrack);
  // Half the bar's height of 26, which makes the ends full half circles; the fill has the same
  // radius so that it follows the track's outline.
  barBack.cornerRadius = 13.0f;
  Image& bar = b.image(barBack.gameObject(), "Bar", UiPlace::fill(), NeonPalette::kCyan);
  bar.cornerRadius = 13.0f;
  bar.fillMethod = ImageFill::Horizontal;
  // The caption below is plain text that doesn't follow the fill, so 0.65 and "65%" have to be
  // changed together. The same goes for the ring's 0.4 and "40%".
  bar.setFillAmount(0.65f);
  b.label(barBack.gameObject(), "Text", "<b>65%</b>", UiPlace::fill(), 20.0f);

  Image& ringBack =
      b.image(panel, "RingBack", topLeft(x3, 522.0f, 96.0f, 96.0f), NeonPalette::kTrack, "ring");
  ringBack.ringWidth = 10.0f;
  Image& ring = b.image(ringBack.gameObject(), "Ring", UiPlace::fill(), NeonPalette::kPink, "ring");
  // Same width as the ring behind it, so the filled arc covers the track exactly. A fill of 0.4
  // spans 144 of 360 degrees, and the pie's 0.75 spans 270.
  ring.ringWidth = 10.0f;
  ring.fillMethod = ImageFill::Radial360;
  ring.setFillAmount(0.4f);
  b.label(ringBack.gameObject(), "Text", "40%", UiPlace::fill(), 22.0f);
  Image& pie = b.image(panel, "Pie", topLeft(x3 + 120.0f, 530.0f, 80.0f, 80.0f),
                       NeonPalette::kYellow, "circle");
  pie.fillMethod = ImageFill::Radial360;
  pie.setFillAmount(0.75f);
  b.label(panel, "LoadingLabel", "Cargando...\n<size=18><color=#8D9CC6>Loading...</color></size>",
          topLeft(x3 + 214.0f, 530.0f, 150.0f, 80.0f), 24.0f, TextAnchor::MiddleLeft);
  scene.endBuild();
}

}  // namespace content
