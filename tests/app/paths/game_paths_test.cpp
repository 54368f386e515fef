/*
 * Checks where the game keeps its settings and data and where it looks for music: in an override
 * folder, under HOME or the XDG variables, or under the account's home. FakeSystem supplies a
 * made-up environment, while the folders are real temporary ones, because the answers depend on
 * which folders exist. An empty path in the result means there is no such folder, and dataInMemory
 * says that nothing is kept on disk. Two tests step into an empty folder first, so that a stray
 * relative path would leave something to find.
 */
#include "app/paths/game_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/engine.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// An environment and a password database made up by the test.
struct FakeSystem {
  std::map<std::string, std::string> vars;
  std::string accountHome;
  app::PathSources sources() const {
    // Both lambdas hold this, so the FakeSystem must outlive the sources made from it; a temporary
    // serves only within the one call it is passed to. A missing variable gives nullopt and one
    // set to "" gives an empty string, which keeps the two cases apart.
    return {.env = [this](const char* name) -> std::optional<std::string> {
              auto it = vars.find(name);
              return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            .accountHome = [this] { return accountHome; }};
  }
};

// Runs the test from inside a folder of its own, to see that nothing lands there.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
    fs::current_path(folder);
  }
  // Going back in the destructor ends the change with the scope, even when a test leaves early.
  // The current folder belongs to the whole process, so later tests would otherwise start in the
  // wrong place.
  ~InFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

bool isEmptyFolder(const fs::path& folder) { return fs::is_empty(folder); }

TEST(GamePaths, WithoutAnyHomeNothingIsKeptOnDiskAndNothingIsScanned) {
  TempDir cwd;
  struct Case {
    const char* what;
    FakeSystem system;
  };
  // The account's home is as useless as HOME in each row, so the fallback cannot rescue it. A
  // relative value such as "cfg" has to count as not set, or the folder would depend on where the
  // game was started.
  const Case cases[] = {
      {"nothing set", {}},
      {"empty HOME", {{{"HOME", ""}}, ""}},
      {"relative HOME and XDG folders",
       {{{"HOME", "."}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "data"}}, "."}},
      {"a home that is not there", {{{"HOME", "/no/such/home"}}, "/nonexistent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Paths paths;
    {
      InFolder inside(cwd.path());
      paths = app::resolvePaths("", c.system.sources());
    }
    EXPECT_EQ(paths.configDir, "");
    EXPECT_EQ(paths.dataDir, "");
    EXPECT_EQ(paths.musicDir, "");
    EXPECT_TRUE(paths.dataInMemory);
    EXPECT_TRUE(isEmptyFolder(cwd.path()));
  }
}

TEST(GamePaths, WithoutHomeTheAccountsHomeFromThePasswordDatabaseIsUsed) {
  TempDir home;
  FakeSystem system;
  // HOME is not in vars at all, so only the password database can supply the base folder.
  system.accountHome = home.path().string();
  const engine::Paths paths = app::resolvePaths("", system.sources());
  EXPECT_EQ(paths.configDir, home.file(".config/torusonic"));
  EXPECT_EQ(paths.dataDir, home.file(".local/share/torusonic"));
  // Nothing in this test makes the folder, so resolvePaths must have created it.
  EXPECT_TRUE(fs::is_directory(paths.dataDir));
  EXPECT_FALSE(paths.dataInMemory);
  // This home has no Music folder, so the home itself is the answer, and musicDirIsHome marks it
  // so that a scan can treat it differently from a real music folder.
  EXPECT_EQ(paths.musicDir, home.path().string());
  EXPECT_TRUE(paths.musicDirIsHome);
}

TEST(GamePaths, AbsoluteXdgFoldersServeWithoutAHome) {
  TempDir dir;
  FakeSystem system;
  system.vars = {{"XDG_CONFIG_HOME", dir.file("cfg")}, {"XDG_DATA_HOME", dir.file("share")}};
  const engine::Paths paths = app::resolvePaths("", system.sources());
  EXPECT_EQ(paths.configDir, dir.file("cfg/torusonic"));
  EXPECT_EQ(paths.dataDir, dir.file("share/torusonic"));
  EXPECT_FALSE(paths.dataInMemory);
  // The two variables give a place for settings and data only. Without a home there is nowhere to
  // look for music.
  EXPECT_EQ(paths.musicDir, "");
}

TEST(GamePaths, TheMusicFolderIsTheDesktopsThenMusicThenTheHomeItself) {
  struct Case {
    const char* what;
    std::vector<const char*> folders;  // made under the home folder
    const char* userDirs;  // ~/.config/user-dirs.dirs, if not null; "@" stands for the home
    bool musicEnv;         // XDG_MUSIC_DIR = home + "/FromEnv"
    const char* expected;  // under the home folder; "" for the home itself
  };
  // The rows fix the order: XDG_MUSIC_DIR from the environment, then user-dirs.dirs, then Music
  // under the home, then the home. A folder that does not exist is passed over, so "$HOME/Gone"
  // ends at /Music. An entry equal to the home means turned off and is passed over too; only when
  // Music is missing as well does the home come back, with isHome set.
  const Case cases[] = {
      {"user-dirs file", {"Musik", "Music"}, "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", false, "/Musik"},
      {"user-dirs file, absolute",
       {"lib/songs", "Music"},
       "XDG_MUSIC_DIR=\"@/lib/songs\"",
       false,
       "/lib/songs"},
      {"user-dirs names a missing folder",
       {"Music"},
       "XDG_MUSIC_DIR=\"$HOME/Gone\"",
       false,
       "/Music"},
      {"user-dirs turns it off", {"Music"}, "XDG_MUSIC_DIR=\"$HOME\"", false, "/Music"},
      {"no user-dirs file", {"Music"}, nullptr, false, "/Music"},
      {"the environment first",
       {"FromEnv", "Musik"},
       "XDG_MUSIC_DIR=\"$HOME/Musik\"",
       true,
       "/FromEnv"},
      {"nothing but the home", {"Documents"}, nullptr, false, ""},
      {"turned off and no Music", {}, "XDG_MUSIC_DIR=\"$HOME\"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home;
    for (const char* folder : c.folders) {
      fs::create_directories(home.path() / folder);
    }
    if (c.userDirs != nullptr) {
      std::string userDirs = c.userDirs;
      // The home's path is known only at run time, so it is put in here: "@/lib/songs" becomes an
      // absolute path that does not use $HOME.
      if (const size_t at = userDirs.find('@'); at != std::string::npos) {
        userDirs.replace(at, 1, home.path().string());
      }
      fs::create_directories(home.path() / ".config");
      std::ofstream(home.path() / ".config/user-dirs.dirs") << userDirs;
    }
    FakeSystem system;
    system.vars["HOME"] = home.path().string();
    if (c.musicEnv) {
      system.vars["XDG_MUSIC_DIR"] = home.file("FromEnv");
    }
    const app::MusicFolder music = app::defaultMusicFolder(home.path().string(), system.sources());
    EXPECT_EQ(music.dir, home.path().string() + c.expected);
    EXPECT_EQ(music.isHome, std::string(c.expected).empty());
  }
}

TEST(GamePaths, TheUserDirsFileIsReadFromXdgConfigHome) {
  TempDir home;
  TempDir config;
  // Both folders exist, so the answer shows which source was used: Tunes can only come from the
  // file in XDG_CONFIG_HOME, while Music would mean the file was not found.
  fs::create_directories(home.path() / "Music");
  fs::create_directories(home.path() / "Tunes");
  std::ofstream(config.file("user-dirs.dirs")) << "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n";
  FakeSystem system;
  system.vars = {{"HOME", home.path().string()}, {"XDG_CONFIG_HOME", config.path().string()}};
  EXPECT_EQ(app::defaultMusicFolder(home.path().string(), system.sources()).dir,
            home.file("Tunes"));
}

TEST(GamePaths, TheTopOfTheDiskIsNeverTheDefaultMusicFolder) {
  FakeSystem system;
  // The folder "/" exists and is absolute, so neither of those checks would stop it. It needs a
  // rule of its own, or the default scan would walk the whole disk.
  system.vars = {{"HOME", "/"}, {"XDG_MUSIC_DIR", "/"}};
  const app::MusicFolder music = app::defaultMusicFolder("/", system.sources());
  EXPECT_EQ(music.dir, "");
  EXPECT_FALSE(music.isHome);
}

TEST(GamePaths, ADataFolderOverrideHoldsEverything) {
  TempDir dir;
  // The override needs nothing from the environment, and its subfolders sit directly below it,
  // without the torusonic level used elsewhere.
  const engine::Paths paths = app::resolvePaths(dir.path().string(), FakeSystem{}.sources());
  EXPECT_EQ(paths.configDir, dir.file("config"));
  EXPECT_EQ(paths.dataDir, dir.file("data"));
  EXPECT_EQ(paths.musicDir, dir.file("music"));
  EXPECT_FALSE(paths.musicDirIsHome);
  EXPECT_FALSE(paths.dataInMemory);
}

TEST(GamePaths, AGameWithoutAHomeSaysSoAndTakesNoLockInTheCurrentFolder) {
  TempDir cwd;
  engine::Paths paths;
  // The folder paths stay empty, as resolvePaths leaves them when there is no home. A lock name
  // joined to an empty path would be relative and land in the current folder, which the check
  // after the scope would notice.
  paths.dataInMemory = true;
  testing_support::HeadlessEngine h;
  {
    InFolder inside(cwd.path());
    const app::FolderClaim claim = app::claimFolders(paths);
    EXPECT_TRUE(claim.locks.empty());
    EXPECT_FALSE(claim.busy);
  }
  EXPECT_TRUE(isEmptyFolder(cwd.path()));
  app::reportPaths(paths, h.engine());
  EXPECT_TRUE(h.logContains("kept in memory this session"));
  ASSERT_EQ(h.engine().notices().pending().size(), 1u);
  EXPECT_EQ(h.engine().notices().pending()[0].id, app::noHomeNotice().id);
  EXPECT_NE(h.engine().notices().pending()[0].spanish.find("carpeta personal"), std::string::npos);
}

}  // namespace
