/*
 * Turns the argument list into a CommandLine or into one error message. The parser walks the list
 * once with an ArgumentReader, which hands out the flags, checks the values behind them and keeps
 * the failure text. That text is looked at after the loop, so a caller gets either a complete
 * CommandLine or nothing. The usage text is a separate literal, so a new flag or a changed limit
 * has to be entered in both places.
 */
#include "app/options/command_line.h"

#include <limits>

#include "engine/io/arguments.h"

namespace app {

const char* usageText() {
  return "usage: torusonic [options]\n"
         "  --help              show this text\n"
         "  --headless          run without a window or sound\n"
         "  --frames N          quit after N frames\n"
         "  --seconds S         quit after S seconds of game time\n"
         "  --scene NAME        start in the scene NAME\n"
         "  --seed N            seed of the shared random source\n"
         "  --data-dir DIR      keep preferences, save file, music cache and log under DIR\n"
         "  --screenshot FILE   write a PNG of the last frame to FILE\n"
         "  --script FILE       feed scripted input from FILE\n"
         "  --track FILE        play FILE as the run's track\n"
         "  --autoplay          let the autopilot steer\n"
         "  --ads MODE          sponsor videos: ready, unavailable, skip, fail or error\n"
         "  --ad-seconds S      length of a sponsor video (default 5)\n"
         "  --autoplay-crash-at S  the autopilot heads for a hazard from S seconds on, once\n"
         "  --frame-stats FILE  write every frame's time (ms) to FILE as CSV at the end\n"
         "  --render-scale S    draw the 3D scene at S (0.2 to 1) of the window's size;\n"
         "                      0 lowers it by itself while frames run long (the default,\n"
         "                      but 1 with --script or --screenshot)\n"
         "  --cycle-graphics N  switch the graphics setting every N frames (none, post, glow,\n"
         "                      cheap bloom in turn; for the frame benchmark)\n";
}

// A field whose flag is absent keeps the default from CommandLine. Some values are read straight
// into their field, since after a failure the whole of cl is dropped.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& argv,
                                            std::string& error) {
  CommandLine cl;
  engine::io::ArgumentReader args(argv);
  while (args.more()) {
    const std::string& a = args.flag();
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--autoplay") {
      cl.autoplay = true;
    } else if (a == "--frames") {
      int64_t n = 0;
      // The upper bound is the limit of long, not of int64_t, so the cast below loses nothing
      // where long has 32 bits. 0 is accepted and differs from the default -1, which means no
      // limit.
      if (args.integer(n, 0, std::numeric_limits<long>::max(), "a whole number of frames")) {
        cl.frames = static_cast<long>(n);
      }
    } else if (a == "--seconds") {
      // Finite only: "nan" would never be reached and the run would not end.
      args.number(cl.seconds, 0.0, CommandLine::kMaxSeconds, "a number of seconds");
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (args.unsignedInteger(n, "a whole number")) {
        // The optional is set even for seed 0, so a seed of 0 still counts as given.
        cl.seed = n;
      }
    } else if (a == "--scene") {
      args.nonEmptyText(cl.scene);
    } else if (a == "--data-dir") {
      // An empty folder name would silently fall back to the home folder.
      args.nonEmptyText(cl.dataDir);
    } else if (a == "--screenshot") {
      args.nonEmptyText(cl.screenshot);
    } else if (a == "--script") {
      args.nonEmptyText(cl.script);
    } else if (a == "--track") {
      args.nonEmptyText(cl.track);
    } else if (a == "--ads") {
      std::string mode;
      if (args.text(mode)) {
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
      if (args.number(s, 0.0, 600.0, "a number of seconds above 0")) {
        // The range check lets 0 through, so it is turned away here: 0.5 is stored, 0 is an error.
        if (s > 0.0) {
          cl.adSeconds = s;
        } else {
          args.fail("needs a number of seconds above 0, not \"0\"");
        }
      }
    } else if (a == "--frame-stats") {
      args.nonEmptyText(cl.frameStats);
    } else if (a == "--render-scale") {
      double s = 0.0;
      if (args.number(s, 0.0, 1.0, "a number from 0.2 to 1, or 0 for automatic")) {
        // The allowed values are 0 and 0.2 to 1, which one range cannot express: 0.1 passes the
        // range check and fails here. A stored 0 also differs from an unset scale, which main
        // turns into 1 for scripted runs.
        if (s == 0.0 || s >= 0.2) {
          cl.renderScale = s;
        } else {
          args.fail("needs a number from 0.2 to 1, or 0 for automatic");
        }
      }
    } else if (a == "--cycle-graphics") {
      int64_t n = 0;
      // Starts at 1 because 0 in cycleGraphics means no cycling.
      if (args.integer(n, 1, 100000, "a whole number of frames from 1")) {
        cl.cycleGraphics = static_cast<int>(n);
      }
    } else if (a == "--autoplay-crash-at") {
      args.number(cl.autoplayCrashAt, 0.0, CommandLine::kMaxSeconds, "a number of seconds");
    } else {
      args.unknown();
    }
  }
  // A bad argument wins over --help, because the help flag is only returned with a CommandLine
  // that parsed.
  if (!args.error().empty()) {
    error = args.error();
    return std::nullopt;
  }
  return cl;
}

}  // namespace app
