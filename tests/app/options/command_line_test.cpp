/*
 * Checks the command-line parser from both sides: the values that come out of a full argument
 * list, and the message that comes out of a refused one. parseCommandLine takes the arguments
 * without the program name and a string for the error, and its result tests false when the
 * arguments are refused. The refusal table looks for a part of each message, so it holds the
 * parser to naming the right flag more than to exact wording. The later tests walk app::manual(),
 * so that the documented options and the parser cannot drift apart.
 */
#include "app/options/command_line.h"

#include <gtest/gtest.h>

namespace {

using app::parseCommandLine;

TEST(CommandLine, ReadsEveryFlag) {
  std::string error;
  // Frames, seconds, seed, render scale, both cycles and the window get values other than the
  // defaults checked further down, so a flag that is accepted but not stored fails here.
  const auto cl = parseCommandLine({"--headless",
                                    "--frames",
                                    "120",
                                    "--seconds",
                                    "2.5",
                                    "--scene",
                                    "Level1",
                                    "--seed",
                                    "7",
                                    "--data-dir",
                                    "/tmp/d",
                                    "--screenshot",
                                    "s.png",
                                    "--script",
                                    "in.txt",
                                    "--track",
                                    "caf\xe9.ogg",
                                    "--autoplay",
                                    "--ads",
                                    "fail",
                                    "--ad-seconds",
                                    "0.5",
                                    "--frame-stats",
                                    "f.csv",
                                    "--frame-light",
                                    "light.csv",
                                    "--render-scale",
                                    "0.75",
                                    "--cycle-graphics",
                                    "15",
                                    "--cycle-render-scale",
                                    "40",
                                    "--window",
                                    "1024x600"},
                                   error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->frames, 120);
  EXPECT_EQ(cl->seconds, 2.5);
  EXPECT_EQ(cl->scene, "Level1");
  EXPECT_EQ(cl->seed, 7u);
  EXPECT_EQ(cl->dataDir, "/tmp/d");
  EXPECT_EQ(cl->screenshot, "s.png");
  EXPECT_EQ(cl->script, "in.txt");
  EXPECT_EQ(cl->track, "caf\xe9.ogg");  // file names are bytes, kept exactly
  EXPECT_TRUE(cl->autoplay);
  EXPECT_EQ(cl->ads, "fail");
  EXPECT_EQ(cl->adSeconds, 0.5);
  EXPECT_EQ(cl->frameStats, "f.csv");
  EXPECT_EQ(cl->frameLight, "light.csv");
  EXPECT_EQ(cl->renderScale, 0.75);
  EXPECT_EQ(cl->cycleGraphics, 15);
  EXPECT_EQ(cl->cycleRenderScale, 40);
  EXPECT_EQ(cl->window.width, 1024);
  EXPECT_EQ(cl->window.height, 600);
  EXPECT_FALSE(cl->help);

  // An empty list is a valid call. Most unset values are ones a user cannot type: negative frames
  // and seconds are refused, and the two cycles start at 1, so 0 can mean off. Seed and render
  // scale test false when they were not given.
  const auto none = parseCommandLine({}, error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->frames, -1);
  EXPECT_LT(none->seconds, 0.0);
  EXPECT_FALSE(none->seed);
  EXPECT_FALSE(none->renderScale) << "the run's kind decides";
  EXPECT_EQ(none->cycleGraphics, 0);
  EXPECT_EQ(none->cycleRenderScale, 0);
  EXPECT_EQ(none->window.width, 1280);
  EXPECT_EQ(none->window.height, 720);
  EXPECT_TRUE(parseCommandLine({"-h"}, error)->help);
}

TEST(CommandLine, RefusesBadValuesNamingTheFlag) {
  // Each row pairs arguments with a text the message must contain; long texts pin the wording,
  // short ones only the flag's name. The number rows hold what a lenient conversion lets through:
  // trailing letters (10s, 12abc), values beyond the type (1e999, the long run of nines), a minus
  // sign on an unsigned seed, and nan, which compares false with both ends of a range and so slips
  // past a plain "too low or too high" test.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--seconds", "nan"}, "--seconds needs a number of seconds"},
      {{"--seconds", "inf"}, "--seconds needs"},
      {{"--seconds", "-1"}, "--seconds needs"},
      {{"--seconds", "1e999"}, "--seconds needs"},
      {{"--seconds", "10s"}, "--seconds needs"},
      {{"--frames", "-5"}, "--frames needs a whole number of frames"},
      {{"--frames", "1.5"}, "--frames needs"},
      {{"--frames", "99999999999999999999"}, "--frames needs"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs"},
      {{"--data-dir", ""}, "--data-dir needs a non-empty value"},
      {{"--track", ""}, "--track needs a non-empty value"},
      {{"--scene"}, "--scene needs a value"},
      {{"--ads", "sometimes"}, "--ads needs one of ready, unavailable, skip, fail, error"},
      {{"--ad-seconds", "0"}, "--ad-seconds needs a number of seconds above 0"},
      {{"--ad-seconds", "601"}, "--ad-seconds needs a number of seconds above 0 from 0 to 600"},
      {{"--ad-seconds", "nan"}, "--ad-seconds needs"},
      {{"--render-scale", "0.1"}, "--render-scale needs a number from 0.2 to 1"},
      {{"--render-scale", "nan"}, "--render-scale needs"},
      {{"--render-scale", "2"}, "--render-scale needs"},
      {{"--frame-stats", ""}, "--frame-stats needs a non-empty value"},
      {{"--frame-light", ""}, "--frame-light needs a non-empty value"},
      {{"--cycle-graphics", "0"}, "--cycle-graphics needs a whole number of frames from 1"},
      {{"--cycle-graphics", "nan"}, "--cycle-graphics needs"},
      {{"--cycle-render-scale", "0"}, "--cycle-render-scale needs a whole number of frames"},
      {{"--window", "1024"}, "--window needs a size such as 1024x600"},
      {{"--window", "1024x"}, "--window needs"},
      {{"--window", "x600"}, "--window needs"},
      {{"--window", "-1024x600"}, "--window needs"},
      {{"--window", "1024x600px"}, "--window needs"},
      {{"--window", "100x100"}, "--window needs"},
      {{"--window", "99999x600"}, "--window needs"},
      {{"--window", "1024 x 600"}, "--window needs"},
      {{"--headless", "--fps", "30"}, "unknown option \"--fps\""},
      {{"--sc\xe9ne"}, "unknown option \"--sc\xEF\xBF\xBDne\""},
  };
  for (const auto& [args, want] : cases) {
    // A fresh string for each row, so that a message left by an earlier row cannot satisfy this
    // one.
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, error)) << want;
    // In the last row the lone byte e9 is not valid UTF-8, so the message shows it as U+FFFD, the
    // bytes EF BF BD. Only the message is cleaned up like this; an accepted value such as the
    // track name keeps its bytes.
    EXPECT_NE(error.find(want), std::string::npos) << want << " -> " << error;
  }
}

}  // namespace

// --help and the manual page are written from manual(): every option listed there must be one
// the parser takes, or the page would document a flag the game refuses.
TEST(CommandLine, EveryDocumentedOptionIsOneItTakes) {
  for (const auto& option : app::manual().options) {
    std::string error;
    // The option is given alone, without a value, and the result is ignored because the message
    // tells enough: a switch leaves it empty, while an option with a value answers "--frames needs
    // ..." or the like.
    parseCommandLine({std::string(option.name)}, error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << option.name << ": " << error;
    // An empty value in the manual marks a switch. Both mistakes are caught: a listed switch that
    // wants a value, and a listed value that the parser does not ask for.
    if (option.value.empty()) {
      EXPECT_TRUE(error.empty()) << option.name << " is a switch but wants a value: " << error;
    } else {
      EXPECT_NE(error.find(std::string(option.name) + " needs"), std::string::npos)
          << option.name << " " << option.value << " takes no value: " << error;
    }
    // The two spaces tie the match to an indented entry, so a name that only follows a single
    // space inside a sentence does not count.
    EXPECT_NE(app::usageText().find("  " + std::string(option.name)), std::string::npos)
        << option.name;
  }
}

TEST(CommandLine, VersionAndManualPageAreSwitches) {
  std::string error;
  const auto version = parseCommandLine({"--version"}, error);
  ASSERT_TRUE(version) << error;
  EXPECT_TRUE(version->version);
  // Guards against one switch setting the field of another, as does the check of help below.
  EXPECT_FALSE(version->man);
  const auto man = parseCommandLine({"--man"}, error);
  ASSERT_TRUE(man) << error;
  EXPECT_TRUE(man->man);
  EXPECT_FALSE(man->help);
}
