/*
 * Holds the text and an editing flag; both setters cut the text to the limit before storing it,
 * and submit toggles editing. Cancel ends the edit like submit does and keeps the text typed so
 * far.
 */
#include "engine/ui/input_field.h"

namespace engine {

std::string InputField::limited(std::string text) const {
  if (characterLimit <= 0) return text;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte that is not a UTF-8 continuation starts a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Cuts only where a new character starts: with limit 2, "aéb" is cut at byte 3, leaving the
      // two-byte é whole.
      if (count == characterLimit) {
        text.resize(i);
        break;
      }
      ++count;
    }
  }
  return text;
}

void InputField::setText(std::string text) {
  text = limited(std::move(text));
  if (text == text_) return;
  text_ = std::move(text);
  notify(onValueChanged, "onValueChanged", text_);
}

void InputField::setTextWithoutNotify(std::string text) { text_ = limited(std::move(text)); }

bool InputField::beginEdit() {
  if (!isInteractable()) return false;
  editing_ = true;
  return true;
}

void InputField::endEdit() {
  if (!editing_) return;
  // Cleared before notifying, so a listener that calls endEdit again returns at once.
  editing_ = false;
  notify(onEndEdit, "onEndEdit", text_);
}

void InputField::submit() {
  if (editing_) {
    endEdit();
  } else {
    beginEdit();
  }
}

bool InputField::cancel() {
  if (!editing_) return false;
  endEdit();
  return true;
}

}  // namespace engine
