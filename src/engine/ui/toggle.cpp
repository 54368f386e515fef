/*
 * Implements on/off widgets and the group that makes them exclusive. A change passes through
 * Toggle::set, which applies the group's rule, updates the graphic, has the group switch the other
 * members off and then notifies. The group calls back into set with force, so its own rule does
 * not block it. Both sides hold plain pointers to each other, which the onDestroy methods clear.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::awake() {
  if (group != nullptr) {
    group->add(*this);
  }
  // set() returns early when nothing changes, so a toggle that starts off needs this call to hide
  // its graphic.
  showGraphic();
}

void Toggle::onDestroy() {
  if (group != nullptr) {
    group->remove(*this);
    group = nullptr;
  }
}

void Toggle::setGroup(ToggleGroup* newGroup) {
  if (group == newGroup) return;
  if (group != nullptr) group->remove(*this);
  group = newGroup;
  if (group != nullptr) {
    group->add(*this);
    // A toggle that joins while on takes over from the member that was on.
    if (isOn_) group->switchOthersOff(*this, true);
  }
}

void Toggle::setIsOn(bool on) { set(on, true, false); }

void Toggle::setIsOnWithoutNotify(bool on) { set(on, false, false); }

bool Toggle::click() {
  if (!isInteractable()) {
    return false;
  }
  set(!isOn_, true, false);
  return true;
}

void Toggle::set(bool on, bool sendCallback, bool force) {
  if (on == isOn_) return;
  if (group != nullptr && !group->contains(*this)) {
    group->add(*this);  // the group was assigned after the build
  }
  if (!on && !force && group != nullptr && !group->allowSwitchOff) {
    return;  // the member that is on can only be replaced, not switched off
  }
  isOn_ = on;
  showGraphic();
  if (on && group != nullptr) {
    // isOn_ is already true here, so listeners of the members going off see the new state, and
    // they run before this toggle's own listener.
    group->switchOthersOff(*this, sendCallback);
  }
  if (sendCallback) {
    notify(onValueChanged, "onValueChanged", isOn_);
  }
}

void Toggle::showGraphic() {
  if (graphic != nullptr) graphic->setEnabled(isOn_);
}

bool ToggleGroup::anyTogglesOn() const {
  compact();
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  compact();
  std::vector<Toggle*> out;
  std::copy_if(toggles_.begin(), toggles_.end(), std::back_inserter(out),
               [](const Toggle* t) { return t->isOn(); });
  return out;
}

void ToggleGroup::setAllTogglesOff(bool sendCallback) {
  compact();
  // Iterates over a copy because a listener may add or remove members during the loop.
  for (Toggle* t : std::vector<Toggle*>(toggles_)) {
    t->set(false, sendCallback, true);
  }
}

void ToggleGroup::start() {
  compact();
  auto on = activeToggles();
  if (on.size() > 1) {
    // The earliest member to join wins, and the others notify as they go off.
    switchOthersOff(*on.front(), true);
  } else if (on.empty() && !allowSwitchOff && !toggles_.empty()) {
    toggles_.front()->set(true, true, false);
  }
}

void ToggleGroup::onDestroy() {
  compact();
  for (Toggle* t : toggles_) {
    t->group = nullptr;
  }
  toggles_.clear();
  members_.clear();
}

void ToggleGroup::add(Toggle& t) {
  compact();  // a toggle made where a removed one lived must not meet its old entry
  if (members_.insert(&t).second) toggles_.push_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
  if (members_.erase(&t) != 0) ++removed_;
}

bool ToggleGroup::contains(const Toggle& t) const { return members_.count(&t) != 0; }

void ToggleGroup::compact() const {
  if (removed_ == 0) return;
  // Entries are compared by address and not dereferenced, since a removed toggle may already be
  // gone.
  std::erase_if(toggles_, [this](const Toggle* t) { return members_.count(t) == 0; });
  removed_ = 0;
}

void ToggleGroup::switchOthersOff(Toggle& keep, bool sendCallback) {
  compact();
  for (Toggle* t : std::vector<Toggle*>(toggles_)) {
    if (t != &keep && t->isOn()) {
      t->set(false, sendCallback, true);
    }
  }
}

}  // namespace engine
