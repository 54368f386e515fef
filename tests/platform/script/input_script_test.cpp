/*
 * Checks how script text becomes a list of steps, and which texts and files are refused with which
 * message. Parsing turns each command line into a ScriptStep with a kind, words, numbers and its
 * source line; loading reads a file first and puts the file's path into the errors. Both return an
 * empty result on failure and explain it through the error string. No step is carried out here.
 */
#include "platform/script/input_script.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/bad_files.h"
#include "support/headless_engine.h"

namespace {

using platform::ScriptStep;

// Every line but the first becomes one step, so the step at index i comes from line i + 2. Words
// with spaces need quotes, and a # after a command starts a comment.
TEST(InputScript, ParsesEveryCommandWithQuotedWords) {
  std::string error;
  auto script = platform::parseInputScript(
      "# a comment\n"
      "wait-frames 30\n"
      "wait-seconds 1.5\n"
      "press Left   # steer\n"
      "release Left\n"
      "key Space\n"
      "click \"Toggle Music\"\n"
      "tap 640 360\n"
      "screenshot \"/tmp/a b.png\"\n"
      "expect-text \"Label\" \"Says \\\"hi\\\" ★\"\n"
      "expect-scene MainMenu\n"
      "hold \"ScrollRight\"\n"
      "let-go\n"
      "drop \"/music/My Album\"\n"
      "window focus-lost\n"
      "quit\n",
      error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->steps.size(), 15u);
  EXPECT_EQ(script->steps[0].kind, ScriptStep::Kind::WaitFrames);
  EXPECT_EQ(script->steps[0].number, 30);
  EXPECT_EQ(script->steps[1].number, 1.5);
  EXPECT_EQ(script->steps[2].args[0], "Left");
  EXPECT_EQ(script->steps[5].args[0], "Toggle Music");
  EXPECT_EQ(script->steps[6].x, 640.0f);
  // Escaped quotes lose their backslashes, and the multi-byte star passes through unchanged.
  EXPECT_EQ(script->steps[8].args.at(1), "Says \"hi\" ★");
  EXPECT_EQ(script->steps[10].kind, ScriptStep::Kind::Hold);
  EXPECT_EQ(script->steps[10].args.at(0), "ScrollRight");
  EXPECT_EQ(script->steps[11].kind, ScriptStep::Kind::LetGo);
  EXPECT_EQ(script->steps[12].kind, ScriptStep::Kind::Drop);
  EXPECT_EQ(script->steps[12].args.at(0), "/music/My Album");
  EXPECT_EQ(script->steps[13].kind, ScriptStep::Kind::Window);
  EXPECT_EQ(script->steps[13].args.at(0), "focus-lost");
  EXPECT_EQ(script->steps[14].kind, ScriptStep::Kind::Quit);
  EXPECT_EQ(script->steps[14].line, 16);
}

TEST(InputScript, WheelAndTypeTakeTheirWords) {
  std::string error;
  auto script = platform::parseInputScript(
      "wheel \"Tracks\" -12\n"
      "type \"Deep Crate\"\n",
      error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->steps.size(), 2u);
  EXPECT_EQ(script->steps[0].kind, ScriptStep::Kind::Wheel);
  EXPECT_EQ(script->steps[0].args, std::vector<std::string>{"Tracks"});
  // The count of notches goes to number and keeps its sign; args holds just the widget's name.
  EXPECT_EQ(script->steps[0].number, -12);
  EXPECT_EQ(script->steps[1].kind, ScriptStep::Kind::Type);
  EXPECT_EQ(script->steps[1].args, std::vector<std::string>{"Deep Crate"});
}

TEST(InputScript, QuotedWordsTakeLineBreaksAndBackslashes) {
  std::string error;
  auto script = platform::parseInputScript(
      "expect-text \"Hint\" \"Tutorial:\\nAvoid \\\\n, \\\"this\\\"\"\n", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->steps.size(), 1u);
  // Escapes are read from left to right: \n becomes a line break, while \\n is an escaped
  // backslash followed by a plain n and stays two characters.
  EXPECT_EQ(script->steps[0].args.at(1), "Tutorial:\nAvoid \\n, \"this\"");
}

TEST(InputScript, RejectsBadLinesNamingTheLine) {
  // The fragments pin the line number and the reason. Common number parsers accept nan and inf, so
  // they need a refusal of their own. The wheel takes whole notches within a limit: 2.5 and 1e9
  // both fail. Key names are case-sensitive.
  const struct {
    const char* text;
    const char* fragment;
  } cases[] = {
      {"jump 3\n", "line 1: unknown command \"jump\""},
      {"wait-frames\n", "line 1: wait-frames takes 1 argument(s)"},
      {"quit\nwait-frames -2\n", "line 2: wait-frames needs a number"},
      {"tap 1 x\n", "line 1: tap needs two numbers"},
      {"wait-seconds nan\n", "line 1: wait-seconds needs a number"},
      {"wait-frames inf\n", "line 1: wait-frames needs a number"},
      {"tap 1 -inf\n", "line 1: tap needs two numbers"},
      {"click \"open\n", "line 1: unclosed quote"},
      {"wait-frames 1\npress Z\n", "line 2: unknown key \"Z\" (keys: Left Right Up Down"},
      {"key left\n", "line 1: unknown key \"left\""},
      {"wait-text \"Banner\" \"GAME OVER\"\n", "line 1: wait-text takes 3 argument(s)"},
      {"wait-scene MainMenu soon\n", "line 1: wait-scene needs a number of seconds"},
      {"drop\n", "line 1: drop takes 1 argument(s)"},
      {"window blur\n", "line 1: unknown window event \"blur\" (events: focus-lost"},
      {"window\n", "line 1: window takes 1 argument(s)"},
      {"wheel \"Tracks\"\n", "line 1: wheel takes 2 argument(s)"},
      {"wheel \"Tracks\" 2.5\n", "line 1: wheel needs a whole number of notches"},
      {"wheel \"Tracks\" 1e9\n", "line 1: wheel needs a whole number of notches"},
      {"wheel \"Tracks\" nan\n", "line 1: wheel needs a whole number of notches"},
      {"type\n", "line 1: type takes 1 argument(s)"},
  };
  for (const auto& c : cases) {
    std::string error;
    // One bad line rejects the whole script, even after good ones, so a script never starts and
    // then stops at a typing error.
    EXPECT_FALSE(platform::parseInputScript(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(InputScript, LoadingAFileNamesTheFileInItsErrors) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_FALSE(platform::loadInputScript(dir.file("missing.txt"), error));
  EXPECT_NE(error.find("cannot read the script file"), std::string::npos) << error;

  const std::string bad = dir.file("bad.txt");
  std::ofstream(bad) << "wait-frames 2\nfly away\n";
  EXPECT_FALSE(platform::loadInputScript(bad, error));
  // Compared in full: the path goes in front of the parser's own message, which keeps its line
  // number.
  EXPECT_EQ(error, bad + ": line 2: unknown command \"fly\"");

  // Special files are refused with the reason and without blocking; none is read whole.
  for (const auto& c : testing_support::badFileCases()) {
    SCOPED_TRACE(c.name);
    const std::string special = dir.file(std::string("special-") + c.name);
    // The size passed is one byte over the limit for scripts, the smallest that must be refused as
    // too large.
    testing_support::makeBadFile(special, c.kind, platform::kMaxInputScriptBytes + 1);
    // Made after the special file, so it covers the load and not the file's creation, and it ends
    // with each pass of the loop.
    testing_support::FileAccessAsUser asUser;
    EXPECT_FALSE(platform::loadInputScript(special, error));
    EXPECT_NE(error.find("cannot read the script file " + special), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // This device never reaches an end of file, so the refusal has to come from the kind of file,
  // before reading.
  EXPECT_FALSE(platform::loadInputScript("/dev/zero", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

  const std::string good = dir.file("good.txt");
  std::ofstream(good) << "key Escape\nquit\n";
  auto script = platform::loadInputScript(good, error);
  // Success is read from the returned value; error was last used for a refusal.
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->steps.size(), 2u);
}

}  // namespace
