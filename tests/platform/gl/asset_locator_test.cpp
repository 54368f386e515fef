/*
 * Checks which folders are tried for assets and in what order, first on the plain candidate list
 * and then through findAssetsDir with real folders. ScopedEnv sets the variable for one block and
 * puts the old state back at its end, so the cases do not affect each other or later tests.
 */
#include "platform/gl/asset_locator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/headless_engine.h"

namespace {

// Sets an environment variable for the test's duration.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
      old_ = old;
      hadOld_ = true;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  // Tells a variable that was unset from one that was set but empty; only the former is unset
  // again.
  bool hadOld_ = false;
};

TEST(AssetLocator, TriesTheVariableThenBesideTheExecutableThenTheWorkingFolder) {
  const auto c = platform::assetCandidates("/opt/a", "/x/build/src/app");
  ASSERT_GE(c.size(), 7u);
  EXPECT_EQ(c.front(), "/opt/a");
  EXPECT_EQ(c[1], "/x/build/src/app/assets");
  EXPECT_NE(std::find(c.begin(), c.end(), "/x/build/assets"), c.end());
  EXPECT_NE(std::find(c.begin(), c.end(), "/x/assets"), c.end());
  EXPECT_NE(std::find(c.begin(), c.end(), "/x/build/src/share/torusonic/assets"), c.end());
  EXPECT_EQ(c.back(), "assets");
  // With neither a variable nor an executable path, only the working folder's entry remains.
  const auto noEnv = platform::assetCandidates("", "");
  EXPECT_EQ(noEnv, (std::vector<std::string>{"assets"}));
}

TEST(AssetLocator, TheVariableWinsOnlyWhenItHoldsShaders) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "good" / "shaders");
  std::filesystem::create_directories(dir.path() / "empty");
  {
    ScopedEnv env("TORUSONIC_ASSETS", (dir.path() / "good").string());
    std::string how;
    EXPECT_EQ(platform::findAssetsDir(&how), (dir.path() / "good").string());
    EXPECT_EQ(how, "TORUSONIC_ASSETS");
  }
  {
    ScopedEnv env("TORUSONIC_ASSETS", (dir.path() / "empty").string());
    std::string how;
    EXPECT_NE(platform::findAssetsDir(&how), (dir.path() / "empty").string());
    EXPECT_NE(how, "TORUSONIC_ASSETS");
  }
}

}  // namespace
