/*
 * Prints the song identity of each named file as one JSON object. The arguments are sorted into
 * files and an optional data folder first; then each file is passed to SongIdentities, which does
 * the fingerprinting, and the answers are collected in a string that is written to standard output
 * in one go. Reasons for failures go to standard error, so the JSON stays parseable.
 */
#include "cli/identify_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/audio/song_fingerprint.h"
#include "engine/audio/song_identities.h"
#include "engine/io/json_writer.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "platform/audio/chromaprint_fingerprinter.h"

namespace cli {

const char* const kIdentifyUsage =
    "usage: torusonic-cli identify [--data-dir DIR] [--] FILE...\n"
    "Prints {\"FILE\":\"identity\",...}: each file's song identity, 16 hex digits worked out\n"
    "from the sound of its first 30 s, the number the game seeds a run's tube with. One song\n"
    "gives one identity in any format, renamed or moved; a file that is no audio gets null and\n"
    "the reason on stderr. With --data-dir the game's cache of identities in DIR is used and\n"
    "kept up to date (a song already known there keeps its identity); without it nothing is\n"
    "stored. Exit code 1 when a file could not be identified.\n";

int runIdentifyCommand(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string dataDir;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only the first "--" ends the options; after it, even "--help" or another "--" is a file
    // name. An unknown option such as "-x" is taken as a file too.
    if (!onlyFiles && a == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && a == "--help") {
      std::fputs(kIdentifyUsage, stdout);
      return 0;
    } else if (!onlyFiles && a == "--data-dir") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "torusonic-cli identify: --data-dir needs a folder\n");
        return 2;
      }
      dataDir = args[++i];
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "torusonic-cli identify: needs at least one file\n%s", kIdentifyUsage);
    return 2;
  }
  // Declared before identities, which holds a pointer to it, so the log is destroyed after its
  // user.
  engine::Log log;
  engine::SongIdentities identities(std::make_unique<platform::ChromaprintFingerprinter>(),
                                    engine::SongIdentityCache::pathIn(dataDir), true, &log);
  int status = 0;
  std::string out;
  {
    // The inner scope ends the writer's life before the newline is appended to the string it
    // writes into.
    engine::io::JsonWriter json(out);
    json.beginObject();
    for (const auto& file : files) {
      // The game knows its songs by absolute paths, so the cache is shared with it.
      std::error_code ec;
      const std::filesystem::path full = std::filesystem::absolute(file, ec);
      // "/music/a/../b.mp3" is looked up as "/music/b.mp3"; the clean-up works on the text alone
      // and does not resolve symbolic links. If no absolute path can be formed, the argument is
      // used as given.
      const engine::SongIdentity found =
          identities.wait(ec ? file : full.lexically_normal().string());
      json.key(file);
      if (found.identity) {
        json.value(engine::identityHex(*found.identity));
      } else {
        json.null();
        std::fprintf(stderr, "torusonic-cli identify: %s\n",
                     engine::io::toValidUtf8(found.error).c_str());
        // One failure sets the exit code, but the loop goes on, so the remaining files still get
        // their entries.
        status = 1;
      }
    }
    json.endObject();
    json.flush();
  }
  out += '\n';
  // Standard output may be buffered, so an error such as a full disk can show up only at the
  // flush.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fputs("torusonic-cli identify: standard output could not be written\n", stderr);
    return 1;
  }
  return status;
}

}  // namespace cli
