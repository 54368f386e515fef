#include "platform/ui/ui_textures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gl_window.h"
#include "platform/gl/screenshot.h"
#include "support/bad_files.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;

// Sprites come from the data folder's ui/: a good picture loads; anything in its place that is
// not a regular PNG file is logged once with its reason and drawn without a texture.
TEST(UiTextures, OnlyRegularPictureFilesBecomeTextures) {
  ui_testing::GlWindow gl(64, 64);  // any context will do; the picture is never drawn
  if (!gl.ok()) GTEST_SKIP() << gl.reason();
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "ui");
  std::string error;
  ASSERT_TRUE(platform::writePng((dir.path() / "ui/good.png").string(), 2, 2,
                                 std::vector<uint8_t>(16, 200), &error))
      << error;
  struct Bad {
    std::string name;
    std::string reason;
  };
  std::vector<Bad> bad;
  for (const auto& c : testing_support::badFileCases()) {
    const std::string name = "bad" + std::to_string(bad.size());
    testing_support::makeBadFile(dir.path() / "ui" / (name + ".png"), c.kind,
                                 platform::UiTextures::kMaxPictureBytes + 1);
    bad.push_back({name, c.reason});
  }
  std::ofstream(dir.path() / "ui/text.png") << "this is no picture";
  bad.push_back({"text", "not a PNG picture"});

  testing_support::HeadlessEngine h;
  platform::UiTextures textures;
  textures.setAssetsDir(dir.path().string());
  testing_support::FileAccessAsUser asUser;
  EXPECT_NE(textures.get("good", h.engine().log()), nullptr);
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(textures.get(b.name, h.engine().log()), nullptr);
    const std::string path = (dir.path() / "ui" / (b.name + ".png")).string();
    int lines = 0;
    for (const std::string& line : h.logLines()) {
      lines += line.find(path) != std::string::npos && line.find(b.reason) != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(textures.get(b.name, h.engine().log()), nullptr);  // asked again: no new line
  }
  const size_t logged = h.logLines().size();
  EXPECT_EQ(textures.get(bad[0].name, h.engine().log()), nullptr);
  EXPECT_EQ(h.logLines().size(), logged);
  textures.clear();
}

}  // namespace
