/*
 * Checks the strict number parsers, the command-line reader built for flags with values, and the
 * UTF-8 helpers. A caller loops while more() is true, takes a flag, then asks for its value with a
 * typed method; a mistake is kept in error() instead of being thrown. Values keep their raw bytes,
 * while error messages are turned into valid UTF-8.
 */
#include "engine/io/arguments.h"

#include <gtest/gtest.h>

#include "engine/io/utf8.h"

namespace {

using engine::io::ArgumentReader;

TEST(ParseNumbers, TheWholeTextMustBeAFiniteNumberInRange) {
  using engine::io::parseFiniteNumber;
  using engine::io::parseInteger;
  EXPECT_EQ(parseInteger("42"), 42);
  EXPECT_EQ(parseInteger("-7", -10, 10), -7);
  EXPECT_EQ(parseFiniteNumber("2.5"), 2.5);
  EXPECT_EQ(parseFiniteNumber("1e3"), 1000.0);
  EXPECT_EQ(engine::io::parseUnsigned("18446744073709551615"), UINT64_MAX);
  // Spaces, a plus sign, trailing text, hex and fractions are all refused, and so is
  // 9223372036854775808, one more than the largest int64_t.
  for (const char* bad : {"", " 1", "1 ", "+1", "1x", "0x10", "9223372036854775808", "1.0"}) {
    EXPECT_FALSE(parseInteger(bad)) << bad;
  }
  EXPECT_FALSE(parseInteger("11", 0, 10));
  EXPECT_FALSE(parseInteger("-1", 0, 10));
  // C's strtoull would accept "-1" and wrap it to the largest value. The next line is 2^64, one
  // past UINT64_MAX.
  EXPECT_FALSE(engine::io::parseUnsigned("-1"));
  EXPECT_FALSE(engine::io::parseUnsigned("18446744073709551616"));
  // 1e999 is well formed but overflows a double, and 0x1p3 is a hex float for 8; both are refused
  // along with the NaN and infinity spellings.
  for (const char* bad : {"nan", "NaN", "inf", "-inf", "infinity", "1e999", "", "1.5s", "0x1p3"}) {
    EXPECT_FALSE(parseFiniteNumber(bad)) << bad;
  }
  EXPECT_FALSE(parseFiniteNumber("-0.5", 0.0));
}

TEST(ArgumentReader, WalksFlagsAndValues) {
  // \xe9 is "é" in Latin-1 and is not valid UTF-8 by itself, so it shows whether values pass
  // through unchanged.
  ArgumentReader args({"--name", "caf\xe9", "--count", "3", "--rate", "0.5", "--on"});
  std::string name;
  int count = 0;
  double rate = 0;
  bool on = false;
  while (args.more()) {
    const std::string flag = args.flag();
    if (flag == "--name") {
      args.text(name);
    } else if (flag == "--count") {
      args.integer(count, 0, 10, "a count");
    } else if (flag == "--rate") {
      args.number(rate, 0.0, 1.0, "a rate");
    } else if (flag == "--on") {
      on = true;
    } else {
      args.unknown();
    }
  }
  EXPECT_EQ(args.error(), "");
  EXPECT_EQ(name, "caf\xe9");  // values are the exact bytes
  EXPECT_EQ(count, 3);
  EXPECT_EQ(rate, 0.5);
  EXPECT_TRUE(on);
}

TEST(ArgumentReader, MistakesGetClearMessagesAndStopTheWalk) {
  struct Case {
    std::vector<std::string> args;
    const char* want;
  };
  // want is searched for inside the message, so a case may give just a part of it, as the "1\xff"
  // one does. EF BF BD is U+FFFD, the replacement character.
  const Case cases[] = {
      {{"--count"}, "--count needs a value"},
      {{"--count", "x"}, "--count needs a count from 0 to 10, not \"x\""},
      {{"--count", "-1"}, "--count needs a count from 0 to 10, not \"-1\""},
      {{"--rate", "nan"}, "--rate needs a rate from 0 to 1, not \"nan\""},
      {{"--dir", ""}, "--dir needs a non-empty value"},
      {{"--b\xe9"}, "unknown option \"--b\xEF\xBF\xBD\""},
      {{"--count", "1\xff"}, "not \"1\xEF\xBF\xBD\""},
      {{"--seed", "-3"}, "--seed needs a seed, not \"-3\""},
  };
  for (const Case& c : cases) {
    ArgumentReader args(c.args);
    int count = 0;
    double rate = 0;
    std::string dir;
    uint64_t seed = 0;
    // The loop has no break on error: it relies on more() turning false once a mistake is recorded
    // or the arguments run out.
    while (args.more()) {
      const std::string flag = args.flag();
      if (flag == "--count") {
        args.integer(count, 0, 10, "a count");
      } else if (flag == "--rate") {
        args.number(rate, 0.0, 1.0, "a rate");
      } else if (flag == "--dir") {
        args.nonEmptyText(dir);
      } else if (flag == "--seed") {
        args.unsignedInteger(seed, "a seed");
      } else {
        args.unknown();
      }
    }
    EXPECT_NE(args.error().find(c.want), std::string::npos) << c.want << " -> " << args.error();
    // Holds even for the cases whose arguments contain bad bytes, because the message quotes a
    // repaired copy.
    EXPECT_TRUE(engine::io::isValidUtf8(args.error()));
    EXPECT_FALSE(args.more());
  }
}

TEST(Utf8, ValidTextPassesAndEveryBadByteIsReplaced) {
  // The second row has valid sequences of two, three and four bytes. In the bad rows each byte
  // gets its own replacement: the cut-short E2 98 becomes two U+FFFD, not one for the sequence.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xc3\xa9\xe2\x98\x85\xf0\x9f\x8e\xb5", "\xc3\xa9\xe2\x98\x85\xf0\x9f\x8e\xb5"},
      {"caf\xe9", "caf\xEF\xBF\xBD"},
      {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong '/'
      {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
      {"\xf4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
      {"\xe2\x98", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // cut short
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(engine::io::toValidUtf8(in), out);
    // Ties the two functions together: text is valid exactly when the repair leaves it unchanged.
    EXPECT_EQ(engine::io::isValidUtf8(in), in == out);
  }
}

}  // namespace
