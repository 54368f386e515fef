#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/program_manual.h"

namespace app {

// A window's size in screen coordinates.
struct WindowSize {
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 240;
  static constexpr int kMaxWidth = 7680;
  static constexpr int kMaxHeight = 4320;
  int width = 1280;
  int height = 720;
};

// The game's command line.
struct CommandLine {
  // The longest --seconds: a hundred years of game time.
  static constexpr double kMaxSeconds = 100.0 * 365.25 * 24 * 3600;
  bool help = false;
  bool version = false;
  bool man = false;  // print the manual page's roff source (the build writes torusonic.6 so)
  bool headless = false;
  long frames = -1;       // stop after this many frames; -1 = run until quit
  double seconds = -1.0;  // stop after this much game time; negative = no limit
  std::string scene;
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string screenshot;
  WindowSize window;
  std::string script;
  std::string track;
  bool autoplay = false;
  // How the sponsor videos behave: ready, unavailable, skip, fail, error.
  std::string ads = "ready";
  double adSeconds = 5.0;         // length of a sponsor video
  double autoplayCrashAt = -1.0;  // the autopilot seeks a hazard from then on; negative = never
  std::string frameStats;         // CSV of every frame's time, written at the end
  std::string frameLight;         // CSV of every frame's light (mean and a grid), at the end
  std::string tubeLog;            // every segment set-up of a run, one JSON line each
  // Share of the window's size the 3D scene is drawn at; 0 = automatic. Unset: automatic, but
  // full size in scripted runs and runs that take a screenshot, so their pictures compare.
  std::optional<double> renderScale;
  // Above 0: the graphics setting changes every this many frames (none, full post-processing,
  // glow, cheap bloom in turn), and the frame stats say which one each frame drew with.
  int cycleGraphics = 0;
  // Above 0: the render scale steps every this many frames, down from 1 to 1/4 and back up.
  int cycleRenderScale = 0;
};

// Parses argv (without the program name); on a bad argument returns nothing and fills error
// with one line naming the flag. Numbers are strict: no NaN, infinity, sign where not allowed,
// trailing text or overflow; file and folder names may not be empty.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
// "WIDTHxHEIGHT" within WindowSize's limits, or nothing.
std::optional<WindowSize> parseWindowSize(std::string_view text);
// The --help text, written from the same table as manual().
std::string usageText();
// What --help and the manual page are written from.
const engine::io::ProgramManual& manual();

}  // namespace app
