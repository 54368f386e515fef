#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Engine;
class Selectable;
class UiNavigator;

// What a click (or tap) does to a widget: a button presses, a toggle flips, a drop-down opens or
// closes, an input field starts editing; sliders and colour pickers take drags instead. False
// when the widget cannot be operated now.
bool clickWidget(Selectable& widget);

// Operates widgets by their object's name, for the platform's scripted input and for tests.
// Every call ends in the widget's own handler, exactly as a pointer or the keyboard would, and
// only reaches widgets a user could operate now (shown and interactable). A failed call logs
// one line saying why and returns false. Names are looked up in the active scene first, then
// among the kept objects.
class UiEvents {
 public:
  explicit UiEvents(Engine& engine) : engine_(&engine) {}

  // The first live object with the name that has a T (shown ones first); null when none.
  template <class T>
  T* find(std::string_view name) const {
    return static_cast<T*>(findIn(name, [](const GameObject& o) -> void* {
      return static_cast<void*>(o.getComponent<T>());
    }));
  }

  // A button's press, a toggle's click, opening/closing a drop-down, starting an edit.
  bool click(std::string_view name);
  bool setToggle(std::string_view name, bool on);
  bool setSlider(std::string_view name, float value);
  // Picks an option as the open list would; an index out of range is refused.
  bool setDropdown(std::string_view name, int index);
  // Types the text into the field and ends the edit (onValueChanged, then onEndEdit).
  bool setInputText(std::string_view name, const std::string& text);
  bool setColor(std::string_view name, const glm::vec4& color);
  bool scrollTo(std::string_view name, glm::vec2 normalizedPosition);
  // A pointer held down on the widget, and its release (the release reaches the widget even
  // when it is no longer shown, as a real pointer's does).
  bool pointerDown(std::string_view name);
  bool pointerUp(std::string_view name);

  // The text of the label with this name, or of the first label under the object (a button's
  // caption), markup included; empty when there is none.
  std::optional<std::string> labelText(std::string_view name) const;
  // The same with the markup removed.
  std::optional<std::string> visibleLabelText(std::string_view name) const;
  // Whether an object with the name is shown under an enabled canvas.
  bool isShown(std::string_view name) const;
  bool isInteractable(std::string_view name) const;

  // Keyboard and gamepad focus (the same navigator the platform drives).
  UiNavigator& navigator() const;
  bool focus(std::string_view name);
  bool moveFocus(NavDirection direction);
  bool focusNext(bool backwards = false);
  bool submit();
  bool cancel();
  // The focused widget's object name; empty without focus.
  std::string focusedName() const;

 private:
  using Probe = void* (*)(const GameObject&);
  void* findIn(std::string_view name, Probe probe) const;
  // The widget if a user could operate it now; logs why not otherwise.
  template <class T>
  T* usable(std::string_view name, const char* what) const;
  bool fail(const std::string& line) const;

  Engine* engine_;
};

}  // namespace engine
