/*
 * Turns the arguments into a language and a list of folders, then runs one AME component's scan
 * over the folders in order and prints its two lists as JSON. Arguments are fully checked before
 * the engine is built, so bad ones end with 2 and no output on stdout; a failed write ends with 1.
 */
#include "cli/scan_command.h"

#include <cstdio>
#include <string_view>

#include "audio/ame.h"
#include "engine/engine.h"
#include "engine/io/arguments.h"
#include "engine/io/json_writer.h"
#include "engine/scene.h"
#include "menu/settings_manager.h"

namespace cli {

const char* const kScanUsage =
    "usage: torusonic-cli scan [--lang Spanish|English] [--] PATH...\n"
    "Scans each folder in turn for music as the main menu does, into the same lists, and\n"
    "prints them as {\"Media\":[...],\"MediaNames\":[...]}. Names that are not UTF-8 are shown\n"
    "with U+FFFD in place of their bad bytes.\n";

namespace {

// Returns the exit code for bad arguments, so callers can return the call itself.
int usageError(const std::string& message) {
  std::fprintf(stderr, "torusonic-cli scan: %s\n%s", message.c_str(), kScanUsage);
  return 2;
}

void writeList(engine::io::JsonWriter& json, const std::vector<std::string>& list) {
  json.beginArray();
  for (const auto& s : list) {
    json.value(s);
  }
  json.endArray();
}

}  // namespace

int runScanCommand(const std::vector<std::string>& args) {
  std::string language = "English";
  std::vector<std::string> folders;
  engine::io::ArgumentReader reader(args);
  bool onlyPaths = false;
  while (reader.more()) {
    const std::string arg = reader.flag();
    // Only a leading "--" marks a flag, so "-x" is a folder; after a bare "--" even "--old" is
    // one.
    if (onlyPaths || arg.rfind("--", 0) != 0) {
      folders.push_back(arg);
    } else if (arg == "--") {
      onlyPaths = true;
    } else if (arg == "--lang") {
      if (reader.text(language) && language != "Spanish" && language != "English") {
        reader.fail("needs Spanish or English, not \"" +
                    engine::io::ArgumentReader::shown(language) + "\"");
      }
    } else if (arg == "--help") {
      // Returns at once, so an error noted for an earlier argument is not reported.
      std::fputs(kScanUsage, stdout);
      return 0;
    } else {
      reader.unknown();
    }
  }
  if (!reader.error().empty()) {
    return usageError(reader.error());
  }
  if (folders.empty()) {
    return usageError("needs at least one folder");
  }

  engine::EngineConfig config;
  engine::Engine engine(config);
  // Set only after the argument checks, so a refused command leaves this static unchanged.
  SettingsManager::language = language;
  engine::Scene& scene = engine.activeScene();
  scene.beginBuild();
  AME& ame = scene.createObject("AME").addComponent<AME>();
  scene.endBuild();
  for (const auto& folder : folders) {
    ame.path = folder;
    ame.ScanForMedia();
  }

  // Written as it is made: a big library's list need not sit in memory twice.
  const auto toStdout = [](std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  };
  engine::io::JsonWriter json(toStdout);
  json.beginObject();
  json.key("Media");
  writeList(json, ame.Media);
  json.key("MediaNames");
  writeList(json, ame.MediaNames);
  json.endObject();
  json.newline();
  // The writer is flushed first, then stdio's own buffer, because a full disk may only show at the
  // last step.
  if (!json.flush() || std::fflush(stdout) != 0) {
    std::fputs("torusonic-cli scan: standard output could not be written\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace cli
