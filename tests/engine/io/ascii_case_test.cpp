#include "engine/io/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AsciiCase, LowersOnlyTheAsciiCapitals) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"LLVMpipe", "llvmpipe"},
      {"es_ES.UTF-8", "es_es.utf-8"},
      {"@[`{", "@[`{"},                  // the bytes around A-Z stay
      {"\xC3\x81RBOL", "\xC3\x81rbol"},  // UTF-8 bytes are not letters here
      {std::string("A\0B", 3), std::string("a\0b", 3)},
      {"\xC0\xFF", "\xC0\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::io::lowerAscii(c.text), c.expected) << c.text;
  }
}

}  // namespace
