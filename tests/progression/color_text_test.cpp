/*
 * Checks the text form in which colours are stored, through the component's two static converters.
 * Parsing yields an empty optional for unusable text, while formatting always yields four channels
 * with three decimals. The two are tested apart, then under another numeric locale, and finally as
 * a round trip.
 */
#include "progression/color_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "progression/color_custom.h"

namespace {

// Pieces are split at commas and the first four count. "RGBA(0,5, 0,2, 0,1, 1,0)" therefore has
// eight pieces and reads as (0, 5, 0, 2), not as decimal commas.
TEST(ColorText, ReadsTheStoredFormAndRefusesOtherTexts) {
  const struct {
    const char* text;
    std::optional<glm::vec4> expected;
  } cases[] = {
      {"RGBA(0.000, 0.682, 0.934, 1.000)", glm::vec4(0.0f, 0.682f, 0.934f, 1.0f)},
      {"RGBA(1,0.5,0.25,0)", glm::vec4(1.0f, 0.5f, 0.25f, 0.0f)},
      {"  RGBA( 2.5 ,\t-1 , 3e-1, +1 )  ", glm::vec4(2.5f, -1.0f, 0.3f, 1.0f)},
      {"0.1, 0.2, 0.3, 0.4", glm::vec4(0.1f, 0.2f, 0.3f, 0.4f)},             // no wrapper
      {"RGBA(0.1, 0.2, 0.3, 0.4, 0.9)", glm::vec4(0.1f, 0.2f, 0.3f, 0.4f)},  // first four
      {"RGBA(0.100, 0.200, 0.300)", std::nullopt},                           // three pieces
      {"RGBA(0,5, 0,2, 0,1, 1,0)", glm::vec4(0.0f, 5.0f, 0.0f, 2.0f)},       // commas split
      {"RGBA(0;5, 0;2, 0;1, 1)", std::nullopt},
      {"RGBA(1, 2, , 4)", std::nullopt},
      {"RGBA(1, 2, x, 4)", std::nullopt},
      {"RGBA(1, 2, 3abc, 4)", std::nullopt},
      {"RGBA(nan, 0, 0, 1)", std::nullopt},
      {"RGBA(inf, 0, 0, 1)", std::nullopt},
      {"RGBA(1e39, 0, 0, 1)", std::nullopt},  // out of float range
      {"", std::nullopt},
      {"RGBA()", std::nullopt},
      {"garbage", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = ColorCustom::StringToColor(c.text);
    // Stops the test on a mismatch, so the comparison below never dereferences an empty optional.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (got) {
      for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ((*got)[i], (*c.expected)[i]) << c.text << " channel " << i;
      }
    }
  }
}

// Values round to the nearest thousandth, 2.3456 to 2.346. A result that rounds to zero carries no
// minus sign, and NaN and infinity are written as 0.000, so the output can be parsed again.
TEST(ColorText, WritesThreeDecimalsWithAPoint) {
  const struct {
    glm::vec4 color;
    const char* text;
  } cases[] = {
      {ColorCustom::kFirstRunColor, "RGBA(0.000, 0.682, 0.934, 1.000)"},
      {{1.0f, 0.5f, 0.25f, 0.0f}, "RGBA(1.000, 0.500, 0.250, 0.000)"},
      {{2.3456f, 10.0f, 0.0004f, 1.0f}, "RGBA(2.346, 10.000, 0.000, 1.000)"},
      {{-0.0f, -0.0001f, -0.5f, 1.0f}, "RGBA(0.000, 0.000, -0.500, 1.000)"},
      {{NAN, INFINITY, 0.2f, 1.0f}, "RGBA(0.000, 0.000, 0.200, 1.000)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorCustom::ColorToString(c.color), c.text);
  }
}

TEST(ColorText, IgnoresTheMachinesLocale) {
  // A locale with a decimal comma, where the machine has one; the texts must not change.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // The first locale that exists stays active. With none installed, the checks still run, under
  // the previous locale.
  for (const char* name : {"de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      break;
    }
  }
  EXPECT_EQ(ColorCustom::ColorToString({0.5f, 0.25f, 1.0f, 1.0f}),
            "RGBA(0.500, 0.250, 1.000, 1.000)");
  const auto back = ColorCustom::StringToColor("RGBA(0.500, 0.250, 1.000, 1.000)");
  // Restored before the ASSERT below, which returns early on failure and would otherwise leave the
  // changed locale to later tests.
  std::setlocale(LC_NUMERIC, before.c_str());
  ASSERT_TRUE(back.has_value());
  EXPECT_FLOAT_EQ(back->y, 0.25f);
}

TEST(ColorText, WrittenTextsReadBack) {
  for (const glm::vec4 c :
       {glm::vec4(0.123f, 0.456f, 0.789f, 1.0f), glm::vec4(4.0f, 0.0f, 0.5f, 0.0f)}) {
    const auto back = ColorCustom::StringToColor(ColorCustom::ColorToString(c));
    ASSERT_TRUE(back.has_value());
    for (int i = 0; i < 4; ++i) {
      // Rounding to three decimals moves a channel by at most half a thousandth.
      EXPECT_NEAR((*back)[i], c[i], 0.0005f);
    }
  }
}

}  // namespace
