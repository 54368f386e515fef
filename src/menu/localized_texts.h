#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Text;
}

// Set-up texts that follow the player's language: each shows its Spanish form while
// SettingsManager::language is Spanish and its English form otherwise, from when it is added
// and again at every refresh (the menu refreshes when the language changes). The texts must
// live as long as this component, as the labels a scene builds do.
class LocalizedTexts : public engine::Component {
 public:
  struct Entry {
    engine::Text* text = nullptr;
    std::string spanish;
    std::string english;
  };

  // Adds text and shows its form for the current language.
  engine::Text& add(engine::Text& text, std::string spanish, std::string english);
  // For what is not a label's text (a field's placeholder) or is written by a component: show
  // runs now and at every refresh, told whether the language is Spanish.
  void follow(std::function<void(bool spanish)> show);
  // Every text in the current language.
  void refresh();
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::vector<std::function<void(bool)>> followers_;
};
