/*
 * Checks how ShowStats turns a level's stored best into a row of stars. The best is read from the
 * key "Level" plus the level number, starCount weighs it against maxDistance, and the result picks
 * the text from Stars during the first frame.
 */
#include "menu/show_stats.h"

#include <gtest/gtest.h>

#include "engine/pref_store.h"
#include "engine/ui/text.h"
#include "support/headless_game.h"

namespace {

TEST(ShowStats, StarsForTheBests) {
  const struct {
    int best;
    int stars;
  } cases[] = {{0, 0},   {199, 0}, {200, 1},  {250, 2},  {333, 3},
               {500, 4}, {999, 4}, {1000, 5}, {5000, 5}, {-10, 0}};
  for (const auto& c : cases) {
    testing_support::HeadlessGame h;
    h.engine().prefs().setInt("Level3", c.best);
    auto& label = h.scene().createObject("Stars").addComponent<engine::Text>();
    auto& stats = h.scene().createObject("Entry").addComponent<ShowStats>();
    stats.texto = &label;
    stats.Actuallevel = 3;
    stats.maxDistance = 1000;
    h.frames(1);
    EXPECT_EQ(label.text, stats.Stars[static_cast<size_t>(c.stars)]) << c.best;
  }
}

TEST(ShowStats, NeverPlayedAndOtherLevelsShowNoStar) {
  testing_support::HeadlessGame h;
  h.engine().prefs().setInt("Level1", 900);  // another level's best
  auto& label = h.scene().createObject("Stars").addComponent<engine::Text>();
  auto& stats = h.scene().createObject("Entry").addComponent<ShowStats>();
  stats.texto = &label;
  stats.Actuallevel = 2;
  h.frames(1);
  EXPECT_EQ(label.text, "✩✩✩✩✩");
  EXPECT_EQ(stats.Stars[5], "★★★★★");
}

TEST(ShowStats, IntegerDivisionTruncates) {
  // m = 7: thresholds 1, 1, 2, 3, 7.
  EXPECT_EQ(ShowStats::starCount(1, 7), 2);
  EXPECT_EQ(ShowStats::starCount(2, 7), 3);
  EXPECT_EQ(ShowStats::starCount(6, 7), 4);
}

}  // namespace
