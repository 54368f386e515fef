#include "progression/pref_keys.h"

#include <gtest/gtest.h>

#include "engine/language.h"
#include "engine/pref_store.h"

namespace {

TEST(PrefKeys, ComposedKeysAppendTheDecimalNumber) {
  EXPECT_EQ(PrefKeys::levelKey(3), "Level3");
  EXPECT_EQ(PrefKeys::levelKey(10), "Level10");
  EXPECT_EQ(PrefKeys::matKey(3), "Mat3");
  EXPECT_EQ(PrefKeys::matIntensityKey(3), "Mat3_I");
}

TEST(PrefKeys, AbsentKeysReadTheirListedFallback) {
  engine::PrefStore prefs;
  EXPECT_EQ(PrefKeys::read(prefs, PrefKeys::kLanguage), "English");
  EXPECT_EQ(PrefKeys::read(prefs, PrefKeys::kTToUse), "Default");
  EXPECT_EQ(PrefKeys::read(prefs, PrefKeys::kTutorial), 0);
  EXPECT_EQ(PrefKeys::read(prefs, PrefKeys::kPVal), 1.0f);
  EXPECT_TRUE(PrefKeys::readFlag(prefs, PrefKeys::kPostGlowFast));
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kAcel));
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kReduceFlashing));
}

TEST(PrefKeys, StoredValuesWinAndBooleansAreNonZero) {
  engine::PrefStore prefs;
  prefs.setInt("Acel", 2);  // 2 counts as on
  prefs.setString("Language", "Spanish");
  prefs.setInt("PostGlowFast", 0);
  EXPECT_TRUE(PrefKeys::readFlag(prefs, PrefKeys::kAcel));
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kPostGlowFast));
  EXPECT_TRUE(engine::isSpanish(PrefKeys::read(prefs, PrefKeys::kLanguage)));
  EXPECT_FALSE(engine::isSpanish("spanish"));  // anything but the exact text is English
  prefs.setString("Acel", "yes");              // a wrong type reads as absent
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kAcel));
}

}  // namespace
