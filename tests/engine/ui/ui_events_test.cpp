/*
 * Drives widgets by object name and by directional focus, and checks which handlers run. A call
 * looks a widget up, refuses it when it is hidden or locked, and otherwise lets it raise its own
 * event; a true result means the call was accepted, not that anything changed. Focus moves depend
 * on where widgets lie on screen, so the Navigation fixture sets out a known pattern of buttons.
 * Focus is kept by a navigator shared across the engine, and the fixture builds a new engine for
 * each test.
 */
#include "engine/ui/ui_events.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_tree.h"
#include "support/headless_engine.h"

namespace {

using engine::NavDirection;
using engine::UiPlace;
using testing_support::HeadlessEngine;

class Events : public ::testing::Test {
 protected:
  // Declaration order matters: b and ui are built from h, and canvas from b.
  HeadlessEngine h;
  engine::UiBuilder b{h.scene()};
  engine::GameObject& canvas = b.canvas("Canvas").gameObject();
  engine::UiEvents ui{h.engine()};
};

TEST_F(Events, ClickByNameReachesOnClick) {
  int clicks = 0;
  b.button(canvas, "PlayButton", "Play", UiPlace{}, [&clicks] { ++clicks; });
  EXPECT_TRUE(ui.click("PlayButton"));
  EXPECT_TRUE(ui.click("PlayButton"));
  EXPECT_EQ(clicks, 2);
}

TEST_F(Events, AHeldButtonHearsItsReleaseEvenOnceHidden) {
  int downs = 0;
  int ups = 0;
  auto& arrow = b.button(canvas, "ScrollRight", ">", UiPlace{});
  arrow.onPointerDown.addListener([&downs] { ++downs; });
  arrow.onPointerUp.addListener([&ups] { ++ups; });
  // The && accepts either return value; what counts is that no listener ran, which the final count
  // of one up confirms too.
  EXPECT_FALSE(ui.pointerUp("ScrollRight") && ups > 0);  // nothing held: no up
  EXPECT_TRUE(ui.pointerDown("ScrollRight"));
  arrow.gameObject().setActive(false);
  EXPECT_FALSE(ui.pointerDown("ScrollRight"));  // hidden: no new press
  // The press is remembered, so the release reaches the button although it is now inactive. Code
  // that acts while a button is held relies on hearing that end.
  EXPECT_TRUE(ui.pointerUp("ScrollRight"));
  EXPECT_TRUE(ui.pointerUp("ScrollRight"));  // a second up is not heard
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

// Each button is out of reach for a different reason, and all share one counter, so a single stray
// click fails the test. The log tells a refused widget from a missing one.
TEST_F(Events, WidgetsAUserCannotReachRefuseTheCall) {
  int clicks = 0;
  auto& hidden = b.button(canvas, "Hidden", "x", UiPlace{}, [&clicks] { ++clicks; });
  hidden.gameObject().setActive(false);
  auto& locked = b.button(canvas, "Locked", "x", UiPlace{}, [&clicks] { ++clicks; });
  locked.interactable = false;
  auto& screen = b.screen(canvas, "Garage");
  b.button(screen.gameObject(), "Select", "x", UiPlace{}, [&clicks] { ++clicks; });
  screen.setEnabled(false);

  EXPECT_FALSE(ui.click("Hidden"));
  EXPECT_FALSE(ui.click("Locked"));
  EXPECT_FALSE(ui.click("Select"));
  EXPECT_FALSE(ui.click("Nobody"));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(h.logContains("widget \"Locked\" is hidden or not interactable"));
  EXPECT_TRUE(h.logContains("nothing clickable named \"Nobody\""));
}

TEST_F(Events, TheShownWidgetWinsOverAHiddenNamesake) {
  int hiddenClicks = 0;
  int shownClicks = 0;
  // The hidden one is created first, so a lookup stopping at the first matching name would pick it
  // and fail.
  auto& first = b.button(canvas, "Back", "x", UiPlace{}, [&hiddenClicks] { ++hiddenClicks; });
  first.gameObject().setActive(false);
  b.button(canvas, "Back", "x", UiPlace{}, [&shownClicks] { ++shownClicks; });
  EXPECT_TRUE(ui.click("Back"));
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_EQ(shownClicks, 1);
}

// Events are collected in order across widgets. Setting a value already held returns true but
// raises nothing, an index past the two options or the wrong kind of widget returns false, and
// text input raises change, then end of edit. Nine calls thus leave six entries.
TEST_F(Events, ValueWidgetsGoThroughTheirHandlers) {
  std::vector<std::string> seen;
  auto& t = b.toggle(canvas, "Acel", "Accelerometer", UiPlace{}, false);
  t.onValueChanged.addListener([&seen](bool on) { seen.push_back(on ? "acel on" : "acel off"); });
  auto& s = b.slider(canvas, "Intensity", UiPlace{}, 0, 5, 2.3f);
  s.onValueChanged.addListener(
      [&seen](float v) { seen.push_back("slider " + std::to_string(int(v))); });
  auto& d = b.dropdown(canvas, "Language", UiPlace{}, {"Spanish", "English"}, 0);
  d.onValueChanged.addListener([&seen](int v) { seen.push_back("language " + std::to_string(v)); });
  auto& f = b.inputField(canvas, "Name", UiPlace{}, "");
  f.onValueChanged.addListener([&seen](const std::string& v) { seen.push_back("typed " + v); });
  f.onEndEdit.addListener([&seen](const std::string& v) { seen.push_back("end " + v); });
  auto& p = b.colorPicker(canvas, "Picker", UiPlace{}, glm::vec4(1.0f));
  p.onValueChanged.addListener([&seen](const glm::vec4&) { seen.push_back("colour"); });

  EXPECT_TRUE(ui.setToggle("Acel", true));
  EXPECT_TRUE(ui.setToggle("Acel", true));  // already on: nothing to do
  EXPECT_TRUE(ui.setSlider("Intensity", 4.0f));
  EXPECT_TRUE(ui.setDropdown("Language", 1));
  EXPECT_FALSE(ui.setDropdown("Language", 7));
  EXPECT_TRUE(ui.setInputText("Name", "Ana"));
  EXPECT_TRUE(ui.setColor("Picker", {0, 0, 1, 1}));
  EXPECT_TRUE(ui.setColor("Picker", {0, 0, 1, 1}));
  EXPECT_FALSE(ui.setSlider("Language", 1.0f));  // not a slider

  EXPECT_EQ(seen, (std::vector<std::string>{"acel on", "slider 4", "language 1", "typed Ana",
                                            "end Ana", "colour"}));
}

TEST_F(Events, ClickOpensADropdownAndTogglesFlip) {
  auto& d = b.dropdown(canvas, "Language", UiPlace{}, {"Spanish", "English"}, 0);
  auto& t = b.toggle(canvas, "Glow", "Glow", UiPlace{}, true);
  EXPECT_TRUE(ui.click("Language"));
  EXPECT_TRUE(d.expanded());
  EXPECT_TRUE(ui.click("Glow"));
  EXPECT_FALSE(t.isOn());
}

// A button answers with its caption. labelText keeps the markup, visibleLabelText strips it, and
// an unknown name gives an empty optional, not an empty string.
TEST_F(Events, ReadsLabelsByName) {
  b.label(canvas, "DefaultFolder", "Scan songs in:\n./", UiPlace{});
  b.button(canvas, "Buy", "<b>□ 500</b>", UiPlace{});
  EXPECT_EQ(ui.labelText("DefaultFolder"), "Scan songs in:\n./");
  EXPECT_EQ(ui.labelText("Buy"), "<b>□ 500</b>");
  EXPECT_EQ(ui.visibleLabelText("Buy"), "□ 500");
  EXPECT_EQ(ui.labelText("Missing"), std::nullopt);
  EXPECT_TRUE(ui.isShown("Buy"));
  EXPECT_TRUE(ui.isInteractable("Buy"));
  EXPECT_FALSE(ui.isShown("Missing"));
}

// This canvas lives in the persistent scene, not in h.scene(), so the lookup has to cover both.
TEST_F(Events, FindsWidgetsAmongTheKeptObjects) {
  engine::UiBuilder kept(h.engine().persistentScene());
  auto& overlay = kept.canvas("Overlay", 100);
  int clicks = 0;
  kept.button(overlay.gameObject(), "Skip", "Skip", UiPlace{}, [&clicks] { ++clicks; });
  EXPECT_TRUE(ui.click("Skip"));
  EXPECT_EQ(clicks, 1);
}

class Navigation : public Events {
 protected:
  // A column of three buttons with a fourth to the right of the middle one.
  void SetUp() override {
    // Offsets from the centre put Col0 at y 100, Col1 at 0 and Col2 at -100. The index is captured
    // by value, so pressed names the button that ran.
    for (int i = 0; i < 3; ++i) {
      auto& btn = b.button(canvas, "Col" + std::to_string(i), "c",
                           UiPlace::centered({300, 60}, {0, 100.0f - 100.0f * float(i)}),
                           [this, i] { pressed = i; });
      column.push_back(&btn);
    }
    b.button(canvas, "Side", "s", UiPlace::centered({200, 60}, {300, 0}));
  }
  std::vector<engine::Button*> column;
  int pressed = -1;
};

TEST_F(Navigation, MovesToTheNearestWidgetInTheDirection) {
  // The steps share one focus, each starting where the last ended, so their order matters. Where
  // nothing lies that way, focus stays put. Down from Col0 prefers Col1 straight below to Side,
  // which is on the same level but 300 across.
  const struct {
    NavDirection move;
    const char* focused;
  } steps[] = {
      {NavDirection::Down, "Col0"},  // no focus yet: the first in reading order
      {NavDirection::Down, "Col1"}, {NavDirection::Right, "Side"}, {NavDirection::Right, "Side"},
      {NavDirection::Up, "Col0"},   {NavDirection::Down, "Col1"},  {NavDirection::Down, "Col2"},
      {NavDirection::Down, "Col2"}, {NavDirection::Left, "Col2"},
  };
  for (const auto& s : steps) {
    ui.moveFocus(s.move);
    EXPECT_EQ(ui.focusedName(), s.focused);
  }
}

// Reading order goes by rows from the top, left to right, not by creation: Side is built last but
// precedes Col2. Passing true walks backwards, here wrapping from Col0 to the end.
TEST_F(Navigation, TabFollowsReadingOrderAndWraps) {
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    ui.focusNext();
    order.push_back(ui.focusedName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Col0", "Col1", "Side", "Col2", "Col0"}));
  ui.focusNext(true);
  EXPECT_EQ(ui.focusedName(), "Col2");
}

TEST_F(Navigation, ExplicitNeighboursWin) {
  // By position Col1 would be next, so reaching Col2 shows that the link overrides the search.
  column[0]->selectOnDown = column[2];
  ASSERT_TRUE(ui.focus("Col0"));
  ui.moveFocus(NavDirection::Down);
  EXPECT_EQ(ui.focusedName(), "Col2");
}

TEST_F(Navigation, SubmitPressesTheFocusedButton) {
  ASSERT_TRUE(ui.focus("Col1"));
  EXPECT_TRUE(ui.submit());
  EXPECT_EQ(pressed, 1);
}

TEST_F(Navigation, SkipsWidgetsThatCannotTakeFocus) {
  column[1]->interactable = false;
  auto* menuCanvas = canvas.getComponent<engine::Canvas>();
  ASSERT_TRUE(ui.focus("Col0"));
  ui.moveFocus(NavDirection::Down);
  EXPECT_EQ(ui.focusedName(), "Col2");
  // A hidden focus is no focus; a canvas without navigation offers nothing.
  column[2]->gameObject().setActive(false);
  EXPECT_EQ(ui.focusedName(), "");
  // Col0 and Side are still shown, so the refusal to move comes from this switch.
  menuCanvas->navigation = false;
  EXPECT_FALSE(ui.moveFocus(NavDirection::Down));
  EXPECT_FALSE(ui.submit());
}

// Right is spent on the value, here a step of 0.1 on a range of 0 to 1, so focus leaves the slider
// vertically.
TEST_F(Navigation, SlidersUseLeftAndRight) {
  auto& s = b.slider(canvas, "Volume", UiPlace::centered({300, 30}, {0, -250}), 0, 1, 0.5f);
  ASSERT_TRUE(ui.focus("Volume"));
  ui.moveFocus(NavDirection::Right);
  EXPECT_FLOAT_EQ(s.value(), 0.6f);
  EXPECT_EQ(ui.focusedName(), "Volume");
  ui.moveFocus(NavDirection::Up);
  EXPECT_EQ(ui.focusedName(), "Col2");
}

TEST_F(Events, FocusScrollsAListToShowTheRow) {
  auto& list = b.scrollList(canvas, "Tracks", UiPlace::centered({400, 200}), {380, 50}, {0, 10}, 1);
  for (int i = 0; i < 8; ++i) {
    b.button(list.content->gameObject(), "Track" + std::to_string(i), "t", UiPlace{});
  }
  // Eight rows make 10 + 400 + 70 + 10 = 490 units in a view of 200, an overflow of 290. Focus
  // scrolls no further than needed: Track0 already shows at position 1, and Track7 stops at 10 /
  // 290, about 0.034.
  ASSERT_TRUE(ui.focus("Track0"));
  EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 1.0f);
  // Rows outside the view can still take focus, and the list follows them.
  for (int i = 0; i < 7; ++i) ui.moveFocus(NavDirection::Down);
  EXPECT_EQ(ui.focusedName(), "Track7");
  // The row's bottom meets the viewport's: only the list's padding stays hidden.
  const auto view = engine::UiTree::nodeOf(list.gameObject(), {1280, 720})->rect;
  const auto row = engine::UiTree::nodeOf(*h.scene().find("Track7"), {1280, 720})->rect;
  EXPECT_NEAR(row.y, view.y, 1e-3f);
  EXPECT_NEAR(list.verticalNormalizedPosition(), 10.0f / list.overflow().y, 1e-5f);
  ui.moveFocus(NavDirection::Up);
  EXPECT_GT(list.verticalNormalizedPosition(), 0.0f);
}

// Two UiEvents on one engine hand out the same navigator, so focus set through one is seen by the
// other.
TEST_F(Events, OneNavigatorPerEngine) {
  EXPECT_EQ(&ui.navigator(), &engine::UiNavigator::of(h.engine()));
  EXPECT_EQ(&ui.navigator(), &engine::UiEvents(h.engine()).navigator());
}

}  // namespace
