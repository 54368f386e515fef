/*
 * Tests the desktop services: finding the user's language, opening web addresses, the camera shake
 * that goes with vibration, and starting programs. The language and address rules are plain
 * functions checked with tables. The service object is tested through a fixture that replaces the
 * program launcher with a recorder and collects log lines, so no browser opens. Only the last two
 * tests touch the real process: one changes LC_ALL and puts it back, the other starts a real
 * program.
 */
#include "platform/system/desktop_system_services.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::DesktopSystemServices;

// The language is the leading part of the locale in lower case, ending at a separator such as "_",
// "-" or ".": "ES_es" gives "es" and "fr-CA" gives "fr". Where no language stands there, as in
// "C", "POSIX", "12_34", "_ES" or an empty string, the answer is "en".
TEST(SystemLanguage, LocaleValuesGiveTheirLanguage) {
  const std::pair<const char*, const char*> table[] = {
      {"es_ES.UTF-8", "es"},
      {"es", "es"},
      {"ES_es", "es"},
      {"es_MX@euro", "es"},
      {"en_US.UTF-8", "en"},
      {"fr-CA", "fr"},
      {"pt_BR", "pt"},
      {"C", "en"},
      {"POSIX", "en"},
      {"C.UTF-8", "en"},
      {"", "en"},
      {"12_34", "en"},
      {"_ES", "en"},
      {"de_DE.ISO-8859-1", "de"},
  };
  for (const auto& [locale, language] : table) {
    EXPECT_EQ(platform::languageFromLocale(locale), language) << locale;
  }
}

// An empty value counts as not set and passes the decision on: with "", "" and "es_ES.UTF-8" the
// last one gives "es". The first value that is not empty ends the search.
TEST(SystemLanguage, FirstNonEmptyOfLcAllLcMessagesLang) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
  };
  const Case table[] = {
      {nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, "es_ES.UTF-8", "es"},
      {"", "", "es_ES.UTF-8", "es"},
      {nullptr, "es_AR", "en_GB", "es"},
      {"fr_FR", "es_AR", "en_GB", "fr"},
      {"C", "es_ES", "es_ES", "en"},  // a set LC_ALL decides even when it names no language
      {"", "", "", "en"},
  };
  for (const Case& c : table) {
    // Unset variables are kept as null values, so a row can tell "not set" from "set but empty".
    const std::map<std::string, const char*> env{
        {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    // Stands in for getenv: null for a variable that is not set, otherwise its text. This lets the
    // rows run without touching the real environment.
    auto lookup = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second;
    };
    EXPECT_EQ(platform::languageFromEnvironment(lookup), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(OpenUrl, OnlyHttpAndHttpsAddressesBecomeACommand) {
  const std::pair<std::string, bool> table[] = {
      {"https://example.org/credits?a=1&b=2", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"-http://example.org", false},
      {"--help", false},
      {"http://", false},
      {"http:///path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--x", false},
      {"", false},
      {"example.org", false},
  };
  for (const auto& [url, allowed] : table) {
    const std::vector<std::string> argv = platform::browserCommand(url);
    if (allowed) {
      EXPECT_EQ(argv, (std::vector<std::string>{"xdg-open", url})) << url;
    } else {
      EXPECT_TRUE(argv.empty()) << url;
    }
  }
}

// The launcher given to the services records each command and answers with launchWorks. It reads
// that flag at call time, so a test can make launching fail after the services are built.
class DesktopSystemServicesTest : public ::testing::Test {
 protected:
  DesktopSystemServicesTest()
      : services({"/cfg", "/data", "/music", "/assets"}, log,
                 [this](const std::vector<std::string>& argv) {
                   launched.push_back(argv);
                   return launchWorks;
                 }) {
    log.setEcho(false);
    // Added after the services are constructed, so lines holds only what is logged from here on.
    log.addSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  }

  engine::Log log;
  std::vector<std::vector<std::string>> launched;
  std::vector<std::string> lines;
  bool launchWorks = true;
  // Declared last because members are built in this order and destroyed in reverse: the log and
  // the values used by the launcher must exist for as long as the services do.
  DesktopSystemServices services;
};

TEST_F(DesktopSystemServicesTest, OpenUrlLaunchesAllowedAddressesAndLogsRefusals) {
  EXPECT_TRUE(services.openUrl("https://example.org/music"));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/music"}));

  EXPECT_FALSE(services.openUrl("file:///home/someone/.ssh/id_rsa"));
  // Still one launch, so the refused address never reached the launcher.
  EXPECT_EQ(launched.size(), 1u);
  // A single line here also shows that the successful call before it logged nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Refused to open \"file:///home/someone/.ssh/id_rsa\""),
            std::string::npos);

  // From here the address is acceptable but the start fails, which has to give false and a
  // different message from a refusal.
  launchWorks = false;
  EXPECT_FALSE(services.openUrl("http://example.org"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("Could not start xdg-open"), std::string::npos);
}

TEST_F(DesktopSystemServicesTest, VibrationAsksForAShortCameraShake) {
  EXPECT_EQ(services.cameraShake(), 0.0f);
  services.vibrate();  // no controller subsystem here: the rumble part is skipped
  EXPECT_FLOAT_EQ(services.cameraShake(), engine::SystemServices::kVibrationShakeSeconds);
  services.decayCameraShake(0.1f);
  EXPECT_FLOAT_EQ(services.cameraShake(), engine::SystemServices::kVibrationShakeSeconds - 0.1f);
  services.vibrate();  // a new vibration restarts the shake, it does not stack
  EXPECT_FLOAT_EQ(services.cameraShake(), engine::SystemServices::kVibrationShakeSeconds);
  // After the restart, one second is longer than what is left of the shake, so the exact zero
  // shows that the value stops there and does not go negative.
  services.decayCameraShake(1.0f);
  EXPECT_EQ(services.cameraShake(), 0.0f);
}

TEST_F(DesktopSystemServicesTest, PathsAreTheAppsOwn) {
  EXPECT_EQ(services.paths().configDir, "/cfg");
  EXPECT_EQ(services.paths().dataDir, "/data");
  EXPECT_EQ(services.paths().musicDir, "/music");
}

TEST(DesktopSystemServicesFactory, ReadsTheLanguageFromTheEnvironment) {
  const char* saved = std::getenv("LC_ALL");
  // Copied before setenv, because changing the variable may invalidate the text getenv returned.
  // Afterwards saved serves only as a flag for "was set" and is not read through.
  const std::string keep = saved != nullptr ? saved : "";
  // LC_ALL decides before LC_MESSAGES and LANG, so the result does not depend on the machine's own
  // settings.
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  engine::Log log;
  log.setEcho(false);
  auto services = platform::makeDesktopSystemServices({"/c", "/d", "/m", "/a"}, log);
  // These checks are EXPECT and not ASSERT, so a failure still reaches the code below that
  // restores LC_ALL for later tests.
  EXPECT_EQ(services->systemLanguage(), "es");
  EXPECT_EQ(services->paths().dataDir, "/d");
  if (saved != nullptr) {
    setenv("LC_ALL", keep.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

// A missing program must give false, so the result has to cover the start of the program itself
// and not just the creation of a process. An empty command has nothing to start and is false as
// well.
TEST(LaunchDetached, StartsProgramsFromThePathAndReportsMissingOnes) {
  EXPECT_TRUE(platform::launchDetached({"true"}));
  EXPECT_FALSE(platform::launchDetached({"torusonic-no-such-program"}));
  EXPECT_FALSE(platform::launchDetached({}));
}

}  // namespace
