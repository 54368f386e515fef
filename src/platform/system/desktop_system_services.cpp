/*
 * Serves the game's system requests on a desktop: picking a language from the locale variables,
 * opening web addresses in another process, and turning vibration into camera shake plus
 * controller rumble. An address passes through browserCommand, which yields an argument list or an
 * empty one as refusal, and then goes to launcher_, which reports success as a bool. The language
 * is worked out once, during construction.
 */
#include "platform/system/desktop_system_services.h"

#include <SDL.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/io/ascii_case.h"
#include "engine/io/path_join.h"

namespace platform {
namespace {

constexpr const char* kOpener = "xdg-open";

// Only s is folded to lower case, so prefix must already be lower case or it can never match.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (engine::io::lowerAscii(s[i]) != prefix[i]) {
      return false;
    }
  }
  return true;
}

// True when the program can be found the way execvp will look for it.
bool onPath(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    return access(program.c_str(), X_OK) == 0;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty PATH entry, as in "/bin::/usr/bin", means the current directory.
    if (dir.empty()) {
      dir = ".";
    }
    if (access(engine::io::joinPath(dir, program).c_str(), X_OK) == 0) {
      return true;
    }
    if (colon == std::string_view::npos) {
      return false;
    }
    dirs.remove_prefix(colon + 1);
  }
}

// For log lines: control characters become '?'.
std::string printable(std::string s) {
  for (char& ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7F) {
      ch = '?';
    }
  }
  return s;
}

}  // namespace

// Keeps the letters before the first separator: "pt_BR.UTF-8" gives "pt". "C.UTF-8" gives "c",
// which names no language and so becomes "en", as does an empty locale or one with a non-letter
// before the separator.
std::string languageFromLocale(std::string_view locale) {
  std::string code;
  for (char ch : locale) {
    if (ch == '_' || ch == '.' || ch == '@' || ch == '-') {
      break;
    }
    if (!std::isalpha(static_cast<unsigned char>(ch))) {
      return "en";
    }
    code.push_back(engine::io::lowerAscii(ch));
  }
  if (code.empty() || code == "c" || code == "posix") {
    return "en";
  }
  return code;
}

// The first non-empty variable decides, even when it names no language: LC_ALL=C with LANG=de_DE
// gives "en".
std::string languageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0') {
      return languageFromLocale(value);
    }
  }
  return "en";
}

std::vector<std::string> browserCommand(const std::string& url) {
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
    return {};
  }
  const size_t hostStart = url.find("//") + 2;
  if (hostStart >= url.size() || url[hostStart] == '/') {
    return {};  // no host
  }
  // The unsigned cast keeps bytes from 0x80 up, such as UTF-8 text, from turning negative and
  // being refused as control characters.
  const bool clean = std::none_of(url.begin(), url.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u <= 0x20 || u == 0x7F;
  });
  if (!clean) {
    return {};
  }
  return {kOpener, url};
}

// True means the second fork worked, not that the program ran: a failed exec ends the grandchild
// with 127, which nobody collects. The onPath check catches a missing program beforehand.
bool launchDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || !onPath(argv[0])) {
    return false;
  }
  // Everything the child needs is prepared before fork: after it only exec and _exit run.
  std::vector<char*> args;
  // The extra slot holds the null pointer that execvp needs at the end. The other pointers borrow
  // argv's strings.
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    return false;
  }
  if (child == 0) {
    setsid();
    // The second fork orphans the grandchild once its parent exits, so the system reaps it and the
    // game keeps no zombie.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(args[0], args.data());
      // Unlike exit, _exit leaves the atexit handlers and stdio buffers copied from the game
      // alone.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is retried. The child exits right after forking, which
  // keeps the wait short.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DesktopSystemServices::DesktopSystemServices(engine::Paths paths, engine::Log& log,
                                             Launcher launcher)
    : paths_(std::move(paths)),
      log_(log),
      launcher_(launcher ? std::move(launcher) : Launcher(launchDetached)),
      language_(languageFromEnvironment()) {}

void DesktopSystemServices::vibrate() {
  // Requested ahead of the controller checks, so the shake happens even with no controller
  // present.
  requestCameraShake(kVibrationShakeSeconds);
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    return;
  }
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i) != SDL_TRUE) {
      continue;
    }
    // Only controllers the input mapper has open; this lookup takes no reference.
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (gc != nullptr) {
      // The low-frequency motor runs at about three quarters (0xC000 of 0xFFFF), the
      // high-frequency one at full strength.
      SDL_GameControllerRumble(gc, 0xC000, 0xFFFF, kRumbleMilliseconds);
    }
  }
}

bool DesktopSystemServices::openUrl(const std::string& url) {
  const std::vector<std::string> argv = browserCommand(url);
  if (argv.empty()) {
    log_.warning("Refused to open \"" + printable(url) +
                 "\": only http:// and https:// addresses are opened");
    return false;
  }
  if (!launcher_(argv)) {
    log_.warning("Could not start " + argv[0] + " to open " + printable(url));
    return false;
  }
  return true;
}

std::unique_ptr<engine::SystemServices> makeDesktopSystemServices(engine::Paths paths,
                                                                  engine::Log& log) {
  auto services = std::make_unique<DesktopSystemServices>(std::move(paths), log);
  log.info("System language: " + services->systemLanguage());
  return services;
}

}  // namespace platform
