#include "content/levels/level_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless_engine.h"

namespace {

TEST(LevelFiles, EveryLevelFileLoads) {
  for (int level = 1; level <= 5; ++level) {
    std::string error;
    const std::string name = "Level" + std::to_string(level);
    auto c = content::loadLevelTunnelConfig(testing_support::assetsDir(), name, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->shape.pipeSegmentCount, 10) << name;
    EXPECT_GE(c->pipeCount, 3) << name;
  }
}

TEST(LevelFiles, AreReadFromTheFolderTheEnginesPathsName) {
  testing_support::HeadlessEngine h;
  EXPECT_EQ(content::sceneAssetsDir(h.scene()), testing_support::assetsDir());
  EXPECT_EQ(content::levelFilePath("/data", "Level2"), "/data/levels/Level2.json");
  std::string error;
  EXPECT_FALSE(content::loadLevelTunnelConfig("", "Level1", error));
  EXPECT_NE(error.find("data folder is not known"), std::string::npos) << error;
}

}  // namespace
