#pragma once

#include <string>

#include "engine/ui/selectable.h"

namespace engine {

// A one-line text entry. While editing, typed text arrives through setText; the edit ends with
// Enter, a click elsewhere or endEdit, which notifies onEndEdit with the text.
class InputField : public Selectable {
 public:
  std::string placeholder;
  // Longest text in characters (UTF-8 code points); 0 = no limit.
  int characterLimit = 0;
  float fontSize = 26.0f;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit; notifies onValueChanged when the text changes.
  void setText(std::string text);
  void setTextWithoutNotify(std::string text);

  bool isEditing() const { return editing_; }
  // Starts editing (false when the field cannot be operated).
  bool beginEdit();
  // Ends editing and notifies onEndEdit; nothing when not editing.
  void endEdit();

  void submit() override;
  bool cancel() override;

 private:
  std::string limited(std::string text) const;
  std::string text_;
  bool editing_ = false;
};

}  // namespace engine
