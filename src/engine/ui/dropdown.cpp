/*
 * Keeps a chosen index and a separate highlighted index for the open list. Keys move only the
 * highlight; choose or a second submit commits it through set, which also updates the caption and
 * notifies, while cancel closes without changing the value.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/ui/text.h"

namespace engine {

namespace {
int clampIndex(int index, size_t count) {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (count == 0) return 0;
  return std::clamp(index, 0, static_cast<int>(count) - 1);
}
}  // namespace

int Dropdown::value() const { return clampIndex(value_, options.size()); }

void Dropdown::setValue(int index) { set(index, true); }

void Dropdown::setValueWithoutNotify(int index) { set(index, false); }

void Dropdown::set(int index, bool sendCallback) {
  // Compares with the clamped value, since options may have shrunk: a stored 5 with 3 options
  // already reads as 2, so setting 2 notifies nobody.
  const int before = value();
  value_ = clampIndex(index, options.size());
  // Runs even for an unchanged index, because the option's text may have changed.
  refreshShownValue();
  if (value_ != before && sendCallback) {
    notify(onValueChanged, "onValueChanged", value_);
  }
}

void Dropdown::refreshShownValue() {
  if (captionText != nullptr) captionText->text = shownText();
}

std::string Dropdown::shownText() const {
  return options.empty() ? std::string() : options[static_cast<size_t>(value())];
}

void Dropdown::show() {
  if (!isInteractable() || options.empty()) return;
  expanded_ = true;
  highlighted_ = value();
}

void Dropdown::hide() { expanded_ = false; }

bool Dropdown::choose(int index) {
  if (!isInteractable()) return false;
  if (index < 0 || index >= static_cast<int>(options.size())) {
    warn("no option " + std::to_string(index) + " (" + std::to_string(options.size()) +
         " options)");
    return false;
  }
  // Closed before the value is set, so onValueChanged listeners already see expanded() false.
  hide();
  setValue(index);
  return true;
}

void Dropdown::submit() {
  if (expanded_) {
    choose(highlighted_);
  } else {
    show();
  }
}

bool Dropdown::moveWhileFocused(NavDirection direction) {
  if (!expanded_) return false;
  if (direction == NavDirection::Up) highlighted_ = clampIndex(highlighted_ - 1, options.size());
  if (direction == NavDirection::Down) highlighted_ = clampIndex(highlighted_ + 1, options.size());
  return true;  // focus stays inside the open list
}

bool Dropdown::cancel() {
  if (!expanded_) return false;
  hide();
  return true;
}

}  // namespace engine
