/*
 * Shows a save file as JSON or writes a new one from command-line flags. runSaveCommand() checks
 * the shape of the arguments and passes them to show() or write(). Both go through GameSave, one
 * to decode the bytes it prints and the other to encode what the flags ask for. Problems with the
 * arguments end in usageError() and exit code 2, problems with files or output in fileError() and
 * exit code 1.
 */
#include "cli/save_command.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/io/arguments.h"
#include "engine/io/file_io.h"
#include "engine/io/json_writer.h"
#include "engine/io/utf8.h"
#include "progression/game_save.h"

namespace cli {

const char* const kSaveUsage =
    "usage: torusonic-cli save show FILE\n"
    "       torusonic-cli save write FILE [--cubes N] [--ships a,b,...] [--levels a,b,...]\n"
    "show prints the cube balance and the unlock tables of a save file as JSON (null for a\n"
    "missing table). write stores them in a new save file; a table that is not given is\n"
    "written as null. An existing file is only replaced when it is a save file.\n";

namespace {

// Returns the exit code, so callers can report and leave in one statement; the usage text is
// repeated because the call itself was wrong.
int usageError(const std::string& message) {
  std::fprintf(stderr, "torusonic-cli save: %s\n%s", message.c_str(), kSaveUsage);
  return 2;
}

int fileError(const std::string& message) {
  std::fprintf(stderr, "torusonic-cli save: %s\n", message.c_str());
  return 1;
}

// "1,0,0" -> {1, 0, 0}; "" is the empty table.
std::optional<std::vector<int32_t>> parseTable(const std::string& text) {
  std::vector<int32_t> table;
  // An empty text gives a table with no entries, which differs from nullopt, the answer for a
  // malformed list.
  if (text.empty()) {
    return table;
  }
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // For the last item the length is npos, which makes substr take the rest. "1,0" gives "1" with
    // the comma at 1, then start is 2 and "0" runs to the end.
    const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
    const auto v = engine::io::parseInteger(item, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
    if (!v) {
      return std::nullopt;
    }
    // The cast loses nothing, because parseInteger was given the 32-bit limits.
    table.push_back(static_cast<int32_t>(*v));
    if (comma == std::string::npos) {
      return table;
    }
    start = comma + 1;
  }
}

void writeTable(engine::io::JsonWriter& json, const UnlockTable& table) {
  // A table that is absent prints as null, an empty one as [], so the two stay distinguishable.
  if (!table) {
    json.null();
    return;
  }
  json.beginArray();
  for (int32_t v : *table) {
    json.value(static_cast<int64_t>(v));
  }
  json.endArray();
}

int show(const std::string& path) {
  // The size limit is the same one write() uses when it checks an existing file.
  const engine::io::ReadResult read = engine::io::readRegularFile(path, GameSave::kMaxFileBytes);
  if (!read.ok()) {
    return fileError(read.status.message);
  }
  std::string error;
  const std::optional<GameSave> save = GameSave::deserialize(read.bytes, error);
  if (!save) {
    return fileError(engine::io::toValidUtf8(path) + ": " + error);
  }
  std::string out;
  {
    engine::io::JsonWriter json(out);
    json.beginObject();
    json.key("overallCubesQ");
    json.value(static_cast<int64_t>(save->overallCubesQ));
    json.key("unlocked");
    writeTable(json, save->unlocked);
    json.key("unlockedLevels");
    writeTable(json, save->unlockedLevels);
    json.endObject();
    json.flush();
  }
  out += '\n';
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    return fileError("standard output could not be written");
  }
  return 0;
}

int write(const std::string& path, const std::vector<std::string>& flags) {
  // Starts from zero cubes and no tables. Values from an existing file are not merged in, so
  // leaving out a flag resets that part.
  GameSave save(0, std::nullopt, std::nullopt);
  engine::io::ArgumentReader args(flags);
  while (args.more()) {
    const std::string flag = args.flag();
    if (flag == "--cubes") {
      int64_t cubes = 0;
      if (args.integer(cubes, std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max(), "a whole number of cubes")) {
        save.overallCubesQ = static_cast<int32_t>(cubes);
      }
    } else if (flag == "--ships" || flag == "--levels") {
      std::string text;
      if (!args.text(text)) {
        break;
      }
      // When a flag is given twice, the later table replaces the earlier one.
      auto table = parseTable(text);
      if (!table) {
        args.fail("needs 32-bit whole numbers separated by commas, not \"" +
                  engine::io::ArgumentReader::shown(text) + "\"");
        break;
      }
      (flag == "--ships" ? save.unlocked : save.unlockedLevels) = std::move(table);
    } else {
      args.unknown();
    }
  }
  // All flags are read before the file is touched, so a bad argument leaves an existing save as it
  // was.
  if (!args.error().empty()) {
    return usageError(args.error());
  }
  // Never replace what we cannot read back as a save file.
  const engine::io::ReadResult existing =
      engine::io::readRegularFile(path, GameSave::kMaxFileBytes);
  // Only a missing file skips the checks. Any other read failure refuses the write, because the
  // content could not be examined.
  if (existing.status.error != engine::io::FileError::Missing) {
    if (!existing.ok()) {
      return fileError(existing.status.message + "; not replaced");
    }
    std::string error;
    if (!GameSave::deserialize(existing.bytes, error)) {
      return fileError(engine::io::toValidUtf8(path) + " is not a save file (" + error +
                       "); not replaced");
    }
  }
  const engine::io::FileStatus written = engine::io::writeFileAtomically(path, save.serialize());
  if (!written.ok()) {
    return fileError(written.message);
  }
  return 0;
}

}  // namespace

int runSaveCommand(const std::vector<std::string>& args) {
  // Help is recognised only as the sole argument; in "save show --help" the last word is taken as
  // a file name.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "help")) {
    std::fputs(kSaveUsage, stdout);
    return 0;
  }
  if (args.size() < 2 || (args[0] != "show" && args[0] != "write")) {
    return usageError(args.empty() ? "needs show or write and a file"
                                   : "needs show FILE or write FILE");
  }
  if (args[0] == "show") {
    if (args.size() != 2) {
      return usageError("show takes one file");
    }
    return show(args[1]);
  }
  // The flags may be empty: "write FILE" alone stores a save with zero cubes and two null tables.
  return write(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}

}  // namespace cli
