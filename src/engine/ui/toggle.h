#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

enum class ToggleLook { Checkbox, Switch };

// An on/off widget, optionally one of a ToggleGroup. Its label is a child Text.
class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;
  // Set before the build ends (or use setGroup later).
  ToggleGroup* group = nullptr;
  // Optional extra graphic shown only while on (enabled / disabled with the value).
  Graphic* graphic = nullptr;
  ToggleLook look = ToggleLook::Checkbox;

  bool isOn() const { return isOn_; }
  // Notifies onValueChanged when the value changes. In a group that does not allow switching
  // off, the last toggle on stays on; switching one on switches the others off.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  // What a user's click does: flip, within the group's rules. False when not interactable.
  bool click();
  void submit() override { click(); }
  void setGroup(ToggleGroup* newGroup);

  void awake() override;
  void onDestroy() override;

 private:
  friend class ToggleGroup;
  // force skips the group's switch-off rule (the group switching its other members off).
  void set(bool on, bool sendCallback, bool force);
  void showGraphic();

  bool isOn_ = false;
};

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once it starts.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  const std::vector<Toggle*>& toggles() const {
    compact();
    return toggles_;
  }
  bool anyTogglesOn() const;
  std::vector<Toggle*> activeToggles() const;
  // Switches every member off, whatever allowSwitchOff says.
  void setAllTogglesOff(bool sendCallback = true);

  // Without allowSwitchOff, switches the first member on if none is; keeps only one on.
  void start() override;
  void onDestroy() override;

 private:
  friend class Toggle;
  void add(Toggle& t);
  void remove(Toggle& t);
  bool contains(const Toggle& t) const;
  void switchOthersOff(Toggle& keep, bool sendCallback);
  // Drops the entries of removed toggles from toggles_ (they are never read before).
  void compact() const;

  // Members in the order they joined; a list of thousands of rows joins and leaves in one
  // frame, so membership is a set and removal only marks the entry until the next read.
  mutable std::vector<Toggle*> toggles_;
  std::unordered_set<const Toggle*> members_;
  mutable size_t removed_ = 0;
};

}  // namespace engine
