#include "app/paths/user_dirs.h"

#include <sstream>

namespace app {
namespace {

// The quoted value of one line of the form KEY="VALUE", if it is a line for key.
std::optional<std::string> quotedValue(const std::string& line, const std::string& key) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, key.size(), key) != 0) {
    return std::nullopt;
  }
  at = line.find_first_not_of(" \t", at + key.size());
  if (at == std::string::npos || line[at] != '=') {
    return std::nullopt;
  }
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line[at] != '"') {
    return std::nullopt;
  }
  std::string value;
  for (size_t i = at + 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      return value;
    }
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
    }
    value += line[i];
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::string> userDirFromText(const std::string& text, const std::string& name,
                                           const std::string& home) {
  const std::string key = "XDG_" + name + "_DIR";
  std::optional<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::optional<std::string> value = quotedValue(line, key);
    if (!value) {
      continue;
    }
    const std::string homeWord = "$HOME";
    if (value->compare(0, homeWord.size(), homeWord) == 0 &&
        (value->size() == homeWord.size() || (*value)[homeWord.size()] == '/')) {
      if (!home.empty()) {
        found = home + value->substr(homeWord.size());
      }
    } else if (!value->empty() && value->front() == '/') {
      found = *value;
    }
    // Anything else (a relative path) names no folder; the line is skipped.
  }
  if (!found) {
    return std::nullopt;
  }
  // "$HOME" and "$HOME/" both turn the folder off.
  std::string trimmed = *found;
  while (trimmed.size() > 1 && trimmed.back() == '/') {
    trimmed.pop_back();
  }
  std::string homeTrimmed = home;
  while (homeTrimmed.size() > 1 && homeTrimmed.back() == '/') {
    homeTrimmed.pop_back();
  }
  if (trimmed == homeTrimmed) {
    return std::nullopt;
  }
  return found;
}

}  // namespace app
