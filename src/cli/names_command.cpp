/*
 * Prints the name the track list would show for each given file, as one JSON object.
 * fileDerivedName() supplies a starting name from the path, the tag reader supplies the tags, and
 * MusicListManger::displayName() combines the two. The finished text is written to standard output
 * in a single call.
 */
#include "cli/names_command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "engine/io/json_writer.h"
#include "engine/log.h"
#include "platform/tags/taglib_tag_reader.h"

namespace cli {

const char* const kNamesUsage =
    "usage: torusonic-cli names [--] FILE...\n"
    "Prints {\"FILE\":\"name\",...}: the name each file's row in the track list shows, from\n"
    "its file name and its tags (album artists - title (album)). Bytes that are not UTF-8 are\n"
    "shown as U+FFFD.\n";

namespace {

// What a row starts from: the scanner's name for a file it lists, else (a picked file) the
// file name without its extension.
std::string fileDerivedName(const std::string& file) {
  const std::string fileName = std::filesystem::path(file).filename().string();
  // The formats come from a temporary AME object; the local vector keeps them after that object is
  // gone.
  const std::vector<std::string> formats = AME().MediaFormats;
  if (auto name = AME::clearNameOf(fileName, formats)) {
    return *name;
  }
  const size_t dot = fileName.rfind('.');
  // Only the last extension is cut: "song.live.mp3" becomes "song.live". A name whose only dot
  // comes first, such as ".hidden", stays whole, since cutting it would leave nothing.
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

}  // namespace

int runNamesCommand(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool onlyFiles = false;
  for (const auto& a : args) {
    // After the first "--" everything is a file name, which allows files whose names look like
    // options.
    if (!onlyFiles && a == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && a == "--help") {
      std::fputs(kNamesUsage, stdout);
      return 0;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "torusonic-cli names: needs at least one file\n%s", kNamesUsage);
    return 2;
  }
  engine::Log log;
  platform::TagLibTagReader reader(log);
  std::string out;
  {
    engine::io::JsonWriter json(out);
    json.beginObject();
    for (const auto& file : files) {
      // The tag reader gets the full path, as the track list gives it.
      std::error_code ec;
      const std::filesystem::path full = std::filesystem::absolute(file, ec);
      // The loop has no failure path: whatever the reader returns, the file gets an entry and the
      // exit code stays 0 unless the output cannot be written.
      const engine::TagInfo tags = reader.read(ec ? file : full.lexically_normal().string());
      json.key(file);
      json.value(MusicListManger::displayName(fileDerivedName(file), tags));
    }
    json.endObject();
    json.flush();
  }
  out += '\n';
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fputs("torusonic-cli names: standard output could not be written\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace cli
