#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/system_services.h"

namespace platform {

// Lower-case language code of a POSIX locale value ("es_ES.UTF-8" -> "es"); "en" for "C",
// "POSIX" or a value without a language.
std::string languageFromLocale(std::string_view locale);
// The language of the first non-empty of LC_ALL, LC_MESSAGES and LANG ("en" when all are
// empty). getenv is the lookup to use (the process environment by default).
std::string languageFromEnvironment(const std::function<const char*(const char*)>& getenv =
                                        [](const char* name) {
                                          return static_cast<const char*>(std::getenv(name));
                                        });
// The command that opens url in the user's browser, as an argument vector (no shell), or an
// empty vector when url is refused: only http:// and https:// addresses without spaces or
// control characters are opened.
std::vector<std::string> browserCommand(const std::string& url);

// Language, vibration and web addresses on a Linux desktop.
class DesktopSystemServices : public engine::SystemServices {
 public:
  // Starts argv[0] with the arguments, detached; false when it could not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  // The log must outlive the services. launcher defaults to fork + execvp of xdg-open.
  DesktopSystemServices(engine::Paths paths, engine::Log& log, Launcher launcher = {});

  std::string systemLanguage() const override { return language_; }
  // Rumbles every open game controller and asks for a short camera shake.
  void vibrate() override;
  // Hands an http(s) address to the desktop's opener; other addresses are refused and logged.
  bool openUrl(const std::string& url) override;
  const engine::Paths& paths() const override { return paths_; }

  static constexpr int kRumbleMilliseconds = 250;

 private:
  engine::Paths paths_;
  engine::Log& log_;
  Launcher launcher_;
  std::string language_;
};

// Starts argv detached (double fork, so no child is left to reap); searches PATH like a shell.
bool launchDetached(const std::vector<std::string>& argv);

std::unique_ptr<engine::SystemServices> makeDesktopSystemServices(engine::Paths paths,
                                                                  engine::Log& log);

}  // namespace platform
