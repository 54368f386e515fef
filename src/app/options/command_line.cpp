/*
 * Turns the argument list into a CommandLine value and supplies the text behind --help and the
 * manual page. The tables feed kManual, which usageText() and manual() hand on, while
 * parseCommandLine() matches flag names by itself, so a new option needs both a table row and a
 * branch in the loop. The ArgumentReader carries the position in the list and the error text,
 * which is looked at once, after the loop. Options are only recorded here; main() acts on them
 * later, with --help, --version and --man first.
 */
#include "app/options/command_line.h"

#include <limits>

#include "engine/io/arguments.h"
#include "engine/io/program_manual.h"

namespace app {

namespace {

using engine::io::ManualSection;
using engine::io::OptionDoc;

// Every option the game takes, written once for --help and the manual page. --version and
// --man are left out: they print and exit before anything else.
constexpr OptionDoc kOptions[] = {
    {"--help", "", "show this text and exit"},
    {"--version", "", "print the game's version and exit"},
    {"--headless", "", "run without a window or sound"},
    {"--frames", "N", "quit after N frames"},
    {"--seconds", "S", "quit after S seconds of game time"},
    {"--scene", "NAME",
     "start in the scene NAME (Level1 to Level5, MainMenu, TunnelPreview, "
     "VehiclePreview, PlatformCheck, RenderCheck, ...)"},
    {"--seed", "N", "seed of the shared random source"},
    {"--data-dir", "DIR", "keep preferences, save file, music cache and log under DIR"},
    {"--screenshot", "FILE", "write a PNG of the last frame to FILE"},
    {"--window", "WxH", "open the window at W by H (default 1280x720, at least 320x240)"},
    {"--script", "FILE", "feed scripted input from FILE"},
    {"--track", "FILE", "play FILE as the run's track"},
    {"--autoplay", "", "let the autopilot steer"},
    {"--ads", "MODE", "sponsor videos: ready, unavailable, skip, fail or error"},
    {"--ad-seconds", "S", "length of a sponsor video (default 5)"},
    {"--autoplay-crash-at", "S", "the autopilot heads for a hazard from S seconds on, once"},
    {"--tube-log", "FILE",
     "write every segment a run sets up (shape, twist, items) to FILE, one JSON line each"},
    {"--frame-stats", "FILE", "write every frame's time (ms) to FILE as CSV at the end"},
    {"--frame-light", "FILE",
     "write every frame's mean light (whole and a 4x4 grid) to FILE as CSV at the end"},
    {"--render-scale", "S",
     "draw the 3D scene at S (0.2 to 1) of the window's size; 0 lowers it by itself while "
     "frames run long (the default, but 1 with --script or --screenshot)"},
    {"--cycle-graphics", "N",
     "switch the graphics setting every N frames (none, post, glow, cheap bloom in turn; for "
     "the frame benchmark)"},
    {"--cycle-render-scale", "N",
     "step the render scale every N frames from 1 down to 1/4 and back up in eighths (for the "
     "memory benchmark)"},
};

// These texts restate by hand rules that live in other code: the folders follow resolvePaths() and
// defaultMusicFolder(), the exit codes follow main(). A change there needs the matching change
// here.
constexpr ManualSection kSections[] = {
    {"CONTROLS",
     "In a run, steer with Left and Right (or A and D), a touch or click on the left or right "
     "lower part of the screen, or a gamepad's d-pad or stick. F11 toggles fullscreen."},
    {"FILES",
     "Preferences are kept in $XDG_CONFIG_HOME/torusonic/prefs.json (~/.config/torusonic). The "
     "save file, the cached music and the log torusonic.log are kept in "
     "$XDG_DATA_HOME/torusonic (~/.local/share/torusonic). With --data-dir DIR they are all "
     "kept under DIR instead.\n\nThe game's data (shaders, levels) is read from "
     "../share/torusonic beside the program, for an installed game /usr/share/torusonic."},
    {"ENVIRONMENT",
     "TORUSONIC_ASSETS names another data folder. The music folder scanned by default is "
     "XDG_MUSIC_DIR, else the desktop's music folder (user-dirs.dirs), else ~/Music, else the "
     "home folder without its hidden folders."},
    {"EXIT STATUS",
     "0 when the game ends normally, 1 when it cannot start (no data, no window) "
     "or an input script's expectation fails, 2 for a bad command line or an input script that "
     "does not parse."},
    {"SEE ALSO", "torusonic-cli(6)"},
};

constexpr engine::io::ProgramManual kManual = {
    .program = "torusonic",
    .synopsis = "[options]",
    .summary = "fly through an endless curving tube to your own music",
    .description =
        "Torusonic is a game: a small vehicle flies through an endless, curving neon tube, and "
        "the music, the player's own or the game's, sets its speed. Steer around the "
        "obstacles, collect cubes, and spend them on vehicles and colours in the garage.\n\n"
        "Without options the game opens its window in the main menu.",
    .optionsTitle = "OPTIONS",
    .options = kOptions,
    .sections = kSections,
};

}  // namespace

// The constant has static storage, so a caller may keep the reference for the whole run.
const engine::io::ProgramManual& manual() { return kManual; }

// Splits at the first 'x' and checks each side against its own limits. "1024x600" gives 1024 and
// 600; in "1024x600x2" the right side is "600x2", which the digit test refuses. A capital 'X' is
// not a separator.
std::optional<WindowSize> parseWindowSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  // Digits only on both sides: no sign, space or trailing text.
  auto number = [](std::string_view digits, int lo, int hi) -> std::optional<int> {
    // Five digits are enough for the largest limit, 7680, and keep n at 99999 or less, so the sum
    // below cannot overflow an int. Leading zeros count as digits: "01024" passes, "001024" does
    // not.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      // For "600" n goes 6, 60, 600.
      n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return std::nullopt;
    return n;
  };
  const auto w = number(text.substr(0, x), WindowSize::kMinWidth, WindowSize::kMaxWidth);
  // With the 'x' at the very end, as in "1024x", x + 1 equals the length; substr then gives an
  // empty view instead of throwing, and number() refuses it.
  const auto h = number(text.substr(x + 1), WindowSize::kMinHeight, WindowSize::kMaxHeight);
  if (!w || !h) return std::nullopt;
  return WindowSize{*w, *h};
}

std::string usageText() { return engine::io::helpText(kManual); }

// Walks the list once, one flag per turn, with the reader taking the flag's value where it has
// one. A field is written only after its value passed the checks made here, so options not given
// keep the defaults of CommandLine, several of which (-1, 0, unset) mean "off" or "decide later".
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& argv,
                                            std::string& error) {
  CommandLine cl;
  engine::io::ArgumentReader args(argv);
  while (args.more()) {
    const std::string& a = args.flag();
    if (a == "--help" || a == "-h") {
      // Sets a flag and reads on, so a bad argument after --help still makes the whole call fail.
      // With several of these flags given, main() looks at help first, then version, then man.
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "--man") {
      cl.man = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--autoplay") {
      cl.autoplay = true;
    } else if (a == "--frames") {
      int64_t n = 0;
      // The upper limit is that of long, not int64_t, so the cast below keeps the value even where
      // long has 32 bits. Zero is accepted and differs from the default -1: a headless run then
      // draws no frame at all.
      if (args.integer(n, 0, std::numeric_limits<long>::max(), "a whole number of frames")) {
        cl.frames = static_cast<long>(n);
      }
    } else if (a == "--seconds") {
      // Finite only: "nan" would never be reached and the run would not end.
      args.number(cl.seconds, 0.0, CommandLine::kMaxSeconds, "a number of seconds");
    } else if (a == "--seed") {
      // The seed stays optional so that an explicit 0 differs from no seed: main() draws a random
      // one when it is unset, and lets a run take its seed from the track only in that case.
      uint64_t n = 0;
      if (args.unsignedInteger(n, "a whole number")) {
        cl.seed = n;
      }
    } else if (a == "--scene") {
      // The name is not checked here, because the scenes are registered later; main() compares it
      // with the registered names and exits with 2 when it is not among them.
      args.nonEmptyText(cl.scene);
    } else if (a == "--data-dir") {
      // An empty folder name would silently fall back to the home folder.
      args.nonEmptyText(cl.dataDir);
    } else if (a == "--screenshot") {
      args.nonEmptyText(cl.screenshot);
    } else if (a == "--window") {
      std::string size;
      // The plain text() leaves the judging of the value to parseWindowSize(), so a malformed size
      // gets the message with the example.
      if (args.text(size)) {
        if (const auto parsed = parseWindowSize(size)) {
          cl.window = *parsed;
        } else {
          args.fail("needs a size such as 1024x600 (from 320x240 to 7680x4320), not \"" +
                    engine::io::ArgumentReader::shown(size) + "\"");
        }
      }
    } else if (a == "--script") {
      args.nonEmptyText(cl.script);
    } else if (a == "--track") {
      args.nonEmptyText(cl.track);
    } else if (a == "--ads") {
      std::string mode;
      if (args.text(mode)) {
        // The match is exact, including case. Checking here matters because main() falls back to
        // Ready when the service cannot parse a mode, which would hide a mistyped name.
        if (mode == "ready" || mode == "unavailable" || mode == "skip" || mode == "fail" ||
            mode == "error") {
          cl.ads = mode;
        } else {
          args.fail("needs one of ready, unavailable, skip, fail, error, not \"" +
                    engine::io::ArgumentReader::shown(mode) + "\"");
        }
      }
    } else if (a == "--ad-seconds") {
      double s = 0.0;
      // The reader's range starts at 0, so the test below shuts out 0 itself: 0.5 passes, 0 is
      // refused with its own message.
      if (args.number(s, 0.0, 600.0, "a number of seconds above 0")) {
        if (s > 0.0) {
          cl.adSeconds = s;
        } else {
          args.fail("needs a number of seconds above 0, not \"0\"");
        }
      }
    } else if (a == "--frame-stats") {
      args.nonEmptyText(cl.frameStats);
    } else if (a == "--frame-light") {
      args.nonEmptyText(cl.frameLight);
    } else if (a == "--render-scale") {
      double s = 0.0;
      if (args.number(s, 0.0, 1.0, "a number from 0.2 to 1, or 0 for automatic")) {
        // The allowed values are a single point and a range, which one pair of limits cannot
        // express: 0 and 0.5 pass, 0.1 lies within the reader's 0 to 1 but is refused here. An
        // explicit 0 also differs from leaving the option out, since main() then picks 1 for
        // scripted runs and screenshots.
        if (s == 0.0 || s >= 0.2) {
          cl.renderScale = s;
        } else {
          args.fail("needs a number from 0.2 to 1, or 0 for automatic");
        }
      }
    } else if (a == "--cycle-graphics") {
      int64_t n = 0;
      // Zero is refused because it is the field's "off" value, and the upper limit of 100000 fits
      // an int, so the cast loses nothing.
      if (args.integer(n, 1, 100000, "a whole number of frames from 1")) {
        cl.cycleGraphics = static_cast<int>(n);
      }
    } else if (a == "--tube-log") {
      args.nonEmptyText(cl.tubeLog);
    } else if (a == "--cycle-render-scale") {
      int64_t n = 0;
      if (args.integer(n, 1, 100000, "a whole number of frames from 1")) {
        cl.cycleRenderScale = static_cast<int>(n);
      }
    } else if (a == "--autoplay-crash-at") {
      // Zero is a valid moment here, the start of the run; "never" is the negative default, which
      // cannot be typed because the range starts at 0.
      args.number(cl.autoplayCrashAt, 0.0, CommandLine::kMaxSeconds, "a number of seconds");
    } else {
      args.unknown();
    }
  }
  // One check covers unknown flags, missing values and bad values alike. On failure the partly
  // filled cl is dropped; on success the caller's error string is left untouched.
  if (!args.error().empty()) {
    error = args.error();
    return std::nullopt;
  }
  return cl;
}

}  // namespace app
