#include "platform/ui/ui_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "imgui_context.h"
#include "support/bad_files.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// Looks for the regular face only, so a system that has it without the bold one still runs the
// tests.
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
      // The lookup without fallback returns null for a missing glyph. The ordinary one would
      // return the replacement glyph and hide the gap.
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
  EXPECT_FALSE(fonts.load(h.engine().log(), {"/no/such/folder", "/nor/this"}));
  EXPECT_FALSE(fonts.haveDejaVu());
  EXPECT_TRUE(h.logContains("DejaVuSans.ttf not found in /no/such/folder, /nor/this"));
  EXPECT_TRUE(h.logContains("DejaVuSans-Bold.ttf not found in /no/such/folder, /nor/this"));
  imgui.buildFonts();
  // Even with no face loaded, a bold request must give a font that can draw plain letters.
  ImFont* f = fonts.pick(24.0f, true);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->FindGlyphNoFallback('A'), nullptr);
}

// The game's own fonts folder comes first; whatever is there in place of a face and cannot be
// used is logged and passed over, and the system's copy is used.
TEST(UiFonts, ABadFileInTheDataFolderFallsBackToTheSystemFont) {
  if (!dejaVuInstalled()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  struct Bad {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  };
  std::vector<Bad> cases;
  for (const auto& c : testing_support::badFileCases()) {
    // The lambda copies the kind, because it runs after this loop and its variable c are gone.
    cases.push_back({c.name,
                     [kind = c.kind](const std::filesystem::path& p) {
                       // One byte over the limit is the smallest file that is too large.
                       testing_support::makeBadFile(p, kind,
                                                    platform::UiFonts::kMaxFontFileBytes + 1);
                     },
                     c.reason});
  }
  cases.push_back(
      {"not a font",
       [](const std::filesystem::path& p) { std::ofstream(p) << "<html>no font</html>"; },
       "is not a font file"});
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const auto folders = platform::UiFonts::folders(dir.path().string());
    // The order matters: the data folder must be tried first for the bad file to be met at all,
    // and the system folder last to make up for it.
    ASSERT_EQ(folders.front(), (dir.path() / "fonts").string());
    ASSERT_EQ(folders.back(), platform::UiFonts::kDefaultDir);
    std::filesystem::create_directories(dir.path() / "fonts");
    const auto bad = dir.path() / "fonts" / "DejaVuSans.ttf";
    c.make(bad);
    // Each case has its own context, engine and fonts, so a log line from an earlier case can't
    // satisfy this one.
    ui_testing::ImGuiContextScope imgui;
    HeadlessEngine h;
    platform::UiFonts fonts;
    {
      // The guard lives only for the load, so the checks and the removal of the folder run outside
      // it.
      testing_support::FileAccessAsUser asUser;
      EXPECT_TRUE(fonts.load(h.engine().log(), folders));
    }
    EXPECT_TRUE(fonts.haveDejaVu());
    bool named = false;
    // The path and the reason must stand in the same line. Found in two separate lines, they would
    // not show why this file was passed over.
    for (const std::string& line : h.logLines()) {
      named = named || (line.find(bad.string()) != std::string::npos &&
                        line.find(c.reason) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no log line names " << bad << " with \"" << c.reason << "\"";
    imgui.buildFonts();
    // ImGui's built-in font has no star, so finding one shows that the system's DejaVu face was
    // loaded.
    EXPECT_NE(fonts.pick(20.0f, false)->FindGlyphNoFallback(0x2605), nullptr);
  }
}

}  // namespace
