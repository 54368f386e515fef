/*
 * Checks how marked-up text becomes positioned lines and how a block is placed in a rectangle.
 * Most tests go through lay(), which parses the markup at size 24 and lays it out with real fonts,
 * then compare widths, heights and line texts. Expected widths are mostly fractions of a width
 * measured first by the same layout, so they do not depend on the exact font metrics. The fonts
 * have to be loaded before the atlas is built, and both need a current ImGui context.
 */
#include "platform/ui/rich_text_layout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "imgui_context.h"
#include "platform/ui/ui_fonts.h"
#include "support/headless_engine.h"

namespace {

using engine::TextAnchor;
using engine::TextStyle;

// Gives each test its own ImGui context, engine and loaded fonts.
class Layout : public ::testing::Test {
 protected:
  // The order matters: the atlas is built from the fonts that load() has added, and glyph widths
  // come from there.
  void SetUp() override {
    fonts.load(h.engine().log());
    imgui.buildFonts();
  }
  platform::TextLayout lay(const std::string& markup, float width, bool wrap = true,
                           float scale = 1.0f) {
    return platform::layoutRichText(
        engine::parseRichText(markup, TextStyle{24.0f, false, glm::vec4(1)}), fonts, scale, width,
        wrap, 1.0f);
  }
  // Joins the pieces back into the line's text, including a space kept at the break.
  static std::string lineText(const platform::TextLine& l) {
    std::string s;
    for (const auto& p : l.pieces) s += p.text;
    return s;
  }

  // Declared first so that the context is current before the fonts exist and is destroyed after
  // them.
  ui_testing::ImGuiContextScope imgui;
  testing_support::HeadlessEngine h;
  platform::UiFonts fonts;
};

// The bold tag splits the text into two pieces on one line; the second starts exactly where the
// first ends.
TEST_F(Layout, OneLineWhenItFits) {
  const auto l = lay("Graphics and <b>Controls</b>", 2000.0f);
  ASSERT_EQ(l.lines.size(), 1u);
  ASSERT_EQ(l.lines[0].pieces.size(), 2u);
  EXPECT_FLOAT_EQ(l.width, l.lines[0].pieces[0].width + l.lines[0].pieces[1].width);
  EXPECT_FLOAT_EQ(l.lines[0].pieces[1].x, l.lines[0].pieces[0].width);
  EXPECT_FLOAT_EQ(l.height, 24.0f);
}

TEST_F(Layout, WrapsBetweenWordsWithinTheWidth) {
  const std::string text = "Watch an ad full and get +500 cubes!";
  const float oneLine = lay(text, 5000.0f).width;
  // At 45 % of the full width two lines hold at most 90 % of the text, so at least three are
  // needed.
  const auto l = lay(text, oneLine * 0.45f);
  ASSERT_GE(l.lines.size(), 3u);
  std::string joined;
  for (const auto& line : l.lines) {
    EXPECT_LE(line.width, oneLine * 0.45f + 0.5f);
    const std::string t = lineText(line);
    EXPECT_NE(t.front(), ' ') << t;  // no space left at the start of a wrapped line
    joined += t;
  }
  EXPECT_EQ(joined.find("Watchan"), std::string::npos);  // spaces stay at the line ends
  // The same narrow width with wrapping off: the text stays on one line and runs over.
  EXPECT_EQ(lay(text, oneLine * 0.45f, false).lines.size(), 1u);
}

TEST_F(Layout, AWordWiderThanTheLineIsCutAfterASlashOrBetweenCharacters) {
  const std::string path = "/home/ana/Música/Álbumes_del_verano/2024/Playlist_for_the_long_road";
  const float whole = lay(path, 5000.0f).width;
  const struct {
    std::string text;
    float width;
  } cases[] = {
      {"Scan songs in: " + path, whole * 0.3f},
      {path, whole * 0.5f},
      {"ññññññññññññññññññññññññ", lay("ññ", 5000.0f).width},
      {"x" + path, 1.0f},  // narrower than any character: one character a line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    const auto l = lay(c.text, c.width);
    ASSERT_GE(l.lines.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      const std::string t = lineText(l.lines[i]);
      // Sizes are in bytes, and ñ, ú and Á take two each in UTF-8. Such a short line may exceed
      // the width, because a line has to take at least one character.
      const bool oneCharacter = t.size() <= 2;
      EXPECT_TRUE(l.lines[i].width <= c.width + 0.5f || oneCharacter) << t;
      joined += t;
    }
    // Nothing lost, nothing split inside a character.
    EXPECT_EQ(joined, c.text);
    for (const auto& line : l.lines) {
      const std::string t = lineText(line);
      // In UTF-8 a byte of the form 10xxxxxx continues a character. ñ is C3 B1, and B1 & C0 gives
      // 80, so a line starting with B1 would mean ñ was cut in two.
      EXPECT_NE(static_cast<unsigned char>(t.front()) & 0xC0, 0x80) << t;
    }
  }
  // A path cut where it is full goes on after its last "/" there.
  const auto l = lay(path, whole * 0.5f);
  // The last line is left out because it ends with the path's own end. That last name is 26 of the
  // 67 characters, so it fits in half the width without a cut.
  for (size_t i = 0; i + 1 < l.lines.size(); ++i) {
    EXPECT_EQ(lineText(l.lines[i]).back(), '/') << lineText(l.lines[i]);
  }
  // The text before it keeps its line; the path starts the next one.
  const auto after = lay("Scan songs in: " + path, whole * 0.9f);
  // The path is too wide even for a line of its own here, yet it is not started in the room left
  // after the prefix.
  EXPECT_EQ(lineText(after.lines[0]), "Scan songs in: ");
}

// A wrapped message that only fits without the space kept at a line's end is not too wide: the
// space stays in the line's text but takes no room.
TEST_F(Layout, ASpaceAtTheBreakTakesNoRoom) {
  const float word = lay("flashing", 5000.0f).width;
  // One unit of slack is too little for "light", so the break falls right after the kept space.
  const auto l = lay("flashing light", word + 1.0f);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_LE(l.width, word + 1.0f);
  EXPECT_TRUE(platform::fitsIn(l, word + 1.0f, 1000.0f));
}

// Shrinking is tried before cutting and stops at half the size. At 0.8 of the width shrinking is
// enough; at 0.3 even half size needs 0.5, so the ellipsis has to do the rest.
TEST_F(Layout, FitsByShrinkingOrEndsInAnEllipsis) {
  const std::string caption = "Agregar archivo";
  const float full = lay(caption, 5000.0f, false).width;
  const struct {
    const char* name;
    float width;
    float height;
    bool wrap, shrink, ellipsis;
    bool fits;
    const char* endsWith;  // of the first line
  } cases[] = {
      {"room enough, nothing changes", full + 2.0f, 30.0f, false, true, true, true, "archivo"},
      {"too narrow, neither", full * 0.8f, 30.0f, false, false, false, false, "archivo"},
      {"too narrow, shrunk", full * 0.8f, 30.0f, false, true, false, true, "archivo"},
      {"too narrow, cut", full * 0.8f, 30.0f, false, false, true, true, "\xE2\x80\xA6"},
      {"far too narrow: shrunk to half, then cut", full * 0.3f, 30.0f, false, true, true, true,
       "\xE2\x80\xA6"},
      {"wrapped lines too tall, shrunk", full * 0.6f, 30.0f, true, true, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto l =
        platform::layoutToFit(engine::parseRichText(caption, TextStyle{24.0f, false, glm::vec4(1)}),
                              fonts, 1.0f, c.width, c.height, c.wrap, 1.0f, c.shrink, c.ellipsis);
    // With neither remedy allowed the layout is left too wide, and fitsIn() has to report that.
    EXPECT_EQ(platform::fitsIn(l, c.width, c.height), c.fits)
        << l.width << "x" << l.height << " in " << c.width << "x" << c.height;
    ASSERT_FALSE(l.lines.empty());
    const std::string first = lineText(l.lines[0]);
    if (c.endsWith != nullptr) {
      EXPECT_EQ(first.substr(first.size() - std::string(c.endsWith).size()), c.endsWith) << first;
    }
    // Only the cases solved by shrinking alone are checked: 24 halved is 12.
    if (c.shrink && !c.ellipsis && c.fits) {
      EXPECT_GE(l.lines[0].pieces[0].size, 12.0f);  // never below half the size
    }
  }
}

// Two breaks in a row give a middle line without pieces that still takes the text's height: 3 x 24
// = 72.
TEST_F(Layout, HardBreaksKeepEmptyLines) {
  const auto l = lay("Scan songs in:\n\n./", 2000.0f);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_TRUE(l.lines[1].pieces.empty());
  EXPECT_FLOAT_EQ(l.lines[1].height, 24.0f);
  EXPECT_FLOAT_EQ(l.height, 72.0f);
}

TEST_F(Layout, MixedSizesShareABaselineAndScaleApplies) {
  // The scale multiplies both the tagged and the default size: 48 x 1.5 = 72 and 24 x 1.5 = 36.
  const auto l = lay("<size=48>Big</size>small", 2000.0f, true, 1.5f);
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& big = l.lines[0].pieces[0];
  const auto& small = l.lines[0].pieces[1];
  EXPECT_FLOAT_EQ(big.size, 72.0f);
  EXPECT_FLOAT_EQ(small.size, 36.0f);
  // Ascent is measured at the font's own FontSize, so it is rescaled to the piece's size and added
  // to the piece's top.
  const auto baseline = [](const platform::TextPiece& p) {
    return p.y + p.font->Ascent * p.size / p.font->FontSize;
  };
  EXPECT_NEAR(baseline(big), baseline(small), 0.01f);
  EXPECT_GT(small.y, big.y);
}

// The block leaves 100 - 40 = 60 free across and 60 - 20 = 40 down. The anchor puts none, half or
// all of that before it, so MiddleCenter lands at 30, 20.
TEST(TextAlignment, PlacesTheBlockByAnchor) {
  const ImVec2 size(40, 20);
  const ImVec2 lo(0, 0);
  const ImVec2 hi(100, 60);
  const struct {
    TextAnchor anchor;
    float x, y;
  } cases[] = {{TextAnchor::UpperLeft, 0, 0},      {TextAnchor::UpperCenter, 30, 0},
               {TextAnchor::UpperRight, 60, 0},    {TextAnchor::MiddleLeft, 0, 20},
               {TextAnchor::MiddleCenter, 30, 20}, {TextAnchor::MiddleRight, 60, 20},
               {TextAnchor::LowerLeft, 0, 40},     {TextAnchor::LowerCenter, 30, 40},
               {TextAnchor::LowerRight, 60, 40}};
  for (const auto& c : cases) {
    const ImVec2 at = platform::alignBlock(size, lo, hi, c.anchor);
    EXPECT_FLOAT_EQ(at.x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(at.y, c.y) << static_cast<int>(c.anchor);
  }
}

}  // namespace
