#include "platform/gl/screenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "support/bad_files.h"
#include "support/headless_engine.h"

namespace {

TEST(Screenshot, WritesThePngTopRowFirst) {
  testing_support::TempDir dir;
  const std::string path = dir.file("shot.png");
  // Two rows as GL reads them: bottom (red) first, then top (blue).
  std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  std::string error;
  ASSERT_TRUE(platform::writePng(path, 2, 2, px, &error)) << error;
  int w = 0;
  int h = 0;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(data[2], 255);      // first row in the file is the top: blue
  EXPECT_EQ(data[8 + 0], 255);  // second row: red
  stbi_image_free(data);
}

TEST(Screenshot, RefusesBadSizesAndUnwritablePaths) {
  std::string error;
  EXPECT_FALSE(platform::writePng("/tmp/x.png", 2, 2, std::vector<uint8_t>(3), &error));
  EXPECT_NE(error.find("do not make a 2x2 image"), std::string::npos);
  EXPECT_FALSE(platform::writePng("/no/such/folder/x.png", 1, 1, std::vector<uint8_t>(4), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// Where the picture may not go: each refused at once, with the reason, and left as it was.
TEST(Screenshot, WritesOnlyARegularOrNewFile) {
  testing_support::TempDir dir;
  namespace fs = std::filesystem;
  const std::vector<uint8_t> px(4, 128);
  struct Case {
    const char* name;
    testing_support::BadFileKind kind;
    const char* reason;
  };
  const Case cases[] = {
      {"fifo", testing_support::BadFileKind::Fifo, "a FIFO"},
      {"folder", testing_support::BadFileKind::Folder, "a folder"},
      {"loop", testing_support::BadFileKind::SymlinkLoop, "symlink loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir.path() / (std::string(c.name) + ".png");
    testing_support::makeBadFile(path, c.kind);
    const auto before = fs::symlink_status(path).type();
    std::string error;
    EXPECT_FALSE(platform::writePng(path.string(), 1, 1, px, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(fs::symlink_status(path).type(), before);
  }
  std::string error;
  EXPECT_FALSE(platform::writePng("/dev/null", 1, 1, px, &error));
  EXPECT_NE(error.find("a device"), std::string::npos) << error;

  // An existing picture is replaced, and a link to one keeps pointing at it.
  const fs::path real = dir.path() / "real.png";
  std::ofstream(real) << "old";
  fs::create_symlink(real, dir.path() / "link.png");
  ASSERT_TRUE(platform::writePng((dir.path() / "link.png").string(), 1, 1, px, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.png"));
  int w = 0;
  int h = 0;
  int n = 0;
  unsigned char* data = stbi_load(real.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 1);
  stbi_image_free(data);
}

}  // namespace
