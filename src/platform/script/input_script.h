#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One step of an E2E input script. Scripts are text, one command a line, '#' starts a comment:
//   wait-frames N | wait-seconds S | press KEY | release KEY | key KEY (press, release next frame)
//   click "WIDGET" | tap X Y (pixels, origin top left) | screenshot FILE
//   hold "WIDGET" (the mouse button goes down on it and stays) | let-go (it comes up)
//   expect-text "WIDGET" "TEXT" | expect-scene NAME | log "TEXT" | quit
//   expect-fit (every text of the frame drawn last fits its control, nothing covers one)
//   wait-text "WIDGET" "TEXT" S | wait-scene NAME S (until it shows, at most S seconds)
//   drop "PATH" (a file or folder dropped onto the window)
//   wheel "WIDGET" N (the pointer over the widget, N mouse-wheel notches: > 0 down, < 0 up)
//   type "TEXT" (typed into the text box being edited, as SDL's text input)
//   window EVENT (the window event SDL sends when the player leaves or comes back: focus-lost,
//   focus-gained, minimize, restore)
// In quoted words \" is a quote, \\ a backslash and \n a line break.
struct ScriptStep {
  enum class Kind {
    WaitFrames,
    WaitSeconds,
    Press,
    Release,
    Key,
    Click,
    Tap,
    Hold,
    LetGo,
    Screenshot,
    ExpectText,
    ExpectScene,
    ExpectFit,
    WaitText,
    WaitScene,
    Window,
    Log,
    Drop,
    Wheel,
    Type,
    Quit
  };
  Kind kind = Kind::Quit;
  std::vector<std::string> args;  // unquoted words
  double number = 0.0;            // frames, seconds or wheel notches
  float x = 0.0f;
  float y = 0.0f;
  int line = 0;
};

struct InputScript {
  std::vector<ScriptStep> steps;
};

// Parses a script; on an error returns nothing and says which line and why. Key names are the
// ones of scriptKeyNames(); any other is an error.
std::optional<InputScript> parseInputScript(const std::string& text, std::string& error);
// The largest script file read, in bytes: far above any hand-written script.
inline constexpr uint64_t kMaxInputScriptBytes = uint64_t{1} << 20;

// Reads and parses the script file at path; a file that cannot be read (missing, not a regular
// file, a symlink loop, above kMaxInputScriptBytes) is an error too, read without blocking.
std::optional<InputScript> loadInputScript(const std::string& path, std::string& error);

// The key names a script may press, in the engine's key order: Left Right Up Down A D W S P
// Space Enter Escape Backspace Tab F11 F3 Q E.
const std::vector<std::string_view>& scriptKeyNames();
// The window events a script may send: focus-lost focus-gained minimize restore.
const std::vector<std::string_view>& scriptWindowEventNames();

}  // namespace platform
