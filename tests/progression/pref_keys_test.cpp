/*
 * Checks how preference keys are composed and what a lookup returns for present, absent and
 * wrongly typed values. Every test that needs a store builds its own empty one, so no value
 * carries over to the next test. Two families of lookup are compared: read and readFlag give a
 * usable value even when the store has none, while stored and its typed variants give nullopt, so
 * a caller can tell a missing value from a fallback.
 */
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
  // Flags do not share one fallback: on an empty store this one is on while the two below are off.
  EXPECT_TRUE(PrefKeys::readFlag(prefs, PrefKeys::kPostGlowFast));
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kAcel));
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kReduceFlashing));
}

TEST(PrefKeys, StoredValuesWinAndBooleansAreNonZero) {
  engine::PrefStore prefs;
  prefs.setInt("Acel", 2);  // 2 counts as on
  prefs.setString("Language", "Spanish");
  // The fallback of this flag is on, so only a stored 0 that is really honoured can turn it off.
  prefs.setInt("PostGlowFast", 0);
  EXPECT_TRUE(PrefKeys::readFlag(prefs, PrefKeys::kAcel));
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kPostGlowFast));
  EXPECT_TRUE(engine::isSpanish(PrefKeys::read(prefs, PrefKeys::kLanguage)));
  EXPECT_FALSE(engine::isSpanish("spanish"));  // anything but the exact text is English
  prefs.setString("Acel", "yes");              // a wrong type reads as absent
  EXPECT_FALSE(PrefKeys::readFlag(prefs, PrefKeys::kAcel));
}

// What is stored with the key's own type, and nothing for an absent key or a damaged value.
TEST(PrefKeys, StoredGivesOnlyAValueOfTheKeysType) {
  engine::PrefStore prefs;
  EXPECT_EQ(PrefKeys::stored(prefs, PrefKeys::kNVehicle), std::nullopt);
  prefs.setInt("NVehicle", 3);
  prefs.setString("PVal", "high");
  prefs.setFloat("Folder", 1.5f);
  // 4.0 is a whole number, yet the typed lookup below refuses it for an integer key: the stored
  // type decides, not the value. storedFloat still finds it under the same name.
  prefs.setFloat("Tutorial", 4.0f);
  prefs.setString(PrefKeys::matKey(2), "RGBA(1, 0, 0, 1)");
  EXPECT_EQ(PrefKeys::stored(prefs, PrefKeys::kNVehicle), 3);
  EXPECT_EQ(PrefKeys::stored(prefs, PrefKeys::kPVal), std::nullopt);
  EXPECT_EQ(PrefKeys::stored(prefs, PrefKeys::kFolder), std::nullopt);
  EXPECT_EQ(PrefKeys::stored(prefs, PrefKeys::kTutorial), std::nullopt);
  EXPECT_EQ(PrefKeys::storedFloat(prefs, "Tutorial"), 4.0f);
  EXPECT_EQ(PrefKeys::storedText(prefs, PrefKeys::matKey(2)), "RGBA(1, 0, 0, 1)");
  EXPECT_EQ(PrefKeys::storedInt(prefs, PrefKeys::matKey(2)), std::nullopt);
  EXPECT_EQ(PrefKeys::read(prefs, PrefKeys::kPVal), 1.0f);  // damaged: the listed fallback
}

}  // namespace
