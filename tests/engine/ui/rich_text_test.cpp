/*
 * Pins down the markup for UI text: bold, size and colour tags split a string into runs that each
 * carry a complete style, with line breaks as runs of their own. Most of the behaviour sits in a
 * table of inputs and expected runs, compared for exact equality. Separate tests cover a base
 * style other than the table's, stripping the markup, and parsing hex colours. Markup that is not
 * accepted stays in the text as typed.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::parseRichText;
using engine::TextRun;
using engine::TextStyle;

const glm::vec4 kWhite{1.0f};
// Compared exactly, so a parsed channel has to equal its byte divided by 255 in float; 4D is 77.
const glm::vec4 kRed{1.0f, 0.0f, 77.0f / 255.0f, 1.0f};  // #FF004D

TextStyle style(float size, bool bold = false, glm::vec4 color = kWhite) {
  return {size, bold, color};
}
TextRun run(std::string text, TextStyle s) { return {std::move(text), s, false}; }
TextRun lineBreak(TextStyle s) { return {"", s, true}; }

struct Case {
  const char* name;
  std::string input;
  std::vector<TextRun> expected;
};

class RichTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextCases, SplitsIntoStyledRuns) {
  const Case& c = GetParam();
  EXPECT_EQ(parseRichText(c.input, style(24.0f)), c.expected) << c.name;
}

// Must equal the style the table test passes in, or the untagged runs would not match.
const TextStyle kBase = style(24.0f);

// Neighbouring text of one style forms a single run, so rejected tags merge with the text around
// them. A closer ends only its own kind: closing bold inside a size leaves y at 30 but no longer
// bold. A line break records the style in force, so an empty line keeps its size.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextCases,
    ::testing::Values(
        Case{"plain", "Graphics", {run("Graphics", kBase)}},
        Case{"bold then plain",
             "<b>Play</b> now",
             {run("Play", style(24, true)), run(" now", kBase)}},
        Case{"nested size, colour and bold",
             "<size=30><color=#FF004D>x<b>y</b></color>z</size>w",
             {run("x", style(30, false, kRed)), run("y", style(30, true, kRed)),
              run("z", style(30)), run("w", kBase)}},
        Case{"closers out of order close their own kind",
             "<b><size=30>x</b>y</size>z",
             {run("x", style(30, true)), run("y", style(30)), run("z", kBase)}},
        Case{"unknown tags stay as text", "<i>x</i>", {run("<i>x</i>", kBase)}},
        Case{
            "unclosed tag lasts to the end",
            "<b>abc\ndef",
            {run("abc", style(24, true)), lineBreak(style(24, true)), run("def", style(24, true))}},
        Case{"stray closer stays as text", "a</b>c</size>", {run("a</b>c</size>", kBase)}},
        Case{"line breaks are runs",
             "Scan songs in:\n./",
             {run("Scan songs in:", kBase), lineBreak(kBase), run("./", kBase)}},
        Case{"empty line keeps the size",
             "<size=40>\n</size>x",
             {lineBreak(style(40)), run("x", kBase)}},
        Case{"colour with alpha",
             "<color=#00E5FF80>c",
             {run("c", style(24, false, {0.0f, 229.0f / 255.0f, 1.0f, 128.0f / 255.0f}))}},
        Case{"bad colour stays as text",
             "<color=#GG0000>x</color>",
             {run("<color=#GG0000>x</color>", kBase)}},
        Case{"three-digit colour stays as text", "<color=#fff>x", {run("<color=#fff>x", kBase)}},
        Case{"bad sizes stay as text",
             "<size=abc>a<size=0>b<size=-3>c",
             {run("<size=abc>a<size=0>b<size=-3>c", kBase)}},
        Case{"comparison signs are text", "a < b > c", {run("a < b > c", kBase)}},
        Case{"a lone < before a tag", "<<b>x", {run("<", kBase), run("x", style(24, true))}},
        Case{"tags are case-insensitive", "<B>x</B>", {run("x", style(24, true))}},
        Case{"quoted values", "<color=\"#FF004D\">r", {run("r", style(24, false, kRed))}},
        Case{"symbols pass through",
             "<b>□ 500</b> ★✩ ¿¡ñ",
             {run("□ 500", style(24, true)), run(" ★✩ ¿¡ñ", kBase)}},
        Case{"empty text", "", {}}),
    [](const auto& param) {
      // GoogleTest rejects punctuation in these names. The cast is needed because isalnum is
      // undefined for negative char values.
      std::string n = param.param.name;
      for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

// A size tag replaces only the size; bold and the grey come from the base. The closer at the end
// opens no empty run.
TEST(RichText, BaseStyleCarriesIntoRuns) {
  const TextStyle base{18.0f, true, {0.5f, 0.5f, 0.5f, 1.0f}};
  const auto runs = parseRichText("a<size=30>b</size>", base);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].style, base);
  EXPECT_EQ(runs[1].style, (TextStyle{30.0f, true, base.color}));
}

TEST(RichText, StripKeepsWhatAReaderSees) {
  EXPECT_EQ(engine::stripRichText("<size=20><b>□ 1250</b></size>\n<color=#FF004D>go</color> <i>"),
            "□ 1250\ngo <i>");
}

// A hash and six or eight hex digits of either case are accepted. The all-zero colour must be a
// real value, distinct from the empty result of a failure.
TEST(RichText, HexColours) {
  EXPECT_EQ(engine::parseHexColor("#FF004D"), kRed);
  EXPECT_EQ(engine::parseHexColor("#ff004d"), kRed);
  EXPECT_EQ(engine::parseHexColor("#00000000"), glm::vec4(0.0f));
  EXPECT_FALSE(engine::parseHexColor("FF004D"));
  EXPECT_FALSE(engine::parseHexColor("#FF004"));
  EXPECT_FALSE(engine::parseHexColor("#FF004DZZ"));
}

}  // namespace
