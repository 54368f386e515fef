/*
 * Operates widgets by object name: a lookup over the active and persistent scenes yields a
 * component, a check decides whether it can be used now, and the widget's own method then makes
 * the change. Several setters share usable, which logs the reason and gives null; the release,
 * scrolling and the queries call find or findIn themselves. The focus calls go to the engine's
 * UiNavigator instead. The engine pointer is the only state held here, so a name is searched for
 * afresh on each lookup.
 */
#include "engine/ui/ui_events.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_tree.h"

namespace engine {

// A shown match beats a hidden one across both scenes: with a hidden "Ok" in the active scene and
// a shown "Ok" in the persistent one, the second is returned. The first hidden match is the
// fallback, which lets callers report a widget as hidden rather than missing. The result must be
// cast back to the exact type the probe cast from.
void* UiEvents::findIn(std::string_view name, Probe probe) const {
  Scene* scenes[] = {&engine_->activeScene(), &engine_->persistentScene()};
  void* hidden = nullptr;
  for (Scene* s : scenes) {
    for (const auto& o : s->objects()) {
      if (o->pendingDestroy() || o->name() != name) continue;
      if (void* c = probe(*o)) {
        if (UiTree::isShown(*o)) return c;
        if (hidden == nullptr) hidden = c;
      }
    }
  }
  return hidden;
}

// The result is always false, so a caller can log and return in one statement.
bool UiEvents::fail(const std::string& line) const {
  engine_->log().warning("ui: " + line);
  return false;
}

template <class T>
T* UiEvents::usable(std::string_view name, const char* what) const {
  T* w = find<T>(name);
  if (w == nullptr) {
    fail(std::string("no ") + what + " named \"" + std::string(name) + "\"");
    return nullptr;
  }
  // find may have fallen back to a hidden widget, which is turned away here with its own message.
  if (!w->isInteractable()) {
    fail(std::string(what) + " \"" + std::string(name) + "\" is hidden or not interactable");
    return nullptr;
  }
  return w;
}

bool clickWidget(Selectable& widget) {
  if (!widget.isInteractable()) return false;
  if (auto* b = dynamic_cast<Button*>(&widget)) return b->press();
  if (auto* t = dynamic_cast<Toggle*>(&widget)) return t->click();
  if (auto* d = dynamic_cast<Dropdown*>(&widget)) {
    if (d->expanded()) {
      d->hide();
    } else {
      d->show();
    }
    return true;
  }
  if (auto* f = dynamic_cast<InputField*>(&widget)) return f->beginEdit();
  return false;
}

bool UiEvents::click(std::string_view name) {
  // The shown widget with the name gets the click a pointer would give it.
  Selectable* s = find<Selectable>(name);
  if (s == nullptr) return fail("nothing clickable named \"" + std::string(name) + "\"");
  if (!s->isInteractable()) {
    return fail("widget \"" + std::string(name) + "\" is hidden or not interactable");
  }
  if (!clickWidget(*s)) return fail("widget \"" + std::string(name) + "\" takes no clicks");
  return true;
}

bool UiEvents::setToggle(std::string_view name, bool on) {
  Toggle* t = usable<Toggle>(name, "toggle");
  if (t == nullptr) return false;
  // Asking for the state the toggle already has causes no click. The answer is the state read back
  // afterwards, not the one requested.
  if (t->isOn() != on) t->click();
  return t->isOn() == on;
}

bool UiEvents::setSlider(std::string_view name, float value) {
  Slider* s = usable<Slider>(name, "slider");
  if (s == nullptr) return false;
  // NaN compares false with every number, so it is stopped before it reaches the slider.
  if (std::isnan(value)) return fail("slider \"" + std::string(name) + "\": value NaN");
  s->setValue(value);
  return true;
}

bool UiEvents::setDropdown(std::string_view name, int index) {
  Dropdown* d = usable<Dropdown>(name, "drop-down");
  return d != nullptr && d->choose(index);
}

bool UiEvents::setInputText(std::string_view name, const std::string& text) {
  InputField* f = usable<InputField>(name, "input field");
  // The edit has to open before the text goes in; if beginEdit refuses, the field's text is left
  // alone.
  if (f == nullptr || !f->beginEdit()) return false;
  f->setText(text);
  f->endEdit();
  return true;
}

bool UiEvents::setColor(std::string_view name, const glm::vec4& color) {
  ColorPicker* p = usable<ColorPicker>(name, "colour picker");
  if (p == nullptr) return false;
  p->setColor(color);
  // Exact comparison: if the picker holds a colour that differs in any component, the result is
  // false.
  return p->color() == color;
}

bool UiEvents::pointerDown(std::string_view name) {
  Selectable* s = usable<Selectable>(name, "widget");
  if (s == nullptr) return false;
  s->pointerDown();
  return true;
}

bool UiEvents::pointerUp(std::string_view name) {
  Selectable* s = find<Selectable>(name);
  if (s == nullptr) return fail("no widget named \"" + std::string(name) + "\"");
  s->pointerUp();
  return true;
}

bool UiEvents::scrollTo(std::string_view name, glm::vec2 normalizedPosition) {
  ScrollRect* s = find<ScrollRect>(name);
  // The component must be active and enabled and its object shown; no interactable flag is asked
  // for.
  if (s == nullptr || !s->isActiveAndEnabled() || !UiTree::isShown(s->gameObject())) {
    return fail("no shown scroll view named \"" + std::string(name) + "\"");
  }
  s->setNormalizedPosition(normalizedPosition);
  return true;
}

std::optional<std::string> UiEvents::labelText(std::string_view name) const {
  const Text* t = find<Text>(name);
  // An object with a Text of its own is preferred, even a hidden one. Only without one are the
  // children of a matching object searched.
  if (t == nullptr) {
    t = static_cast<const Text*>(findIn(name, [](const GameObject& g) -> void* {
      return static_cast<void*>(g.getComponentInChildren<Text>());
    }));
  }
  if (t == nullptr) return std::nullopt;
  return t->text;
}

std::optional<std::string> UiEvents::visibleLabelText(std::string_view name) const {
  auto raw = labelText(name);
  if (!raw) return std::nullopt;
  return stripRichText(*raw);
}

bool UiEvents::isShown(std::string_view name) const {
  // The probe gives null for a hidden object, so the search goes on to the next of that name and
  // the hidden fallback of findIn never applies.
  const void* o = findIn(name, [](const GameObject& g) -> void* {
    return UiTree::isShown(g) ? const_cast<GameObject*>(&g) : nullptr;
  });
  return o != nullptr;
}

bool UiEvents::isInteractable(std::string_view name) const {
  const Selectable* s = find<Selectable>(name);
  return s != nullptr && s->isInteractable();
}

// May create the navigator on the first call, although the method is const.
UiNavigator& UiEvents::navigator() const { return UiNavigator::of(*engine_); }

bool UiEvents::focus(std::string_view name) {
  Selectable* s = usable<Selectable>(name, "widget");
  if (s == nullptr) return false;
  // Being operable is not enough: the navigator also wants the widget navigable and on a canvas
  // with navigation on.
  if (!navigator().focus(*engine_, s))
    return fail("widget \"" + std::string(name) + "\" cannot take focus");
  return true;
}

bool UiEvents::moveFocus(NavDirection direction) { return navigator().move(*engine_, direction); }

bool UiEvents::focusNext(bool backwards) { return navigator().next(*engine_, backwards); }

bool UiEvents::submit() { return navigator().submit(*engine_); }

bool UiEvents::cancel() { return navigator().cancel(*engine_); }

std::string UiEvents::focusedName() const {
  const Selectable* s = navigator().focused(*engine_);
  return s != nullptr ? s->gameObject().name() : std::string();
}

}  // namespace engine
