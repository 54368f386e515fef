/*
 * Makes the menu's widgets with captions in Spanish and English. label, button and toggle let
 * UiBuilder create the widget with the text that the spanish flag selects, then pass its caption
 * and both strings to follow, which registers the pair with LocalizedTexts or, without one, writes
 * the text once. inputField registers a callback instead, because its placeholder is a string
 * member and not a Text. current reads the language a single time, so without a LocalizedTexts the
 * captions stay as built.
 */
#include "content/menu/menu_texts.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/language.h"
#include "engine/transform.h"
#include "engine/ui/input_field.h"
#include "menu/localized_texts.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"

namespace content {
namespace {

// The caption UiBuilder put in the widget's child of that name, or null.
engine::Text* captionOf(engine::Component& widget, const char* child) {
  engine::Transform* t = widget.transform().find(child);
  return t != nullptr ? t->gameObject().getComponent<engine::Text>() : nullptr;
}

}  // namespace

MenuTexts MenuTexts::current(LocalizedTexts* localized) {
  return {engine::isSpanish(SettingsManager::language), localized};
}

engine::Text& MenuTexts::follow(engine::Text& text, const std::string& es,
                                const std::string& en) const {
  // Here spanish is not consulted: add receives both forms and the flag only matters for the
  // one-off write below.
  if (localized != nullptr) {
    return localized->add(text, es, en);
  }
  text.text = engine::inLanguage(spanish, es, en);
  return text;
}

engine::Text& MenuTexts::label(engine::UiBuilder& ui, engine::GameObject& parent,
                               const std::string& name, const std::string& es,
                               const std::string& en, const engine::UiPlace& place, float fontSize,
                               engine::TextAnchor alignment) const {
  return follow(
      ui.label(parent, name, engine::inLanguage(spanish, es, en), place, fontSize, alignment), es,
      en);
}

engine::Button& MenuTexts::button(engine::UiBuilder& ui, engine::GameObject& parent,
                                  const std::string& name, const std::string& es,
                                  const std::string& en, const engine::UiPlace& place,
                                  std::function<void()> onClick) const {
  engine::Button& b =
      ui.button(parent, name, engine::inLanguage(spanish, es, en), place, std::move(onClick));
  // The child is looked up by name, "Text" for a button and "Label" for a toggle. When it is not
  // found the widget keeps its first caption and does not follow the language.
  if (engine::Text* caption = captionOf(b, "Text")) {
    follow(*caption, es, en);
  }
  return b;
}

engine::InputField& MenuTexts::inputField(engine::UiBuilder& ui, engine::GameObject& parent,
                                          const std::string& name, const engine::UiPlace& place,
                                          const std::string& es, const std::string& en) const {
  engine::InputField& field =
      ui.inputField(parent, name, place, engine::inLanguage(spanish, es, en));
  if (localized != nullptr) {
    // The strings are copied because es and en may be the caller's temporaries. field is held by
    // reference, so it has to stay alive for as long as the callback can run.
    localized->follow([&field, es, en](bool toSpanish) {
      field.placeholder = engine::inLanguage(toSpanish, es, en);
    });
  }
  return field;
}

engine::Toggle& MenuTexts::toggle(engine::UiBuilder& ui, engine::GameObject& parent,
                                  const std::string& name, const std::string& es,
                                  const std::string& en, const engine::UiPlace& place, bool isOn,
                                  engine::ToggleGroup* group, engine::ToggleLook look) const {
  engine::Toggle& t =
      ui.toggle(parent, name, engine::inLanguage(spanish, es, en), place, isOn, group, look);
  if (engine::Text* caption = captionOf(t, "Label")) {
    follow(*caption, es, en);
  }
  return t;
}

}  // namespace content
