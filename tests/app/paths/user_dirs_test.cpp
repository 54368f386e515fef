/*
 * Checks how one folder is looked up in the text of a user-dirs.dirs file, with the text and the
 * home passed in, so no file or environment is involved. A usable value is quoted and is either
 * absolute or below $HOME. Anything else gives nullopt, as does a value that is the home itself.
 */
#include "app/paths/user_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(UserDirs, ReadsTheMusicFolderAsTheDesktopToolsDo) {
  struct Case {
    const char* what;
    std::string text;  // a string, so the bytes case can hold a NUL
    std::optional<std::string> expected;
  };
  // An unusable line is skipped and does not cancel an earlier one: the relative third line of
  // "the last valid line wins" leaves /home/p/new in force. $HOME must be a whole word, so
  // $HOMEDIR/x is not expanded.
  const Case cases[] = {
      {"relative to home", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "/home/p/Musik"},
      {"absolute", "XDG_MUSIC_DIR=\"/media/disk/Music\"", "/media/disk/Music"},
      {"among other folders and comments",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_MUSIC_DIR=\"$HOME/Música\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
       "/home/p/Música"},
      {"spaces around", "  XDG_MUSIC_DIR = \"$HOME/My Music\"  ", "/home/p/My Music"},
      {"escaped quote", "XDG_MUSIC_DIR=\"$HOME/a\\\"b\"", "/home/p/a\"b"},
      {"the last valid line wins",
       "XDG_MUSIC_DIR=\"$HOME/old\"\nXDG_MUSIC_DIR=\"$HOME/new\"\nXDG_MUSIC_DIR=\"rel\"",
       "/home/p/new"},
      {"home itself turns it off", "XDG_MUSIC_DIR=\"$HOME\"", std::nullopt},
      {"home with a slash turns it off", "XDG_MUSIC_DIR=\"$HOME/\"", std::nullopt},
      {"home written out turns it off", "XDG_MUSIC_DIR=\"/home/p\"", std::nullopt},
      {"relative", "XDG_MUSIC_DIR=\"Music\"", std::nullopt},
      {"another variable that starts like home", "XDG_MUSIC_DIR=\"$HOMEDIR/x\"", std::nullopt},
      {"not quoted", "XDG_MUSIC_DIR=$HOME/Music", std::nullopt},
      {"no closing quote", "XDG_MUSIC_DIR=\"$HOME/Music", std::nullopt},
      {"commented out", "# XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
      {"another folder only", "XDG_MUSIC_DIRS=\"$HOME/x\"\nXDG_DOWNLOAD_DIR=\"$HOME/y\"",
       std::nullopt},
      {"empty file", "", std::nullopt},
      {"bytes", std::string("\0\xff\xfe=\"", 5), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::userDirFromText(c.text, "MUSIC", "/home/p"), c.expected) << c.what;
  }
}

TEST(UserDirs, WithoutAHomeOnlyAnAbsoluteValueCounts) {
  // Putting an empty home in place of $HOME would give "/Music", a folder at the top of the disk
  // that nobody named.
  EXPECT_EQ(app::userDirFromText("XDG_MUSIC_DIR=\"$HOME/Music\"", "MUSIC", ""), std::nullopt);
  EXPECT_EQ(app::userDirFromText("XDG_MUSIC_DIR=\"/srv/music\"", "MUSIC", ""), "/srv/music");
}

}  // namespace
