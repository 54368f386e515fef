#include "platform/gl/screenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>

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

}  // namespace
