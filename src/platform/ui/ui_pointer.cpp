/*
 * Carries pointer gestures from press to release, acting on widgets through the hits and
 * rectangles of the frame passed in. process() first drops pointers to things that frame no longer
 * lists, then handles the events in order. down() stores what lies under the press in the members,
 * and move() and up() act on that stored state, so one gesture may span several process() calls. A
 * release or a cancel ends in reset(), and a new press begins with it.
 */
#include "platform/ui/ui_pointer.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_navigator.h"

namespace platform {

void UiPointer::reset() {
  // held_ is kept apart from pressed_ because a scroll drag clears pressed_, yet the widget that
  // got pointerDown() must still hear its pointerUp() here.
  if (held_ != nullptr) held_->pointerUp();
  held_ = nullptr;
  pressed_ = nullptr;
  scroll_ = nullptr;
  list_ = nullptr;
  option_ = -1;
  dragging_ = false;
  capturing_ = false;
}

void UiPointer::process(const std::vector<PointerEvent>& events, const UiFrameHits& frame,
                        engine::Engine& engine) {
  // What was held may have gone since the last frame.
  if (pressed_ != nullptr && !frame.knows(pressed_)) pressed_ = nullptr;
  // A held widget that was not drawn may be gone; it gets no up (what it holds is its own).
  if (held_ != nullptr && !frame.knows(held_)) held_ = nullptr;
  if (scroll_ != nullptr && frame.scrollScale.count(scroll_) == 0) scroll_ = nullptr;
  // option_ may stay behind; up() reads it only while list_ is set.
  if (list_ != nullptr && !frame.knows(list_)) list_ = nullptr;
  for (const PointerEvent& e : events) {
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        down(e.position, frame, engine);
        break;
      case PointerEvent::Kind::Move:
        move(e.position, frame);
        break;
      case PointerEvent::Kind::Up:
        up(e.position, frame);
        break;
      case PointerEvent::Kind::Wheel:
        wheel(e.position, e.wheel, frame);
        break;
      case PointerEvent::Kind::Cancel:
        reset();
        break;
    }
  }
}

void UiPointer::down(glm::vec2 p, const UiFrameHits& frame, engine::Engine& engine) {
  // A press that arrives without a release before it ends the old gesture first, so the old widget
  // is not left held.
  reset();
  pressAt_ = p;
  last_ = p;
  const UiHit* hit = frame.top(p);
  // A press anywhere ends an edit elsewhere.
  for (const auto& [w, rect] : frame.widgetRects) {
    auto* field = dynamic_cast<engine::InputField*>(const_cast<engine::Selectable*>(w));
    if (field != nullptr && field->isEditing() && (hit == nullptr || hit->widget != field)) {
      field->endEdit();
    }
  }
  // A press beside the UI leaves capturing_ false, so move() does nothing for the rest of that
  // gesture.
  if (hit == nullptr) return;
  capturing_ = true;
  if (hit->dismiss) {
    for (const auto& [w, rect] : frame.widgetRects) {
      if (auto* d = dynamic_cast<engine::Dropdown*>(const_cast<engine::Selectable*>(w))) d->hide();
    }
    // capturing_ is already true and no target is set, so the remainder of this gesture is
    // swallowed without a click or a scroll.
    return;
  }
  // The choice waits for the release: up() wants the same list and the same option again.
  if (hit->list != nullptr) {
    list_ = hit->list;
    option_ = hit->option;
    return;
  }
  scroll_ = hit->scroll;
  // A widget inside a scroll view sets both pointers; whether this is a click or a scroll is
  // settled by the distance moved.
  pressed_ = hit->widget;
  if (pressed_ != nullptr) {
    engine::UiNavigator& nav = engine::UiNavigator::of(engine);
    nav.focus(engine, pressed_);
    nav.highlightVisible = false;
    held_ = pressed_;
    held_->pointerDown();
    // A slider jumps to the press point at once; for other widgets the call does nothing.
    dragSlider(p, frame);
  }
}

void UiPointer::move(glm::vec2 p, const UiFrameHits& frame) {
  const glm::vec2 delta = p - last_;
  // Updated before the early returns, so passing the threshold does not replay the whole distance:
  // moves of 5 and then 4 units in a line start the drag at 9 and scroll by 4.
  last_ = p;
  if (!capturing_) return;
  // Tested before scrolling, so a slider inside a scroll view moves its value and not the view.
  if (pressed_ != nullptr && dynamic_cast<engine::Slider*>(pressed_) != nullptr) {
    dragSlider(p, frame);
    return;
  }
  if (scroll_ == nullptr) return;
  if (!dragging_) {
    if (glm::length(p - pressAt_) < kDragThreshold) return;
    dragging_ = true;
    pressed_ = nullptr;  // a drag is not a click
  }
  // Window units are divided by the view's scale: 10 units at scale 2 scroll by 5. A missing or
  // non-positive scale counts as 1, which avoids a division by zero.
  auto it = frame.scrollScale.find(scroll_);
  const float s = it != frame.scrollScale.end() && it->second > 0.0f ? it->second : 1.0f;
  // The content follows the finger: moving up shows what is below.
  scroll_->scrollBy({-delta.x / s, -delta.y / s});
}

void UiPointer::up(glm::vec2 p, const UiFrameHits& frame) {
  const UiHit* hit = frame.top(p);
  if (list_ != nullptr && hit != nullptr && hit->list == list_ && hit->option == option_) {
    list_->choose(option_);
  } else if (pressed_ != nullptr && !dragging_ && hit != nullptr && hit->widget == pressed_) {
    engine::clickWidget(*pressed_);
  }
  reset();
}

void UiPointer::wheel(glm::vec2 p, glm::vec2 notches, const UiFrameHits& frame) {
  const UiHit* hit = frame.top(p);
  // An open list takes the wheel before a scroll view does, and the return keeps both from moving
  // on one notch.
  if (hit != nullptr && hit->list != nullptr) {
    // A long open list moves by a row per notch (the drawing keeps it in range).
    hit->list->listOffset -= static_cast<int>(std::lround(notches.y));
    return;
  }
  if (hit == nullptr || hit->scroll == nullptr) return;
  engine::ScrollRect* s = hit->scroll;
  const float step = s->scrollSensitivity;
  // A horizontal strip also takes the usual vertical wheel.
  const float along = s->horizontal && !s->vertical ? -notches.y + notches.x : notches.x;
  // With a sensitivity of 20, one notch away from the user gives -20 vertically; in a
  // horizontal-only view it gives -20 along the strip as well.
  s->scrollBy({along * step, -notches.y * step});
}

void UiPointer::dragSlider(glm::vec2 p, const UiFrameHits& frame) {
  auto* slider = dynamic_cast<engine::Slider*>(pressed_);
  if (slider == nullptr) return;
  auto it = frame.widgetRects.find(slider);
  if (it == frame.widgetRects.end()) return;
  const PxRect& r = it->second;
  float t = 0.0f;
  // Window y grows downwards, hence y1 - p.y for BottomToTop. With x0 = 100, x1 = 300 and p.x =
  // 150, LeftToRight gives 0.25 and RightToLeft 0.75. The minimum size of 1 keeps a collapsed
  // slider from dividing by zero.
  switch (slider->direction) {
    case engine::SliderDirection::LeftToRight:
      t = (p.x - r.x0) / std::max(r.width(), 1.0f);
      break;
    case engine::SliderDirection::RightToLeft:
      t = (r.x1 - p.x) / std::max(r.width(), 1.0f);
      break;
    case engine::SliderDirection::BottomToTop:
      t = (r.y1 - p.y) / std::max(r.height(), 1.0f);
      break;
    case engine::SliderDirection::TopToBottom:
      t = (p.y - r.y0) / std::max(r.height(), 1.0f);
      break;
  }
  if (slider->isInteractable()) slider->setNormalizedValue(t);
}

}  // namespace platform
