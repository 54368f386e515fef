#pragma once

#include <string>
#include <vector>

// The file endings the game plays as music: what a folder scan collects and what the picker
// and a dropped file accept. Each plays through SDL_mixer or libsndfile and is named from its
// tags by TagLib.
inline const std::vector<std::string>& musicExtensions() {
  static const std::vector<std::string> extensions{".ogg", ".mp3", ".wav", ".flac", ".opus"};
  return extensions;
}

// The endings as a player reads them in a sentence: ".ogg, .mp3, .wav, .flac or .opus" (with
// "o" in Spanish).
inline std::string musicExtensionsText(bool spanish) {
  const std::vector<std::string>& all = musicExtensions();
  std::string text;
  for (size_t i = 0; i < all.size(); ++i) {
    if (i > 0) {
      text += i + 1 == all.size() ? (spanish ? " o " : " or ") : ", ";
    }
    text += all[i];
  }
  return text;
}
