#pragma once

#include <optional>
#include <string>

namespace app {

// The value of XDG_<name>_DIR in the text of a user-dirs.dirs file, read as the desktop's own
// tools read it: lines `XDG_MUSIC_DIR="$HOME/Music"` or `XDG_MUSIC_DIR="/abs/path"` (the value
// in double quotes, a backslash takes the next character literally; the last valid line for a
// name wins). A line whose value is neither "$HOME/..." nor absolute is skipped; a value equal
// to the home folder (how the file turns a folder off) gives none.
std::optional<std::string> userDirFromText(const std::string& text, const std::string& name,
                                           const std::string& home);

}  // namespace app
