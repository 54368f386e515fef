#include "content/levels/level_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/scene_registry.h"
#include "engine/scene_manager.h"
#include "support/bad_files.h"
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

// A data folder whose Level1.json is not a file the game can use: each is refused at once with
// the file's name and why, and the level is built with the built-in tunnel.
TEST(LevelFiles, ABadLevelFileIsNamedAndTheSceneUsesTheBuiltInTunnel) {
  for (const auto& c : testing_support::badFileCases()) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "levels");
    const std::string path = content::levelFilePath(dir.path().string(), "Level1");
    testing_support::makeBadFile(path, c.kind, content::kMaxLevelFileBytes + 1);
    {
      testing_support::FileAccessAsUser asUser;
      std::string error;
      EXPECT_FALSE(content::loadLevelTunnelConfig(dir.path().string(), "Level1", error));
      EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }

    testing_support::HeadlessEngine h;
    engine::Paths paths;
    paths.assetsDir = dir.path().string();
    h.engine().services().set<engine::SystemServices>(
        std::make_unique<engine::HeadlessSystemServices>(paths));
    content::registerScenes(h.engine().scenes());
    ASSERT_TRUE(h.engine().scenes().activateNow("Level1"));
    EXPECT_TRUE(h.logContains(path + ": "));
    EXPECT_TRUE(h.logContains("Level1 uses the built-in tunnel"));
  }
}

}  // namespace
