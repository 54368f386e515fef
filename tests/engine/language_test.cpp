#include "engine/language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr engine::BilingualText kPair{"PAUSA", "PAUSE"};

TEST(Language, OnlyTheExactStoredSpanishShowsSpanish) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // What a preference file may hold: the two values the game writes, and what a hand-edited or
  // older file might, all of which read as English.
  const Case cases[] = {
      {"Spanish", "PAUSA"}, {"English", "PAUSE"}, {"spanish", "PAUSE"}, {"SPANISH", "PAUSE"},
      {"es", "PAUSE"},      {"Español", "PAUSE"}, {"", "PAUSE"},        {"Spanish ", "PAUSE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(kPair.in(std::string(c.stored))), c.shown) << '"' << c.stored << '"';
    EXPECT_EQ(engine::isSpanish(c.stored), std::string(c.shown) == "PAUSA") << c.stored;
  }
}

TEST(Language, TheChoiceGivesTheFormOfEachLanguage) {
  EXPECT_STREQ(kPair.in(true), "PAUSA");
  EXPECT_STREQ(kPair.in(false), "PAUSE");
  const std::string es = "uno";
  const std::string en = "one";
  EXPECT_EQ(&engine::inLanguage(true, es, en), &es);
  EXPECT_EQ(&engine::inLanguage(false, es, en), &en);
}

}  // namespace
