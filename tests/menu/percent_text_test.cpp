#include "menu/percent_text.h"

#include <gtest/gtest.h>

namespace {

// The loading overlay's percentage: a load at 90.1 % already reads 91 %, so 90 % means held.
TEST(PercentText, RoundsUpToTheNextWholePercent) {
  const struct {
    float fraction;
    const char* text;
  } cases[] = {{0.0f, "0%"},   {0.9f, "90%"},  {0.901f, "91%"}, {0.3f, "30%"},
               {0.001f, "1%"}, {1.0f, "100%"}, {0.57f, "57%"}};
  for (const auto& c : cases) {
    EXPECT_EQ(percentCeil(c.fraction), c.text) << c.fraction;
  }
}

}  // namespace
