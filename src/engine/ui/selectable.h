#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Graphic;

// Tints of a widget's graphic by state, multiplied with the graphic's own colour.
struct ColorBlock {
  glm::vec4 normal{1.0f};
  glm::vec4 highlighted{1.15f, 1.15f, 1.15f, 1.0f};
  glm::vec4 pressed{0.75f, 0.75f, 0.8f, 1.0f};
  glm::vec4 disabled{0.55f, 0.55f, 0.6f, 0.5f};
};

// Base of every widget the user operates. Real pointer input, keyboard or gamepad focus and
// UiEvents all end in the same public methods of the widgets.
class Selectable : public Component {
 public:
  bool interactable = true;
  // Whether keyboard and gamepad focus can land here.
  bool navigable = true;
  // The graphic tinted by state; the widget's own drawing when null.
  Graphic* targetGraphic = nullptr;
  ColorBlock colors;
  // Explicit focus neighbours; null = the nearest widget in that direction.
  Selectable* selectOnUp = nullptr;
  Selectable* selectOnDown = nullptr;
  Selectable* selectOnLeft = nullptr;
  Selectable* selectOnRight = nullptr;

  // Interactable, enabled, shown under an enabled canvas, and no CanvasGroup above locks it.
  bool isInteractable() const;
  // Enter or the gamepad's confirm button while this widget has focus.
  virtual void submit() {}
  // A focus move while this widget has focus; true when the widget used it (a slider steps).
  virtual bool moveWhileFocused(NavDirection /*direction*/) { return false; }
  // Escape or the gamepad's back button while focused; true when used (closes a list).
  virtual bool cancel() { return false; }
  // A pointer pressed this widget, and later that same press ended (released anywhere, dragged
  // away into a scroll or cancelled). Each down is followed by exactly one up while the widget
  // lives. For controls that act while held.
  virtual void pointerDown() {}
  virtual void pointerUp() {}

 protected:
  // Runs one listener call; a failure is logged with this widget and the hook name.
  void guarded(const char* hook, const std::function<void()>& call);
  template <class... Args>
  void notify(const UiEvent<Args...>& event, const char* hook, Args... args) {
    event.invokeWith([this, hook](auto&& call) { guarded(hook, call); }, args...);
  }
  // A warning in the engine's log naming this widget.
  void warn(const std::string& what) const;
};

}  // namespace engine
