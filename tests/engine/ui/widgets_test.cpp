/*
 * Drives the UI widgets through a headless engine: a test builds a widget with the shared builder,
 * calls its public methods, and checks the value held, the listeners called and the log.
 * ToggleGroups adds a maker of grouped toggles and a record of their notifications, while
 * SliderClamp runs one body over a table of ranges. Frames are stepped just where the outcome
 * depends on them, as when a toggle group settles at its start or destroyed objects leave. The
 * other checks follow the call at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/ui/ui_builder.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

class Widgets : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, and each of these three uses the one
  // above it, so the order must stay h, b, canvas.
  HeadlessEngine h;
  engine::UiBuilder b{h.scene()};
  engine::GameObject& canvas = b.canvas("Canvas").gameObject();
};

TEST_F(Widgets, ColorPickerNotifiesOnlyRealChanges) {
  auto& picker = b.colorPicker(canvas, "Picker", engine::UiPlace{}, {0.0f, 0.682f, 0.934f, 1.0f});
  std::vector<glm::vec4> seen;
  picker.onValueChanged.addListener([&seen](const glm::vec4& c) { seen.push_back(c); });

  picker.setColor({0.0f, 0.682f, 0.934f, 1.0f});  // the value it holds
  const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
  picker.setColor(red);
  picker.setColor(red);
  // The colour turns green without telling the listener, which is why seen still holds just red at
  // the end while color() reads green.
  picker.setColorWithoutNotify({0.0f, 1.0f, 0.0f, 1.0f});
  // One bad component refuses the whole colour, so green stays. NaN compares unequal to
  // everything, itself included, so a plain "differs from the held value" check would have let it
  // through as a change.
  picker.setColor({NAN, 0.0f, 0.0f, 1.0f});

  EXPECT_EQ(seen, std::vector<glm::vec4>{red});
  EXPECT_EQ(picker.color(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_TRUE(h.logContains("non-finite"));
}

class ToggleGroups : public Widgets {
 protected:
  // Builds one toggle per entry of initial, in that order, all in one new group. The listeners are
  // attached while the set-up is still going on, so the group's own corrections can land in log; a
  // test that checks log clears it first.
  std::vector<engine::Toggle*> makeGroup(bool allowSwitchOff, std::vector<bool> initial) {
    group = &b.toggleGroup(canvas, allowSwitchOff);
    std::vector<engine::Toggle*> out;
    for (size_t i = 0; i < initial.size(); ++i) {
      auto& t =
          b.toggle(canvas, "T" + std::to_string(i), "t", engine::UiPlace{}, initial[i], group);
      // The index is copied because the loop variable is gone when a listener runs later; a
      // reference to it would dangle.
      t.onValueChanged.addListener([this, i](bool on) { log.push_back({int(i), on}); });
      out.push_back(&t);
    }
    h.frames(1);  // the group settles when it starts
    return out;
  }
  // Reads the toggles in creation order, so the result lines up with the initial vector given to
  // makeGroup().
  static std::vector<bool> states(const std::vector<engine::Toggle*>& ts) {
    std::vector<bool> out;
    for (auto* t : ts) out.push_back(t->isOn());
    return out;
  }
  engine::ToggleGroup* group = nullptr;
  std::vector<std::pair<int, bool>> log;
};

TEST_F(ToggleGroups, FirstSwitchesOnWhenNoneIsAndSwitchingOffIsNotAllowed) {
  auto ts = makeGroup(false, {false, false, false});
  EXPECT_EQ(states(ts), (std::vector<bool>{true, false, false}));
}

TEST_F(ToggleGroups, SwitchingOneOnDuringSetUpSwitchesTheOthersOff) {
  // Toggles 1 and 2 both ask to be on, and the later one wins.
  auto ts = makeGroup(false, {false, true, true});
  EXPECT_EQ(states(ts), (std::vector<bool>{false, false, true}));
}

TEST_F(ToggleGroups, ClickingAnotherSwitchesTheOldOneOff) {
  auto ts = makeGroup(false, {true, false, false});
  log.clear();
  EXPECT_TRUE(ts[2]->click());
  EXPECT_EQ(states(ts), (std::vector<bool>{false, false, true}));
  // The order counts: the old toggle reports off before the new one reports on, so a listener that
  // acts on the second call has already heard of the first.
  EXPECT_EQ(log, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
}

TEST_F(ToggleGroups, TheOneOnCannotBeSwitchedOffUnlessAllowed) {
  auto strict = makeGroup(false, {true, false});
  log.clear();
  // A click and a direct set are both refused, and neither may notify, as nothing changed.
  strict[0]->click();
  strict[0]->setIsOn(false);
  EXPECT_EQ(states(strict), (std::vector<bool>{true, false}));
  EXPECT_TRUE(log.empty());
}

TEST_F(ToggleGroups, AllowSwitchOffLetsTheLastGo) {
  auto loose = makeGroup(true, {false, true});
  loose[1]->click();
  EXPECT_EQ(states(loose), (std::vector<bool>{false, false}));
  // Switches one on again, so that setAllTogglesOff() has something to switch off.
  loose[0]->setIsOn(true);
  group->setAllTogglesOff();
  EXPECT_FALSE(group->anyTogglesOn());
}

TEST_F(ToggleGroups, MembersThatGoAndComeKeepTheOrderAndTheOneOnRule) {
  auto ts = makeGroup(true, {false, false, false, false});
  // Rows of a list replaced in one frame: the old ones leave as they are destroyed.
  h.scene().destroy(ts[1]->gameObject());
  h.scene().destroy(ts[2]->gameObject());
  h.frames(1);
  // The group must drop its pointers to the destroyed rows and keep the others in the order they
  // joined.
  EXPECT_EQ(group->toggles(), (std::vector<engine::Toggle*>{ts[0], ts[3]}));
  auto& fresh = b.toggle(canvas, "T4", "t", engine::UiPlace{}, false, group);
  ts[3]->setGroup(nullptr);
  ts[3]->setGroup(group);  // back in, now after the newest
  EXPECT_EQ(group->toggles(), (std::vector<engine::Toggle*>{ts[0], &fresh, ts[3]}));
  ts[0]->setIsOn(true);
  // The newest member must still reach ts[0], which joined before the removals and stayed through
  // them.
  fresh.setIsOn(true);
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_EQ(group->activeToggles(), (std::vector<engine::Toggle*>{&fresh}));
}

TEST_F(Widgets, TogglesOutliveTheirGroup) {
  // The group sits on a node of its own, so it can be destroyed while the toggles, which hang from
  // the canvas, live on.
  auto& holder = b.node(canvas, "Modes", engine::UiPlace{});
  auto& g = b.toggleGroup(holder);
  auto& a = b.toggle(canvas, "A", "a", engine::UiPlace{}, true, &g);
  auto& c = b.toggle(canvas, "C", "c", engine::UiPlace{}, false, &g);
  h.scene().destroy(holder);
  h.frames(1);
  // The toggle's pointer must be cleared along with the group, or the clicks below would go
  // through a destroyed object.
  EXPECT_EQ(a.group, nullptr);
  c.click();
  a.click();  // no group any more: both may be off or on
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(c.isOn());
}

TEST_F(Widgets, ToggleWithoutGroupFlipsAndShowsItsGraphic) {
  auto& t = b.toggle(canvas, "Solo", "solo", engine::UiPlace{}, false);
  auto& check = b.image(t.gameObject(), "Check", engine::UiPlace{}, glm::vec4(1.0f));
  t.graphic = &check;
  int calls = 0;
  t.onValueChanged.addListener([&calls](bool) { ++calls; });
  t.click();
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(check.enabled());
  t.click();
  EXPECT_FALSE(t.isOn());
  EXPECT_FALSE(check.enabled());
  t.setIsOnWithoutNotify(true);
  // Two clicks, two calls: the silent set in between the last click and this check adds none.
  EXPECT_EQ(calls, 2);
}

// One row of the table: the range, whether values are whole, the value written and the value
// expected back. minValue may be greater than maxValue, which gives a reversed slider.
struct SliderCase {
  float minValue, maxValue;
  bool whole;
  float input, expected;
};

class SliderClamp : public Widgets, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderClamp, KeepsValuesInRange) {
  const auto& c = GetParam();
  // The slider starts at minValue, so the rows that expect another number also prove that the
  // write took effect.
  auto& s = b.slider(canvas, "S", engine::UiPlace{}, c.minValue, c.maxValue, c.minValue, c.whole);
  s.setValue(c.input);
  EXPECT_FLOAT_EQ(s.value(), c.expected);
}

// The row from 0.5 to 1.5 fixes how whole numbers and limits combine: 0.2 must end at 1, the one
// whole number in the range, while rounding to 0 and then clamping would give 0.5. In the reversed
// range from 10 to 0, the limits still hold: 12 becomes 10 and -1 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Values, SliderClamp,
    ::testing::Values(SliderCase{0, 1, false, 1.5f, 1.0f}, SliderCase{0, 1, false, -2.0f, 0.0f},
                      SliderCase{0, 1, false, 0.25f, 0.25f}, SliderCase{0, 10, true, 3.4f, 3.0f},
                      SliderCase{0, 10, true, 3.5f, 4.0f}, SliderCase{1, 5, true, 5.49f, 5.0f},
                      SliderCase{0.5f, 1.5f, true, 0.2f, 1.0f},
                      SliderCase{10, 0, false, 12.0f, 10.0f},
                      SliderCase{10, 0, false, -1.0f, 0.0f}));

TEST_F(Widgets, SliderNotifiesOnChangeAndIgnoresNaN) {
  auto& s = b.slider(canvas, "Intensity", engine::UiPlace{}, 0.0f, 5.0f, 2.3f);
  std::vector<float> seen;
  s.onValueChanged.addListener([&seen](float v) { seen.push_back(v); });
  s.setValue(2.3f);
  // Listeners get the clamped value and not the one asked for, so seen receives 5 and not 9.
  s.setValue(9.0f);
  s.setValue(7.0f);  // clamps to the 5 it already holds
  s.setValue(NAN);
  EXPECT_EQ(seen, std::vector<float>{5.0f});
  EXPECT_TRUE(h.logContains("NaN"));
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
  s.maxValue = 4.0f;  // a narrower range re-clamps what is read
  EXPECT_FLOAT_EQ(s.value(), 4.0f);
}

TEST_F(Widgets, SliderStepsWithTheKeyboard) {
  auto& s = b.slider(canvas, "Level", engine::UiPlace{}, 1.0f, 5.0f, 3.0f, true);
  // A whole-number slider moves by 1 a press, here 3, 4, 3, 2. The result tells the caller whether
  // the slider used the key.
  EXPECT_TRUE(s.moveWhileFocused(engine::NavDirection::Right));
  EXPECT_FLOAT_EQ(s.value(), 4.0f);
  EXPECT_TRUE(s.moveWhileFocused(engine::NavDirection::Left));
  EXPECT_TRUE(s.moveWhileFocused(engine::NavDirection::Left));
  EXPECT_FLOAT_EQ(s.value(), 2.0f);
  EXPECT_FALSE(s.moveWhileFocused(engine::NavDirection::Up));  // focus moves on instead
}

TEST_F(Widgets, DropdownStaysWithinItsOptions) {
  auto& d = b.dropdown(canvas, "Language", engine::UiPlace{}, {"Spanish", "English"}, 0);
  std::vector<int> seen;
  d.onValueChanged.addListener([&seen](int v) { seen.push_back(v); });
  // The rows run on one dropdown, so each starts from the value before it: 0 to 1, then 5 clamps
  // to the 1 already held, -3 clamps to 0, and 0 changes nothing. That leaves two notifications, 1
  // and 0.
  const struct { int input, expected; } cases[] = {{1, 1}, {5, 1}, {-3, 0}, {0, 0}};
  for (const auto& c : cases) {
    d.setValue(c.input);
    EXPECT_EQ(d.value(), c.expected) << c.input;
    EXPECT_EQ(d.captionText->text, d.options[size_t(c.expected)]);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  // choose() refuses an index past the end and logs it, where setValue() clamps.
  EXPECT_FALSE(d.choose(2));
  EXPECT_TRUE(h.logContains("no option 2"));
}

TEST_F(Widgets, DropdownWithoutOptions) {
  auto& d = b.dropdown(canvas, "Empty", engine::UiPlace{}, {}, 3);
  // The starting value 3 falls back to 0, yet no option 0 exists, so shownText() has to give an
  // empty text instead of reading the list.
  EXPECT_EQ(d.value(), 0);
  EXPECT_EQ(d.shownText(), "");
  d.show();
  EXPECT_FALSE(d.expanded());
}

TEST_F(Widgets, DropdownListWithTheKeyboard) {
  auto& d = b.dropdown(canvas, "Quality", engine::UiPlace{}, {"Low", "Mid", "High"}, 0);
  d.submit();
  ASSERT_TRUE(d.expanded());
  // Three presses over options 0 to 2 must leave the highlight on 2, neither past the end nor back
  // at the top.
  d.moveWhileFocused(engine::NavDirection::Down);
  d.moveWhileFocused(engine::NavDirection::Down);
  d.moveWhileFocused(engine::NavDirection::Down);
  EXPECT_EQ(d.highlighted(), 2);
  // submit() opens a closed list, and in an open one it takes the highlighted option and closes
  // it.
  d.submit();
  EXPECT_FALSE(d.expanded());
  EXPECT_EQ(d.value(), 2);
  d.show();
  EXPECT_TRUE(d.cancel());
  EXPECT_EQ(d.value(), 2);
}

TEST_F(Widgets, InputFieldLimitsCharactersAndEndsEditsOnce) {
  auto& f = b.inputField(canvas, "Name", engine::UiPlace{}, "name");
  f.characterLimit = 3;
  std::vector<std::string> ends;
  f.onEndEdit.addListener([&ends](const std::string& s) { ends.push_back(s); });
  ASSERT_TRUE(f.beginEdit());
  // The limit counts characters, not bytes. In UTF-8 an ñ takes two bytes, so the three characters
  // kept are five bytes long; a cut after three bytes would leave just "ña".
  f.setText("ñañaña");
  f.endEdit();
  // No edit is in progress by now, so this call must not notify again.
  f.endEdit();
  EXPECT_EQ(f.text(), "ñañ");
  EXPECT_EQ(ends, std::vector<std::string>{"ñañ"});
}

TEST_F(Widgets, ButtonIgnoresPressesWhileNotInteractable) {
  int clicks = 0;
  auto& button = b.button(canvas, "Buy", "Buy", engine::UiPlace{}, [&clicks] { ++clicks; });
  button.interactable = false;
  EXPECT_FALSE(button.press());
  button.interactable = true;
  canvas.getComponent<engine::Canvas>()->setEnabled(false);
  // The button's own flag is on again, so this refusal comes from the disabled canvas alone.
  EXPECT_FALSE(button.press());
  canvas.getComponent<engine::Canvas>()->setEnabled(true);
  EXPECT_TRUE(button.press());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, AFailingListenerIsLoggedAndTheOthersStillRun) {
  int later = 0;
  auto& button =
      b.button(canvas, "Exit", "Exit", engine::UiPlace{}, [] { throw std::runtime_error("boom"); });
  // Added after the listener that throws, so it would be skipped if the exception left the loop
  // over the listeners. The press still counts as done and returns true.
  button.onClick.addListener([&later] { ++later; });
  EXPECT_TRUE(button.press());
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(h.logContains("Button.onClick on \"Exit\" failed: boom"));
}

TEST_F(Widgets, ImageFillStaysWithinZeroAndOne) {
  auto& img = b.image(canvas, "Bar", engine::UiPlace{}, glm::vec4(1.0f));
  img.setFillAmount(1.7f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
  img.setFillAmount(-0.2f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);
  // A middle value makes the next check telling: after NaN the fill must be the old 0.5, not one
  // of the ends.
  img.setFillAmount(0.5f);
  img.setFillAmount(NAN);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.5f);
}

}  // namespace
