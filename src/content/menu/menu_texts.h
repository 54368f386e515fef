#pragma once

#include <functional>
#include <string>

#include "engine/language.h"
#include "engine/ui/ui_builder.h"

class LocalizedTexts;

namespace content {

// Bilingual texts of the menu's set-up: built in the language current when the menu builds
// and, with localized set, switched with it whenever the player picks another language.
struct MenuTexts {
  bool spanish = false;
  LocalizedTexts* localized = nullptr;

  // The texts for SettingsManager::language, following it through localized.
  static MenuTexts current(LocalizedTexts* localized);

  // A text that never changes after the build (prefer the helpers below for what is shown).
  const char* pick(const char* es, const char* en) const {
    return engine::inLanguage(spanish, es, en);
  }

  // text in the pair's current form, kept in step with the language.
  engine::Text& follow(engine::Text& text, const std::string& es, const std::string& en) const;
  // UiBuilder's widgets with a caption in both languages.
  engine::Text& label(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                      const std::string& es, const std::string& en, const engine::UiPlace& place,
                      float fontSize = 28.0f,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) const;
  engine::Button& button(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                         const std::string& es, const std::string& en, const engine::UiPlace& place,
                         std::function<void()> onClick = {}) const;
  // A field whose placeholder is in both languages.
  engine::InputField& inputField(engine::UiBuilder& ui, engine::GameObject& parent,
                                 const std::string& name, const engine::UiPlace& place,
                                 const std::string& es, const std::string& en) const;
  engine::Toggle& toggle(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                         const std::string& es, const std::string& en, const engine::UiPlace& place,
                         bool isOn = false, engine::ToggleGroup* group = nullptr,
                         engine::ToggleLook look = engine::ToggleLook::Checkbox) const;
};

}  // namespace content
