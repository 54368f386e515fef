#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/ui_hits.h"

namespace engine {
class Engine;
class InputField;
}  // namespace engine

namespace platform {

// One pointer event in window coordinates (mouse or the first finger).
struct PointerEvent {
  enum class Kind { Down, Move, Up, Wheel, Cancel };
  Kind kind = Kind::Move;
  glm::vec2 position{0.0f};
  glm::vec2 wheel{0.0f};  // notches; y > 0 away from the user, x > 0 to the right
};

// Turns pointer events into widget actions against the hits of the frame just drawn: a press
// and release on the same widget is a click (clickWidget), a press on a slider drags its
// value, a drag that starts inside a scroll view scrolls it (and cancels the click), the wheel
// scrolls the view under the pointer, the widget pressed hears the press and its end, a press
// outside an open list closes it, a press away from an edited field ends the edit. Callbacks of the
// widgets run inside process().
class UiPointer {
 public:
  static constexpr float kDragThreshold = 8.0f;  // window units before a press becomes a drag

  void process(const std::vector<PointerEvent>& events, const UiFrameHits& frame,
               engine::Engine& engine);
  // A press that began on the UI is in progress (its moves and release belong to the UI).
  bool capturing() const { return capturing_; }
  // The widget held down, for the pressed look; only compared, never dereferenced outside
  // process().
  const engine::Selectable* pressed() const { return pressed_; }

 private:
  void down(glm::vec2 p, const UiFrameHits& frame, engine::Engine& engine);
  void move(glm::vec2 p, const UiFrameHits& frame);
  void up(glm::vec2 p, const UiFrameHits& frame);
  void wheel(glm::vec2 p, glm::vec2 notches, const UiFrameHits& frame);
  void dragSlider(glm::vec2 p, const UiFrameHits& frame);
  void reset();

  engine::Selectable* pressed_ = nullptr;
  engine::Selectable* held_ = nullptr;  // got pointerDown; its pointerUp comes with the release
  engine::ScrollRect* scroll_ = nullptr;
  engine::Dropdown* list_ = nullptr;
  int option_ = -1;
  glm::vec2 pressAt_{0.0f};
  glm::vec2 last_{0.0f};
  bool dragging_ = false;
  bool capturing_ = false;
};

}  // namespace platform
