/*
 * Turns the program's arguments into a CommandLine, from left to right, and stops at the first one
 * it cannot accept. Options are matched by their exact text; those with a value take the next
 * argument, and numbers must pass parseNumber before they are stored. A failure returns nothing
 * and leaves the reason in error, so a half-filled result is not handed out. An option given twice
 * keeps its last value.
 */
#include "app/command_line.h"

#include <charconv>

namespace app {
namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  // Succeeds only when the whole text is one number: "12x" stops at the x, while empty text, a
  // leading space or a value too large for T gives an error code.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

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
         "  --ad-seconds S      length of a sponsor video (default 5)\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it again as an option. The next argument
    // is taken whatever it looks like: "--scene --headless" names a scene "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later unknown option still fails.
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--autoplay") {
      cl.autoplay = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      long n = 0;
      if (!parseNumber(v, n) || n < 0) {
        error = "--frames needs a whole number of frames, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.frames = n;
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      double s = 0;
      if (!parseNumber(v, s) || s < 0) {
        error = "--seconds needs a number of seconds, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.seconds = s;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      uint64_t n = 0;
      // A minus sign is refused by the parse itself, because n is unsigned.
      if (!parseNumber(v, n)) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.seed = n;
    } else if (a == "--ads") {
      if (!value(cl.ads)) return std::nullopt;
      if (cl.ads != "ready" && cl.ads != "unavailable" && cl.ads != "skip" && cl.ads != "fail" &&
          cl.ads != "error") {
        error = "--ads needs one of ready, unavailable, skip, fail, error, not \"" + cl.ads + "\"";
        return std::nullopt;
      }
    } else if (a == "--ad-seconds") {
      if (!value(v)) return std::nullopt;
      double s = 0;
      // The range is negated as a whole, so a parsed "nan" fails too; 600 is the largest value
      // accepted.
      if (!parseNumber(v, s) || !(s > 0.0 && s <= 600.0)) {
        error = "--ad-seconds needs a number of seconds above 0, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.adSeconds = s;
    } else if (a == "--scene") {
      if (!value(cl.scene)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(cl.dataDir)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(cl.screenshot)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(cl.script)) return std::nullopt;
    } else if (a == "--track") {
      if (!value(cl.track)) return std::nullopt;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return cl;
}

}  // namespace app
