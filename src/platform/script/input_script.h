#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One step of an E2E input script. Scripts are text, one command a line, '#' starts a comment:
//   wait-frames N | wait-seconds S | press KEY | release KEY | key KEY (press, release next frame)
//   click "WIDGET" | tap X Y (pixels, origin top left) | screenshot FILE
//   expect-text "WIDGET" "TEXT" | expect-scene NAME | log "TEXT" | quit
struct ScriptStep {
  enum class Kind {
    WaitFrames,
    WaitSeconds,
    Press,
    Release,
    Key,
    Click,
    Tap,
    Screenshot,
    ExpectText,
    ExpectScene,
    Log,
    Quit
  };
  Kind kind = Kind::Quit;
  std::vector<std::string> args;  // unquoted words
  double number = 0.0;            // frames or seconds
  float x = 0.0f;
  float y = 0.0f;
  int line = 0;
};

struct InputScript {
  std::vector<ScriptStep> steps;
};

// Parses a script; on an error returns nothing and says which line and why.
std::optional<InputScript> parseInputScript(const std::string& text, std::string& error);

}  // namespace platform
