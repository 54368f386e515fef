#include "platform/ui/ui_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "imgui_context.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

bool dejaVuInstalled() {
  return std::filesystem::exists(std::string(platform::UiFonts::kDefaultDir) + "/DejaVuSans.ttf");
}

TEST(UiFonts, HaveEveryGlyphTheGameShows) {
  if (!dejaVuInstalled()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  ui_testing::ImGuiContextScope imgui;
  HeadlessEngine h;
  platform::UiFonts fonts;
  ASSERT_TRUE(fonts.load(h.engine().log()));
  imgui.buildFonts();
  // □ ★ ✩ ¿ ¡ á é í ó ú ñ Ñ ü
  const ImWchar wanted[] = {0x25A1, 0x2605, 0x2729, 0x00BF, 0x00A1, 0x00E1, 0x00E9,
                            0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00FC};
  for (bool bold : {false, true}) {
    for (float size : {20.0f, 60.0f}) {
      ImFont* f = fonts.pick(size, bold);
      ASSERT_NE(f, nullptr);
      for (ImWchar c : wanted) {
        EXPECT_NE(f->FindGlyphNoFallback(c), nullptr) << std::hex << c << " bold " << bold;
      }
    }
  }
  EXPECT_NE(fonts.pick(20.0f, false), fonts.pick(20.0f, true));
  EXPECT_NE(fonts.pick(20.0f, false), fonts.pick(60.0f, false));
  EXPECT_FLOAT_EQ(fonts.pick(60.0f, true)->FontSize, platform::UiFonts::kLargePx);
  EXPECT_FLOAT_EQ(fonts.pick(20.0f, true)->FontSize, platform::UiFonts::kSmallPx);
}

TEST(UiFonts, AMissingFontIsLoggedAndTheDefaultFontStandsIn) {
  ui_testing::ImGuiContextScope imgui;
  HeadlessEngine h;
  platform::UiFonts fonts;
  EXPECT_FALSE(fonts.load(h.engine().log(), "/no/such/folder"));
  EXPECT_FALSE(fonts.haveDejaVu());
  EXPECT_TRUE(h.logContains("/no/such/folder/DejaVuSans.ttf not found"));
  EXPECT_TRUE(h.logContains("/no/such/folder/DejaVuSans-Bold.ttf not found"));
  imgui.buildFonts();
  ImFont* f = fonts.pick(24.0f, true);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->FindGlyphNoFallback('A'), nullptr);
}

}  // namespace
