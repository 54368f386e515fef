/*
 * Tests the pointer logic without a window or any drawing: each test writes by hand the hit list a
 * drawn frame would have left, sends pointer events and checks the widgets. Every send() runs its
 * events in order against the frame as it stands at that moment, while the pointer remembers the
 * press between calls. A test can therefore change the frame in the middle of a press.
 */
#include "platform/ui/ui_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_tree.h"
#include "support/headless_engine.h"

namespace {

using platform::PointerEvent;
using platform::PxRect;
using platform::UiHit;
using Kind = PointerEvent::Kind;

class Pointer : public ::testing::Test {
 protected:
  // A hit covering r for a widget (and the scroll view it sits in).
  void hit(PxRect r, engine::Selectable* w, engine::ScrollRect* scroll = nullptr) {
    // Later entries lie above earlier ones, so the order of the calls decides which widget gets a
    // press. An entry without a widget only blocks and gets no rectangle of its own.
    UiHit entry;
    entry.rect = r;
    entry.widget = w;
    entry.scroll = scroll;
    frame.hits.push_back(entry);
    if (w != nullptr) frame.widgetRects[w] = r;
  }
  void send(std::vector<PointerEvent> events) { pointer.process(events, frame, h.engine()); }
  static PointerEvent at(Kind k, float x, float y) { return {k, {x, y}, {0, 0}}; }

  testing_support::HeadlessEngine h;
  // The order of these members matters: the builder needs the engine's scene, and the canvas needs
  // the builder.
  engine::UiBuilder b{h.scene()};
  engine::GameObject& canvas = b.canvas("Canvas").gameObject();
  platform::UiFrameHits frame;
  platform::UiPointer pointer;
};

TEST_F(Pointer, PressAndReleaseOnTheSameWidgetClicks) {
  int clicks = 0;
  auto& ok = b.button(canvas, "Ok", "OK", engine::UiPlace{}, [&clicks] { ++clicks; });
  auto& other = b.button(canvas, "Other", "x", engine::UiPlace{});
  hit({0, 0, 100, 50}, &ok);
  hit({0, 100, 100, 150}, &other);

  send({at(Kind::Down, 10, 10)});
  EXPECT_TRUE(pointer.capturing());
  EXPECT_EQ(pointer.pressed(), &ok);
  send({at(Kind::Up, 20, 20)});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(pointer.capturing());
  // A click also moves the keyboard focus to the widget.
  EXPECT_EQ(engine::UiNavigator::of(h.engine()).focused(h.engine()), &ok);

  // The press begins on one button and ends over the other, so it must not count as a click on the
  // first.
  send({at(Kind::Down, 10, 10), at(Kind::Move, 10, 120), at(Kind::Up, 10, 120)});
  EXPECT_EQ(clicks, 1);
  send({at(Kind::Down, 300, 300), at(Kind::Up, 300, 300)});  // nothing there
  EXPECT_FALSE(pointer.capturing());
}

TEST_F(Pointer, APressIsHeardUntilItEndsWhereverItEnds) {
  std::vector<std::string> heard;
  auto& arrow =
      b.button(canvas, "Arrow", ">", engine::UiPlace{}, [&heard] { heard.push_back("click"); });
  arrow.onPointerDown.addListener([&heard] { heard.push_back("down"); });
  arrow.onPointerUp.addListener([&heard] { heard.push_back("up"); });
  hit({0, 0, 100, 50}, &arrow);

  send({at(Kind::Down, 10, 10)});
  // A move inside the button neither repeats the press nor ends it.
  send({at(Kind::Move, 12, 12)});
  EXPECT_EQ(heard, (std::vector<std::string>{"down"}));
  send({at(Kind::Up, 10, 10)});
  // The click is reported before the release, and listeners may rely on that order.
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "click", "up"}));
  // Released away from it: no click, but the press still ends.
  heard.clear();
  send({at(Kind::Down, 10, 10), at(Kind::Move, 10, 300), at(Kind::Up, 10, 300)});
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
  heard.clear();
  // The cancel comes at the button's own corner, yet it ends the press without a click.
  send({at(Kind::Down, 10, 10), at(Kind::Cancel, 0, 0)});
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Pointer, AWidgetThatWentAwayIsNotClicked) {
  int clicks = 0;
  auto& ok = b.button(canvas, "Ok", "OK", engine::UiPlace{}, [&clicks] { ++clicks; });
  hit({0, 0, 100, 50}, &ok);
  send({at(Kind::Down, 10, 10)});
  // Clears the hits and the rectangles, so the release must be judged by the present frame and not
  // by the press remembered from the last one.
  frame = {};  // the next frame drew no such button
  send({at(Kind::Up, 10, 10)});
  EXPECT_EQ(clicks, 0);
}

TEST_F(Pointer, BlockingGraphicsSwallowThePress) {
  hit({0, 0, 400, 400}, nullptr);
  send({at(Kind::Down, 10, 10)});
  // The press is held although no widget was pressed, which keeps it from reaching the game.
  EXPECT_TRUE(pointer.capturing());
  EXPECT_EQ(pointer.pressed(), nullptr);
}

TEST_F(Pointer, DraggingInAScrollViewScrollsInsteadOfClicking) {
  auto& list =
      b.scrollList(canvas, "List", engine::UiPlace::centered({120, 200}), {100, 50}, {0, 0}, 1);
  int clicks = 0;
  engine::Button* first = nullptr;
  for (int i = 0; i < 12; ++i) {
    auto& row = b.button(list.content->gameObject(), "Row" + std::to_string(i), "r",
                         engine::UiPlace{}, [&clicks] { ++clicks; });
    if (i == 0) first = &row;
  }
  ASSERT_TRUE(engine::UiTree::nodeOf(first->gameObject(), {1280, 720}));  // lays the list out
  const float overflow = list.overflow().y;  // 12 rows of 50 and padding, in a 200 view
  // Twelve rows of 50 make 600, and the padding adds 20.
  ASSERT_FLOAT_EQ(overflow, 620.0f - 200.0f);
  frame.scrollScale[&list] = 2.0f;  // window units per reference unit
  // The hit names both the row and its scroll view, so the same press can end as a click or turn
  // into a drag.
  hit({0, 0, 200, 400}, first, &list);

  send({at(Kind::Down, 50, 300), at(Kind::Move, 50, 296)});  // under the threshold
  // Position 1 is the top of the list; a move of 4 units must leave it there.
  EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 1.0f);
  // Scrolling counts from 296, the last point under the threshold, and not from the press at 300.
  // 156 / 2 = 78 reference units out of 420 is 0.186, which leaves the position at about 0.814.
  send({at(Kind::Move, 50, 140), at(Kind::Up, 50, 140)});  // 160 window units up in all
  EXPECT_EQ(clicks, 0);
  // The content followed the finger: 156 units past the threshold are 78 reference units.
  EXPECT_NEAR(list.verticalNormalizedPosition(), 1.0f - 78.0f / overflow, 1e-4f);

  send({{Kind::Wheel, {50, 100}, {0, -1}}});  // one notch towards the user shows more below
  EXPECT_NEAR(list.verticalNormalizedPosition(), 1.0f - (78.0f + list.scrollSensitivity) / overflow,
              1e-4f);
}

TEST_F(Pointer, SlidersFollowThePointerAlongTheirTrack) {
  auto& s = b.slider(canvas, "Volume", engine::UiPlace{}, 0, 1, 0.5f);
  hit({0, 0, 200, 20}, &s);
  std::vector<float> seen;
  s.onValueChanged.addListener([&seen](float v) { seen.push_back(v); });
  // The press alone already sets the value: 50 of 200 is 0.25.
  send({at(Kind::Down, 50, 10)});
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  send({at(Kind::Move, 150, 30)});  // off the track vertically still drags
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  // Far past the end the value stops at 1, and the release at the same spot reports no further
  // change.
  send({at(Kind::Move, 900, 10), at(Kind::Up, 900, 10)});
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(Pointer, OpenListsPickOrClose) {
  auto& d = b.dropdown(canvas, "Language", engine::UiPlace{}, {"Spanish", "English"}, 0);
  d.show();
  // The backdrop fills the screen beneath the rows, so a press that misses them lands on it and
  // closes the list.
  UiHit backdrop;
  backdrop.rect = {0, 0, 1280, 720};
  backdrop.dismiss = true;
  hit({0, 0, 200, 50}, &d);
  frame.hits.push_back(backdrop);
  UiHit row;
  row.rect = {0, 100, 200, 150};
  row.widget = &d;
  row.list = &d;
  row.option = 1;
  frame.hits.push_back(row);

  send({at(Kind::Down, 10, 120), at(Kind::Up, 10, 120)});
  EXPECT_EQ(d.value(), 1);
  EXPECT_FALSE(d.expanded());

  d.show();
  send({{Kind::Wheel, {10, 120}, {0, -2}}});  // over the list: two rows further down
  EXPECT_EQ(d.listOffset, 2);
  // Only the backdrop lies here, so the list closes and the choice stays as it was.
  send({at(Kind::Down, 600, 600), at(Kind::Up, 600, 600)});
  EXPECT_FALSE(d.expanded());
  EXPECT_EQ(d.value(), 1);
}

TEST_F(Pointer, APressElsewhereEndsAnEdit) {
  auto& f = b.inputField(canvas, "Name", engine::UiPlace{}, "name");
  std::vector<std::string> ends;
  f.onEndEdit.addListener([&ends](const std::string& s) { ends.push_back(s); });
  hit({0, 0, 200, 50}, &f);
  send({at(Kind::Down, 10, 10), at(Kind::Up, 10, 10)});
  ASSERT_TRUE(f.isEditing());
  send({at(Kind::Down, 10, 10)});  // inside the field: still editing
  EXPECT_TRUE(f.isEditing());
  // The press outside is enough to end the edit; no release follows it.
  send({at(Kind::Up, 10, 10), at(Kind::Down, 500, 500)});
  EXPECT_FALSE(f.isEditing());
  // Nothing was typed, so the listener is called once with an empty text.
  EXPECT_EQ(ends, std::vector<std::string>{""});
}

}  // namespace
