#pragma once

#include <string>
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class Text;

// A choice among text options shown as a list when opened.
class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  // Label that shows the chosen option (refreshShownValue writes it); optional.
  Text* captionText = nullptr;
  UiEvent<int> onValueChanged;
  // First option row shown while the list is open (the wheel moves it; the drawing keeps it in
  // range and the highlighted option in view).
  int listOffset = 0;

  int value() const;
  // Kept within the options (0 when there are none); notifies and refreshes the caption when
  // the value changes.
  void setValue(int index);
  void setValueWithoutNotify(int index);
  // Writes the chosen option's text into captionText.
  void refreshShownValue();
  // The chosen option's text ("" without options).
  std::string shownText() const;

  // The open list (pointer, Enter, or a click when closed).
  bool expanded() const { return expanded_; }
  void show();
  void hide();
  // A user's pick from the open list: sets the value and closes. False for an index out of
  // range or a dropdown that cannot be operated.
  bool choose(int index);
  // The option the keyboard points at while the list is open.
  int highlighted() const { return highlighted_; }

  void submit() override;
  bool moveWhileFocused(NavDirection direction) override;
  bool cancel() override;
  void awake() override { refreshShownValue(); }

 private:
  void set(int index, bool sendCallback);
  int value_ = 0;
  int highlighted_ = 0;
  bool expanded_ = false;
};

}  // namespace engine
