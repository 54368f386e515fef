/*
 * Checks that ProgressBar finds its image and text among its children and turns a played fraction
 * into a fill and a percentage. The fixture builds the small tree in one scene build, and the
 * tests then read both outputs after each BarValue() call.
 */
#include "menu/progress_bar.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

struct BarFixture : ::testing::Test {
  HeadlessEngine h;
  ProgressBar* pb = nullptr;
  engine::Image* fill = nullptr;
  engine::Text* label = nullptr;

  void SetUp() override {
    auto& s = h.scene();
    s.beginBuild();
    auto& root = s.createObject("Progress");
    fill = &s.createObject("Bar", &root.transform()).addComponent<engine::Image>();
    label = &s.createObject("Text", &root.transform()).addComponent<engine::Text>();
    // Added after both children exist, because nothing here assigns bar or txtTitle: the component
    // finds them itself.
    pb = &root.addComponent<ProgressBar>();
    s.endBuild();
  }
};

TEST_F(BarFixture, FindsItsChildrenAndStartsAtZero) {
  EXPECT_EQ(pb->bar, fill);
  EXPECT_EQ(pb->txtTitle, label);
  h.frames(1);
  EXPECT_EQ(label->text, "0%");
  EXPECT_EQ(fill->fillAmount(), 0.0f);
}

TEST_F(BarFixture, ShowsThePlayedFractionTruncated) {
  h.frames(1);
  const struct {
    float written;
    float fill;
    const char* text;
  } cases[] = {
      {0.5f, 0.5f, "50%"},
      {0.999f, 0.999f, "99%"},
      {1.0f, 1.0f, "100%"},
      {-3.0f, 0.0f, "0%"},       // clamped at 0
      {250.0f, 1.0f, "10000%"},  // the value is clamped to 100, the image's fill to 1
      {0.3f, 0.3f, "30%"},       // float noise (30.0000012) never shows as 31% or 29%
      {0.29f, 0.29f, "29%"},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, "0%"},  // a track of unknown length
  };
  for (const auto& c : cases) {
    // One bar takes all the rows in turn, so each must overwrite the last: NaN comes after 29% and
    // has to bring both outputs back to 0. The percentage is cut, not rounded, so 0.999 gives 99.9
    // and shows 99%.
    pb->BarValue(c.written);
    EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill) << c.written;
    EXPECT_EQ(label->text, c.text) << c.written;
  }
}

}  // namespace
