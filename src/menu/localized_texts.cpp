/*
 * Labels and callbacks that follow the player's language: registering one shows it at once in the
 * form SettingsManager::language calls for, and refresh repeats that for the labels first, then
 * the followers.
 */
#include "menu/localized_texts.h"

#include <utility>

#include "engine/language.h"
#include "engine/ui/text.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"

namespace {

void show(const LocalizedTexts::Entry& e, bool spanish) {
  e.text->text = engine::inLanguage(spanish, e.spanish, e.english);
}

}  // namespace

engine::Text& LocalizedTexts::add(engine::Text& text, std::string spanish, std::string english) {
  entries_.push_back({&text, std::move(spanish), std::move(english)});
  show(entries_.back(), engine::isSpanish(SettingsManager::language));
  return text;
}

void LocalizedTexts::follow(std::function<void(bool spanish)> show) {
  // Called before the move below, which may leave the parameter without a target.
  show(engine::isSpanish(SettingsManager::language));
  followers_.push_back(std::move(show));
}

void LocalizedTexts::refresh() {
  const bool spanish = engine::isSpanish(SettingsManager::language);
  for (const Entry& e : entries_) {
    show(e, spanish);
  }
  for (const auto& follower : followers_) {
    follower(spanish);
  }
}
