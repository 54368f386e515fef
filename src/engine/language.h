#pragma once

#include <string>

namespace engine {

// The two languages of the player's texts, as the "Language" preference stores them.
inline constexpr const char* kSpanish = "Spanish";
inline constexpr const char* kEnglish = "English";

// True when a stored language is exactly "Spanish": anything else reads as English.
inline bool isSpanish(const std::string& language) { return language == kSpanish; }

// The form of a text for the player's language; every Spanish-or-English choice goes through
// here, so a third language would change this one place.
template <class T>
const T& inLanguage(bool spanish, const T& spanishForm, const T& englishForm) {
  return spanish ? spanishForm : englishForm;
}

// One player-visible text in both languages: the entries of each folder's text table.
struct BilingualText {
  const char* spanish;
  const char* english;

  const char* in(bool spanishShown) const { return inLanguage(spanishShown, spanish, english); }
  // For a language as stored ("Spanish", or anything else for English).
  const char* in(const std::string& language) const { return in(isSpanish(language)); }
};

}  // namespace engine
