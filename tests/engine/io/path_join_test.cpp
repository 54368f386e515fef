#include "engine/io/path_join.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathJoin, PutsOneSlashBetweenFolderAndName) {
  const struct {
    std::string folder;
    std::string name;
    std::string expected;
  } cases[] = {
      {"/home/a", "prefs.json", "/home/a/prefs.json"},
      {"/home/a/", "prefs.json", "/home/a/prefs.json"},  // no doubled slash
      {"/", "music", "/music"},
      {"", "x", "/x"},  // as folder + "/" + name always gave
      {"data", "music/level1.wav", "data/music/level1.wav"},
      {"/m\xFF", "\xC3\xB1.ogg", "/m\xFF/\xC3\xB1.ogg"},  // bytes kept as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::io::joinPath(c.folder, c.name), c.expected) << c.folder << " " << c.name;
  }
}

}  // namespace
