#pragma once

#include <string>
#include <vector>

// The file endings the game plays as music: what a folder scan collects and what the picker
// and a dropped file accept.
inline const std::vector<std::string>& musicExtensions() {
  static const std::vector<std::string> extensions{".ogg", ".mp3", ".wav"};
  return extensions;
}
