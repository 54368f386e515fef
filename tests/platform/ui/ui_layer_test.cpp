/*
 * Runs the UI layer in a real GL window: widgets are built in a headless engine's scene, drawn,
 * fed with SDL events and checked by their state or by the pixels read back. Events are aimed at
 * the rectangles recorded by the last drawn frame, so a test draws once before it presses anything
 * and again before it checks the result. The window is shared between tests, while the engine and
 * the layer are new for each one. The last test needs no window and checks that the layer stays
 * idle without one.
 */
#include "platform/ui/ui_layer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "content/neon_palette.h"
#include "content/platform_check/widget_showcase.h"
#include "engine/render/material.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_navigator.h"
#include "gl_window.h"
#include "platform/gl/screenshot.h"
#include "platform/ui/ui_hits.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// The window size; TORUSONIC_UI_SHOT_SIZE=WxH changes it for looking at other screens.
glm::ivec2 windowSize() {
  glm::ivec2 size{1280, 720};
  if (const char* s = std::getenv("TORUSONIC_UI_SHOT_SIZE")) {
    // A text such as "800" fills in only the width before the scan stops, so both sides are reset
    // together. Sizes below 320x240 are refused in the same way.
    if (std::sscanf(s, "%dx%d", &size.x, &size.y) != 2 || size.x < 320 || size.y < 240) {
      size = {1280, 720};
    }
  }
  return size;
}
// Set once before the tests run, so the window, the viewport, the read-back buffers and the touch
// coordinates all agree on one size.
const int kW = windowSize().x;
const int kH = windowSize().y;

class UiLayerOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, so the bodies can rely on a working context.
    if (!gl.ok()) GTEST_SKIP() << gl.reason();
    h.engine().input().setScreenSize({kW, kH});
    ASSERT_TRUE(ui.init(gl.window(), gl.context(), "", h.engine().log()));
  }
  // GoogleTest calls this even when SetUp() skipped or failed, so shutdown() also runs on a layer
  // that init() never reached.
  void TearDown() override { ui.shutdown(); }

  // Only the UI is drawn over a nearly black background of about (5, 5, 15), so any brighter pixel
  // that is read back comes from a widget.
  void frame() {
    glViewport(0, 0, kW, kH);
    glClearColor(0.02f, 0.02f, 0.06f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.draw(h.engine());
  }
  glm::vec2 centreOf(const engine::Selectable& s) {
    auto it = ui.lastFrame().widgetRects.find(&s);
    EXPECT_NE(it, ui.lastFrame().widgetRects.end());
    // The failed check above does not stop the test, so a widget that was not drawn gives a point
    // outside the window instead of reading past the end of the map.
    if (it == ui.lastFrame().widgetRects.end()) return {-1, -1};
    return {(it->second.x0 + it->second.x1) * 0.5f, (it->second.y0 + it->second.y1) * 0.5f};
  }
  // Returns whether the UI took the event; false leaves it to the game. Motion and button events
  // keep their position in different members of the SDL union, so the type decides which one is
  // filled in. Positions are cut to whole pixels.
  bool mouse(Uint32 type, glm::vec2 p) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(p.x);
      e.motion.y = static_cast<Sint32>(p.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(p.x);
      e.button.y = static_cast<Sint32>(p.y);
    }
    return ui.processEvent(e);
  }
  bool finger(Uint32 type, glm::vec2 p) {
    SDL_Event e{};
    e.type = type;
    // Any fixed id will do, as long as the press and the release carry the same one.
    e.tfinger.fingerId = 7;
    // SDL gives touch positions as a share of the window, from 0 to 1: x = 640 in a window 1280
    // wide becomes 0.5.
    e.tfinger.x = p.x / kW;
    e.tfinger.y = p.y / kH;
    return ui.processEvent(e);
  }
  // Sends a full press and release, but the result tells only whether the press was taken.
  bool key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    const bool taken = ui.processEvent(e);
    e.type = SDL_KEYUP;
    ui.processEvent(e);
    return taken;
  }

  ui_testing::GlWindow& gl = ui_testing::sharedGlWindow(kW, kH);
  // Declared before the layer and the builder: the builder needs its scene at once, and the engine
  // must outlive them both.
  HeadlessEngine h;
  platform::UiLayer ui;
  engine::UiBuilder b{h.scene()};
};

// Counts pixels close to a colour (0..255 per channel).
int pixelsNear(const std::vector<uint8_t>& px, int r, int g, int bl, int tolerance) {
  int n = 0;
  // Steps over four bytes per pixel and ignores alpha.
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    if (std::abs(px[i] - r) <= tolerance && std::abs(px[i + 1] - g) <= tolerance &&
        std::abs(px[i + 2] - bl) <= tolerance) {
      ++n;
    }
  }
  return n;
}

// The widget showcase: every kind drawn, in the neon palette. With TORUSONIC_UI_SHOT set the
// picture is written there (a manual check of the look).
TEST_F(UiLayerOnScreen, ShowcaseDrawsEveryWidgetKind) {
  auto& canvas = b.canvas("PlatformCheck").gameObject();
  h.engine().uiTheme() = content::neonTheme();
  content::buildWidgetShowcase(h.scene(), canvas);
  h.frames(1);
  for (int i = 0; i < 3; ++i) frame();

  const auto& rects = ui.lastFrame().widgetRects;
  engine::UiEvents events(h.engine());
  for (const char* name : {"PlayButton", "AccelToggle", "GlowToggle", "VolumeSlider", "LevelSlider",
                           "LanguageDropdown", "NameField", "GlowPicker", "Track0"}) {
    auto* w = events.find<engine::Selectable>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(rects.count(w), 1u) << name << " was not drawn";
  }

  std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
  // Rows are packed without padding, which is the layout the buffer size assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // With a tolerance of 40 this accepts red up to 40, green from 189 and blue from 215, so
  // slightly blended edges count as well.
  EXPECT_GT(pixelsNear(px, 0, 229, 255, 40), 500);    // cyan outlines, fills and the progress bar
  EXPECT_GT(pixelsNear(px, 255, 46, 136, 40), 200);   // pink check box, ring and slider
  EXPECT_GT(pixelsNear(px, 236, 244, 255, 30), 500);  // light text
  if (const char* out = std::getenv("TORUSONIC_UI_SHOT")) {
    // The alpha left by blending is replaced with 255, so that the saved picture is opaque.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::string error;
    EXPECT_TRUE(platform::writePng(out, kW, kH, px, &error)) << error;

    // A second picture with keyboard focus on the play button and the language list open.
    ASSERT_TRUE(events.focus("PlayButton"));
    // No key has been pressed here, so the focus highlight is switched on by hand.
    engine::UiNavigator::of(h.engine()).highlightVisible = true;
    ASSERT_TRUE(events.click("LanguageDropdown"));
    frame();
    frame();
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    EXPECT_TRUE(platform::writePng(std::string(out) + ".open.png", kW, kH, px, &error)) << error;
  }
}

TEST_F(UiLayerOnScreen, MouseAndTouchClicksReachTheButton) {
  auto& canvas = b.canvas("Menu").gameObject();
  int clicks = 0;
  auto& play = b.button(canvas, "Play", "PLAY", engine::UiPlace::centered({300, 80}),
                        [&clicks] { ++clicks; });
  // Presses are matched against a drawn frame, so the button must be drawn before it can be hit.
  frame();
  const glm::vec2 c = centreOf(play);

  EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, c));
  EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, c));
  frame();
  EXPECT_EQ(clicks, 1);

  // Press on the button, release away from it: no click.
  mouse(SDL_MOUSEBUTTONDOWN, c);
  mouse(SDL_MOUSEMOTION, {20, 20});
  mouse(SDL_MOUSEBUTTONUP, {20, 20});
  frame();
  EXPECT_EQ(clicks, 1);

  EXPECT_TRUE(finger(SDL_FINGERDOWN, c));
  EXPECT_TRUE(finger(SDL_FINGERUP, c));
  frame();
  // A tap must add exactly one click. If the touch were also counted as a mouse press, the total
  // would be 3.
  EXPECT_EQ(clicks, 2);

  // Presses on empty screen are the game's.
  EXPECT_FALSE(mouse(SDL_MOUSEBUTTONDOWN, {10, 700}));
  EXPECT_FALSE(mouse(SDL_MOUSEBUTTONUP, {10, 700}));
}

TEST_F(UiLayerOnScreen, TheTopmostPanelTakesThePress) {
  auto& canvas = b.canvas("Menu").gameObject();
  int under = 0;
  auto& below =
      b.button(canvas, "Below", "x", engine::UiPlace::centered({300, 80}), [&under] { ++under; });
  // Added after the button and larger than it, the panel covers the button's centre. It has no
  // action of its own but must still take the press.
  b.panel(canvas, "Popup", engine::UiPlace::centered({500, 300}));
  frame();
  // A covered widget still has a rectangle in the last frame, so its centre can be found.
  const glm::vec2 c = centreOf(below);
  EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, c));
  EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, c));
  frame();
  EXPECT_EQ(under, 0);
}

TEST_F(UiLayerOnScreen, KeyboardNavigatesAndSubmits) {
  auto& canvas = b.canvas("Menu").gameObject();
  std::vector<std::string> pressed;
  // Offsets grow upwards, so First at +60 stands above Second at -60, and the down arrow leads
  // from one to the other.
  b.button(canvas, "First", "1", engine::UiPlace::centered({300, 60}, {0, 60}),
           [&] { pressed.push_back("First"); });
  b.button(canvas, "Second", "2", engine::UiPlace::centered({300, 60}, {0, -60}),
           [&] { pressed.push_back("Second"); });
  frame();
  EXPECT_TRUE(key(SDLK_DOWN));  // focus lands on the first widget
  EXPECT_TRUE(key(SDLK_DOWN));
  frame();
  EXPECT_EQ(engine::UiEvents(h.engine()).focusedName(), "Second");
  // Moving by keyboard also makes the focus highlight visible.
  EXPECT_TRUE(engine::UiNavigator::of(h.engine()).highlightVisible);
  EXPECT_TRUE(key(SDLK_RETURN));
  frame();
  EXPECT_EQ(pressed, std::vector<std::string>{"Second"});

  // A canvas without navigation leaves the arrows to the game.
  canvas.getComponent<engine::Canvas>()->navigation = false;
  frame();
  // Return was taken a moment ago; with navigation off, the arrow must come back as not taken.
  EXPECT_FALSE(key(SDLK_LEFT));
}

TEST_F(UiLayerOnScreen, DraggingASliderAndPickingFromADropdown) {
  auto& canvas = b.canvas("Menu").gameObject();
  auto& volume =
      b.slider(canvas, "Volume", engine::UiPlace::centered({400, 40}, {0, 200}), 0, 1, 0.2f);
  auto& language = b.dropdown(canvas, "Language", engine::UiPlace::centered({400, 60}, {0, 0}),
                              {"Español", "English"}, 0);
  frame();
  // at() throws when the slider was not drawn, which ends the test here.
  const platform::PxRect track = ui.lastFrame().widgetRects.at(&volume);
  const float y = (track.y0 + track.y1) * 0.5f;
  mouse(SDL_MOUSEBUTTONDOWN, {track.x0 + 10, y});
  // The value follows the pointer's share of the drawn width, so 75 % along a range of 0 to 1
  // gives 0.75 at any scale. The slack of 0.01 takes in the cut to whole pixels.
  mouse(SDL_MOUSEMOTION, {track.x0 + track.width() * 0.75f, y});
  mouse(SDL_MOUSEBUTTONUP, {track.x0 + track.width() * 0.75f, y});
  frame();
  EXPECT_NEAR(volume.value(), 0.75f, 0.01f);

  const glm::vec2 c = centreOf(language);
  mouse(SDL_MOUSEBUTTONDOWN, c);
  mouse(SDL_MOUSEBUTTONUP, c);
  frame();
  ASSERT_TRUE(language.expanded());
  frame();  // the open list is drawn now
  // The rows of the open list are found through the hits, by list and zero-based option, so option
  // 1 is "English". The pointer leads into the last frame's data, so the row's centre is worked
  // out before the next frame() replaces it.
  const platform::UiHit* second = nullptr;
  for (const auto& hit : ui.lastFrame().hits) {
    if (hit.list == &language && hit.option == 1) second = &hit;
  }
  ASSERT_NE(second, nullptr);
  const glm::vec2 row{(second->rect.x0 + second->rect.x1) * 0.5f,
                      (second->rect.y0 + second->rect.y1) * 0.5f};
  mouse(SDL_MOUSEBUTTONDOWN, row);
  mouse(SDL_MOUSEBUTTONUP, row);
  frame();
  EXPECT_FALSE(language.expanded());
  EXPECT_EQ(language.value(), 1);
  // The caption must change together with the value, or the closed list would go on showing the
  // old choice.
  EXPECT_EQ(language.captionText->text, "English");
}

TEST_F(UiLayerOnScreen, TypingGoesIntoTheEditedField) {
  auto& canvas = b.canvas("Menu").gameObject();
  auto& field = b.inputField(canvas, "Name", engine::UiPlace::centered({400, 60}), "name");
  std::vector<std::string> ends;
  field.onEndEdit.addListener([&ends](const std::string& s) { ends.push_back(s); });
  frame();
  const glm::vec2 c = centreOf(field);
  mouse(SDL_MOUSEBUTTONDOWN, c);
  mouse(SDL_MOUSEBUTTONUP, c);
  frame();
  ASSERT_TRUE(field.isEditing());
  frame();  // the text box takes the keyboard

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL's text buffer has a fixed size, so the copy is bounded. The text is UTF-8, in which Ñ and
  // ú take two bytes each: seven bytes and the terminator.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Ñandú");
  EXPECT_TRUE(ui.processEvent(text));
  // A key event carries no text, so this press must not add a letter; the field is still expected
  // to hold only the text sent above.
  EXPECT_TRUE(key(SDLK_a));  // keys belong to the field while it is edited
  frame();
  frame();
  EXPECT_EQ(field.text(), "Ñandú");
  EXPECT_TRUE(key(SDLK_RETURN));
  frame();
  frame();
  EXPECT_FALSE(field.isEditing());
  // One edit must end exactly once, with the final text.
  EXPECT_EQ(ends, std::vector<std::string>{"Ñandú"});
}

TEST_F(UiLayerOnScreen, DraggingInTheColourPickerChangesTheColour) {
  auto& canvas = b.canvas("Garage").gameObject();
  auto& picker =
      b.colorPicker(canvas, "Picker", engine::UiPlace::centered({360, 260}), {1, 0, 0, 1});
  int changes = 0;
  picker.onValueChanged.addListener([&changes](const glm::vec4&) { ++changes; });
  frame();
  const platform::PxRect r = ui.lastFrame().widgetRects.at(&picker);
  // Near the bottom left of the saturation-value square: dark and grey.
  const glm::vec2 p{r.x0 + 40.0f, r.y1 - 40.0f};
  // The pointer is moved there and a frame drawn before the press, so that the picker already sees
  // it hovering over the square.
  mouse(SDL_MOUSEMOTION, p);
  frame();
  mouse(SDL_MOUSEBUTTONDOWN, p);
  frame();
  frame();
  mouse(SDL_MOUSEBUTTONUP, p);
  frame();
  // The button is held for two frames, so more than one change may be reported.
  EXPECT_GE(changes, 1);
  // For a red hue the red channel equals the value in HSV, whatever the saturation. A result below
  // 0.5 therefore shows that the value fell to less than half.
  EXPECT_LT(picker.color().r, 0.5f);
  EXPECT_FLOAT_EQ(picker.color().a, 1.0f);
}

TEST_F(UiLayerOnScreen, MaterialGradientAndGroupAlphaColourImages) {
  auto& canvas = b.canvas("Hud").gameObject();
  // A loudness bar: its material blends _Color1 to _Color2 by _Val.
  auto& bar =
      b.image(canvas, "Bar", engine::UiPlace::at({0, 0}, {0, 0}, {200, 200}), glm::vec4(1.0f));
  bar.material = std::make_shared<engine::Material>("ui");
  bar.material->setColor("_Color1", {1, 0, 0, 1});
  bar.material->setColor("_Color2", {0, 0, 1, 1});
  bar.material->setFloat("_Val", 1.0f);
  // A faded-out panel draws nothing.
  auto& hidden =
      b.image(canvas, "Faded", engine::UiPlace::at({1, 0}, {0, 0}, {200, 200}), {0, 1, 0, 1});
  hidden.gameObject().addComponent<engine::CanvasGroup>().alpha = 0.0f;
  frame();
  // Both GL and these places count from the bottom left, so (100, 100) lies inside the bar, which
  // fills the 200 by 200 corner.
  const auto pixel = [](int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return glm::ivec3(p[0], p[1], p[2]);
  };
  // _Val at 1 gives _Color2 alone and at 0 gives _Color1 alone. Both ends are opaque primary
  // colours, so the comparison can be exact.
  EXPECT_EQ(pixel(100, 100), glm::ivec3(0, 0, 255));
  bar.material->setFloat("_Val", 0.0f);
  frame();
  EXPECT_EQ(pixel(100, 100), glm::ivec3(255, 0, 0));
  // This point is inside the faded image at the bottom right, which would give a green of 255 if
  // it were drawn. The clear colour has only about 5.
  const glm::ivec3 background = pixel(kW - 100, 100);
  EXPECT_LT(background.g, 40);
}

// A raised panel's sheen brightens its top in steps, each as bright as that many faint white
// layers blended one over another (within one step of 8-bit rounding), and leaves the lower part
// alone.
TEST_F(UiLayerOnScreen, PanelSheenMatchesStackedLayers) {
  auto& canvas = b.canvas("Hud").gameObject();
  auto& panel = b.image(canvas, "Panel", engine::UiPlace::at({0.5f, 0.5f}, {0, 0}, {400, 100}),
                        {0.2f, 0.2f, 0.2f, 1.0f});
  panel.cornerRadius = 16.0f;
  frame();
  std::vector<uint8_t> column(static_cast<size_t>(kH) * 4);
  glReadPixels(kW / 2, 0, 1, kH, GL_RGBA, GL_UNSIGNED_BYTE, column.data());
  // GL returns the bottom row first, so rows counted from the top are turned round. Each pixel
  // takes four bytes, of which the first is red.
  const auto red = [&](int rowFromTop) {
    return column[static_cast<size_t>(kH - 1 - rowFromTop) * 4];
  };
  // The background's red is about 5 and the panel's at least 51, so the first row that reaches 40
  // is the panel's top edge.
  int top = 0;
  while (top < kH && red(top) < 40) ++top;
  ASSERT_LT(top, kH - 100);
  // Layer i of six reaches 55 % of the height less a sixth per layer, at least the corner
  // radius (here 55, 46, 37, 28, 18 and 16 px); each has opacity 0.011.
  const auto stacked = [](int layers) {
    // The panel's 0.2 is 51 of 255, and an opacity of 0.011 rounds to 3 of 255. One layer gives 51
    // + 204 * 3 / 255 = 53.4, rounded to 53, and the second gives 55. Rounding after each layer
    // copies what blending into an 8-bit target does.
    int c = 51;
    for (int i = 0; i < layers; ++i) {
      c = static_cast<int>(std::lround(c + (255.0 - c) * 3.0 / 255.0));
    }
    return c;
  };
  struct Case {
    int depth;
    int layers;
  };
  // Each depth lies between two layer ends. At 23 px the layers ending at 16 and 18 are past and
  // those ending at 28, 37, 46 and 55 still cover it, so four are left. At 70 and 90 the panel
  // must show its plain colour.
  for (const Case c :
       {Case{8, 6}, Case{23, 4}, Case{32, 3}, Case{41, 2}, Case{50, 1}, Case{70, 0}, Case{90, 0}}) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth);
    EXPECT_NEAR(red(top + c.depth), stacked(c.layers), 1);
  }
}

// Flat shapes drawn with the shader that skips the texture read look exactly as with ImGui's own
// shader: the widget showcase (panels, text, rings, discs, sliders, an image) and a large disc
// over a panel, read back both ways.
TEST_F(UiLayerOnScreen, FlatShapesLookTheSameWithoutTheTextureRead) {
  auto& canvas = b.canvas("PlatformCheck").gameObject();
  h.engine().uiTheme() = content::neonTheme();
  content::buildWidgetShowcase(h.scene(), canvas);
  b.image(canvas, "Glow", engine::UiPlace::centered({500, 500}, {-400, -200}),
          {0.55f, 0.36f, 1.0f, 0.3f}, "circle");
  h.frames(1);
  // Draws the same scene with the chosen shader and returns a copy of the pixels, so that the two
  // pictures can be compared after both are drawn.
  const auto picture = [&](bool flat) {
    ui.useFlatColourShader(flat);
    for (int i = 0; i < 2; ++i) frame();
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  // Counts the callback commands in ImGui's last rendered frame. No draw data counts as none.
  const auto callbacks = [] {
    int n = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
      for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) n += cmd.UserCallback != nullptr;
    }
    return n;
  };
  const std::vector<uint8_t> textured = picture(false);
  EXPECT_EQ(callbacks(), 0);
  const std::vector<uint8_t> flat = picture(true);
  // Without this check two equal pictures would prove nothing, since the flat shader might never
  // have been used.
  EXPECT_GE(callbacks(), 2) << "no run was switched to the flat shader";
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i < flat.size(); ++i) {
    const int d = std::abs(flat[i] - textured[i]);
    // Every channel is compared, alpha included. The count serves only the failure message; the
    // worst difference decides.
    differing += d != 0;
    worst = std::max(worst, d);
  }
  EXPECT_EQ(worst, 0) << differing << " channel values differ";
  EXPECT_GT(pixelsNear(flat, 0, 229, 255, 40), 500);  // and something was drawn
}

// Uses no fixture, so it also runs where no GL window can be opened. After the refused init(),
// drawing and events must do nothing, and the press is left to the game.
TEST(UiLayerWithoutWindow, InitRefusesAndDrawDoesNothing) {
  HeadlessEngine h;
  platform::UiLayer ui;
  EXPECT_FALSE(ui.init(nullptr, nullptr, "", h.engine().log()));
  EXPECT_TRUE(h.logContains("no window or GL context"));
  ui.draw(h.engine());
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  EXPECT_FALSE(ui.processEvent(e));
  EXPECT_FALSE(ui.ready());
}

}  // namespace
