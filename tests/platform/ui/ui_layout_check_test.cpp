/*
 * Builds small canvases, draws them for real and checks which layout problems are reported as text
 * lines. Each case goes through problemsOf(), which clears away the canvas before, builds the new
 * one, runs an engine frame, draws it and hands the drawn frame to the checker. The checker reads
 * what the UI layer recorded while drawing, so nothing can be checked without a GL context, and
 * the tests are skipped where there is none.
 */
#include "platform/ui/ui_layout_check.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui_builder.h"
#include "gl_window.h"
#include "platform/ui/ui_layer.h"
#include "support/headless_engine.h"

namespace {

using engine::UiPlace;

// Window, engine screen size and GL viewport all use this one size, so boxes and drawn text share
// the same coordinates.
constexpr int kW = 1280;
constexpr int kH = 720;

class LayoutCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown() still runs, so shutdown() is
    // then called without an init() before it.
    if (!gl.ok()) GTEST_SKIP() << gl.reason();
    h.engine().input().setScreenSize({kW, kH});
    ASSERT_TRUE(ui.init(gl.window(), gl.context(), "", h.engine().log()));
  }
  void TearDown() override { ui.shutdown(); }

  // The problems of the frame that draws what build made.
  std::vector<std::string> problemsOf(const std::function<void(engine::GameObject&)>& build) {
    // Every canvas has the same name, so a leftover one would report lines under the same path. A
    // frame runs after the destroy, before the new canvas is made.
    if (last_ != nullptr) {
      h.scene().destroy(*last_);
      h.frames(1);
    }
    engine::GameObject& root = b.canvas("Check").gameObject();
    last_ = &root;
    build(root);
    h.frames(1);
    glViewport(0, 0, kW, kH);
    // Drawing has to come before the check, since lastFrame() is what this call recorded.
    ui.draw(h.engine());
    return platform::layoutProblems(ui.lastFrame());
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }

  ui_testing::GlWindow& gl = ui_testing::sharedGlWindow(kW, kH);
  testing_support::HeadlessEngine h;
  platform::UiLayer ui;
  // Built from h's scene, so it must stay declared after h.
  engine::UiBuilder b{h.scene()};
  engine::GameObject* last_ = nullptr;  // the canvas of the case before
};

// A null problem demands an empty report. Otherwise the given part has to appear somewhere in the
// report, and further lines are allowed.
TEST_F(LayoutCheck, NamesWhatDoesNotFitTouchesOrIsCovered) {
  const glm::vec4 shade{0.0f, 0.0f, 0.0f, 0.72f};
  const struct {
    const char* name;
    std::function<void(engine::UiBuilder&, engine::GameObject&)> build;
    const char* problem;  // a part of a line expected, or null for none
  } cases[] = {
      {"a label in its box",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         u.label(r, "Fine", "Add a file", UiPlace::centered({400, 60}), 28);
       },
       nullptr},
      {"a one-line label wider than its box",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         // With wrapping off the caption cannot break into a second line, so its width alone
         // decides.
         u.label(r, "Long", "Agregar archivo", UiPlace::centered({120, 60}), 28).wrap = false;
       },
       "Check/Long \"Agregar archivo\" does not fit: it needs "},
      {"wrapped lines taller than their box",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         // A box 40 high has room for one line of size 28 but not for two.
         u.label(r, "Tall", "one two three four five six", UiPlace::centered({90, 40}), 28);
       },
       "Check/Tall \"one two three four five six\" does not fit"},
      {"a button's long caption shrinks to fit",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         u.button(r, "Choose", "Agregar archivo", UiPlace::centered({200, 56}));
       },
       nullptr},
      {"a toggle's caption over its box",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         // The toggle gets no caption of its own; a separate label is laid over it instead,
         // starting too far left to clear the box.
         engine::Toggle& t = u.toggle(r, "Row", "", UiPlace::centered({600, 60}));
         u.label(t.gameObject(), "Name", "short", UiPlace::fill(52, 0, 0, 0), 24,
                 engine::TextAnchor::MiddleLeft);
       },
       "Check/Row/Name \"short\" touches the box of Check/Row"},
      {"a toggle's own caption clear of its box",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         u.toggle(r, "Row", "short", UiPlace::centered({600, 60}));
       },
       nullptr},
      {"a window's button drawn over a text behind it",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         // Price, window and button share one centre, and the later ones are drawn on top. The
         // line expected names the button, not the panel around it.
         u.label(r, "Price", "x2000", UiPlace::centered({200, 60}), 40);
         engine::GameObject& w = u.panel(r, "Window", UiPlace::centered({600, 300})).gameObject();
         u.button(w, "Ok", "OK", UiPlace::centered({260, 64}));
       },
       "Window/Ok covers Check/Price \"x2000\""},
      {"a window's text drawn over a text behind it",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         u.label(r, "Price", "x2000", UiPlace::centered({200, 60}), 40);
         engine::GameObject& w = u.panel(r, "Window", UiPlace::centered({600, 300})).gameObject();
         u.label(w, "Question", "Which one?", UiPlace::centered({400, 60}), 40);
       },
       "Check/Window/Question \"Which one?\" is drawn over Check/Price \"x2000\""},
      {"the same window over a shade",
       [shade](engine::UiBuilder& u, engine::GameObject& r) {
         u.label(r, "Price", "x2000", UiPlace::centered({200, 60}), 40);
         // The shade is drawn after Price and holds the window, so the text under it no longer
         // counts as visible content.
         engine::GameObject& s = u.image(r, "Shade", UiPlace::fill(), shade).gameObject();
         engine::GameObject& w = u.panel(s, "Window", UiPlace::centered({600, 300})).gameObject();
         u.label(w, "Question", "Which one?", UiPlace::centered({400, 60}), 40);
         // Moved down by 100, the button spans 68 to 132 below the centre, clear of the question's
         // 30 on either side.
         u.button(w, "Ok", "OK", UiPlace::centered({260, 64}, {0, -100}));
       },
       nullptr},
      {"a faint veil is no shade",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         u.label(r, "Price", "x2000", UiPlace::centered({200, 60}), 40);
         // At 0.2 opacity the text behind still shows through, so covering it is reported, unlike
         // under the 0.72 shade.
         engine::GameObject& s =
             u.image(r, "Veil", UiPlace::fill(), {0.0f, 0.0f, 0.0f, 0.2f}).gameObject();
         u.button(s, "Ok", "OK", UiPlace::centered({260, 64}));
       },
       "Veil/Ok covers Check/Price \"x2000\""},
      {"a list's row cut by its view, over a label below the view",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         // Rows at 10..60, 70..120 and 130..180 from the top of a view 150 tall: the third is
         // drawn down to 150 only, clear of the label at 155..195.
         engine::ScrollRect& list = u.scrollList(r, "List", UiPlace::at({0, 1}, {0, 0}, {400, 150}),
                                                 {380, 50}, {0, 10}, 1);
         for (int i = 0; i < 3; ++i) {
           // The rows bring no place of their own; the list lays them out from its 380 x 50 cells
           // and gap of 10.
           u.button(list.content->gameObject(), "Row" + std::to_string(i), "song", UiPlace{});
         }
         // Uncut, the third row would reach 180 and overlap this label by 25, so the case passes
         // only if the check uses the visible part of a row.
         u.label(r, "Below", "Scan songs in", UiPlace::at({0, 1}, {0, -155}, {400, 40}), 24);
       },
       nullptr},
      {"texts side by side",
       [](engine::UiBuilder& u, engine::GameObject& r) {
         // Measured from the right edge, this box spans 300 to 250 and the next one 250 to 40.
         // They share an edge, which must not count as overlapping.
         u.label(r, "Cube", "\xE2\x96\xA1", UiPlace::at({1, 1}, {-250, -30}, {50, 58}), 40);
         u.label(r, "Balance", "000001700", UiPlace::at({1, 1}, {-40, -30}, {210, 58}), 36,
                 engine::TextAnchor::MiddleRight);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // problemsOf() passes only the root, so the lambda adds the builder.
    const std::vector<std::string> problems =
        problemsOf([&](engine::GameObject& root) { c.build(b, root); });
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << joined(problems);
    } else {
      EXPECT_NE(joined(problems).find(c.problem), std::string::npos) << joined(problems);
    }
  }
}

}  // namespace
