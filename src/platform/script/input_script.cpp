/*
 * Turns script text into a list of checked steps, or into one message that names the line at
 * fault. loadInputScript reads the file and hands its bytes to parseInputScript, which splits each
 * line into words, looks up the command and its argument count in a table, and then checks and
 * converts the arguments by kind. The first bad line ends the parse and discards the steps
 * gathered so far, so a caller gets a whole script or none. Numbers that end a wait or wheel
 * command move from args into the step's number, leaving only names and texts in args.
 */
#include "platform/script/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/io/file_io.h"

namespace platform {
namespace {

// Splits a line into words; "double quoted" words may hold spaces, \" and \\ escapes and \n for a
// line break (labels with several lines).
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    // Counting the carriage return as a blank lets files with CRLF line ends parse the same way.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // Starts a comment only where a word could begin: in "log a#b" the # stays part of the
    // argument.
    if (line[i] == '#') {
      break;
    }
    std::string word;
    // The closing quote ends the word even without a blank after it, so "a"b gives two words. An
    // empty pair of quotes still yields a word, which counts as an argument. Quotes in the middle
    // of an unquoted word are kept as plain characters.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          // Any escaped character other than n stands for itself, so \t gives the letter t and not
          // a tab.
          word += line[i + 1] == 'n' ? '\n' : line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        word += line[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}

// A finite decimal number, the whole word: "inf" and "nan" would wait forever or tap nowhere.
bool number(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Requiring the parse to stop at the end of the word rejects "12px", and a value too large for a
  // double, such as 1e999, fails through the error code.
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string keyList() {
  std::string out;
  for (std::string_view k : scriptKeyNames()) {
    out += out.empty() ? "" : " ";
    out += k;
  }
  return out;
}

}  // namespace

// Each name here also needs an entry in scriptKeyCode(); a name without one would pass the parser,
// yet its step would send nothing.
const std::vector<std::string_view>& scriptKeyNames() {
  static const std::vector<std::string_view> names = {
      "Left",  "Right", "Up",     "Down",      "A",   "D",   "W",  "S", "P",
      "Space", "Enter", "Escape", "Backspace", "Tab", "F11", "F3", "Q", "E"};
  return names;
}

// A new name must be added to scriptWindowEvent() as well, and to the error text in
// parseInputScript, which spells the list out.
const std::vector<std::string_view>& scriptWindowEventNames() {
  static const std::vector<std::string_view> names = {"focus-lost", "focus-gained", "minimize",
                                                      "restore"};
  return names;
}

std::optional<InputScript> loadInputScript(const std::string& path, std::string& error) {
  // A regular file of bounded size only: /dev/zero or a FIFO given by mistake must neither
  // fill the memory nor hold up the start.
  engine::io::ReadResult file = engine::io::readRegularFile(path, kMaxInputScriptBytes);
  if (!file.ok()) {
    error = "cannot read the script file " + file.status.message;
    return std::nullopt;
  }
  std::string why;
  auto script = parseInputScript(file.bytes, why);
  if (!script) {
    error = path + ": " + why;
  }
  return script;
}

std::optional<InputScript> parseInputScript(const std::string& text, std::string& error) {
  using Kind = ScriptStep::Kind;
  // args counts the words after the command as written in the script, before any trailing number
  // is taken out: wait-text needs three words but its step keeps two.
  struct Form {
    Kind kind;
    size_t args;
  };
  static const std::map<std::string, Form> forms = {
      {"wait-frames", {Kind::WaitFrames, 1}},
      {"wait-seconds", {Kind::WaitSeconds, 1}},
      {"press", {Kind::Press, 1}},
      {"release", {Kind::Release, 1}},
      {"key", {Kind::Key, 1}},
      {"click", {Kind::Click, 1}},
      {"tap", {Kind::Tap, 2}},
      {"hold", {Kind::Hold, 1}},
      {"let-go", {Kind::LetGo, 0}},
      {"screenshot", {Kind::Screenshot, 1}},
      {"expect-text", {Kind::ExpectText, 2}},
      {"expect-scene", {Kind::ExpectScene, 1}},
      {"expect-fit", {Kind::ExpectFit, 0}},
      {"wait-text", {Kind::WaitText, 3}},
      {"wait-scene", {Kind::WaitScene, 2}},
      {"window", {Kind::Window, 1}},
      {"log", {Kind::Log, 1}},
      {"drop", {Kind::Drop, 1}},
      {"wheel", {Kind::Wheel, 2}},
      {"type", {Kind::Type, 1}},
      {"quit", {Kind::Quit, 0}},
  };
  InputScript script;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so that messages match the line numbers
    // in an editor.
    ++lineNo;
    std::vector<std::string> words;
    std::string why;
    if (!splitWords(line, words, why)) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    }
    // Also guards what follows: words[0] has to exist, and the size minus one must not wrap.
    if (words.empty()) {
      continue;
    }
    auto it = forms.find(words[0]);
    if (it == forms.end()) {
      error = "line " + std::to_string(lineNo) + ": unknown command \"" + words[0] + "\"";
      return std::nullopt;
    }
    if (words.size() - 1 != it->second.args) {
      error = "line " + std::to_string(lineNo) + ": " + words[0] + " takes " +
              std::to_string(it->second.args) + " argument(s)";
      return std::nullopt;
    }
    ScriptStep step;
    step.kind = it->second.kind;
    step.line = lineNo;
    step.args.assign(words.begin() + 1, words.end());
    // Fractions pass for frames too; the runner rounds them, so 2.4 waits two frames.
    if (step.kind == Kind::WaitFrames || step.kind == Kind::WaitSeconds) {
      if (!number(step.args[0], step.number) || step.number < 0) {
        error = "line " + std::to_string(lineNo) + ": " + words[0] +
                " needs a number that is not negative";
        return std::nullopt;
      }
    }
    if (step.kind == Kind::WaitText || step.kind == Kind::WaitScene) {
      if (!number(step.args.back(), step.number) || step.number < 0) {
        error = "line " + std::to_string(lineNo) + ": " + words[0] +
                " needs a number of seconds that is not negative";
        return std::nullopt;
      }
      // Leaves the widget and text, or the scene name, at the indexes that
      // ScriptRunner::waitOver() reads.
      step.args.pop_back();
    }
    if (step.kind == Kind::Press || step.kind == Kind::Release || step.kind == Kind::Key) {
      const auto& keys = scriptKeyNames();
      if (std::find(keys.begin(), keys.end(), step.args[0]) == keys.end()) {
        error = "line " + std::to_string(lineNo) + ": unknown key \"" + step.args[0] +
                "\" (keys: " + keyList() + ")";
        return std::nullopt;
      }
    }
    if (step.kind == Kind::Window) {
      const auto& events = scriptWindowEventNames();
      if (std::find(events.begin(), events.end(), step.args[0]) == events.end()) {
        error = "line " + std::to_string(lineNo) + ": unknown window event \"" + step.args[0] +
                "\" (events: focus-lost focus-gained minimize restore)";
        return std::nullopt;
      }
    }
    if (step.kind == Kind::Wheel) {
      // Whole notches, within what one SDL wheel event carries.
      constexpr double kMostNotches = 1.0e6;
      // 1e2 passes as 100 and 1.5 fails. The limit keeps the runner's cast to a 32-bit integer
      // within range.
      if (!number(step.args[1], step.number) || step.number != std::floor(step.number) ||
          std::abs(step.number) > kMostNotches) {
        error = "line " + std::to_string(lineNo) +
                ": wheel needs a whole number of notches (at most a million either way)";
        return std::nullopt;
      }
      step.args.pop_back();
    }
    if (step.kind == Kind::Tap) {
      double x = 0;
      double y = 0;
      if (!number(step.args[0], x) || !number(step.args[1], y)) {
        error = "line " + std::to_string(lineNo) + ": tap needs two numbers (pixels)";
        return std::nullopt;
      }
      // Kept in window pixels; the runner divides by the window size when the tap is sent, because
      // the size is not known here.
      step.x = static_cast<float>(x);
      step.y = static_cast<float>(y);
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

}  // namespace platform
