/*
 * Keeps the best results per song and difficulty in a map and mirrors that map to one JSON
 * document. load() checks the whole document before any of it reaches the map; update() merges a
 * run into the map and has save() rewrite the file when a value rose. load() has to come before
 * the first update(), since a save writes just what the map holds and would replace records not
 * yet read. The flag writable_ is cleared when the file must not be overwritten, after which the
 * records live in memory.
 */
#include "progression/song_records.h"

#include <algorithm>

#include "engine/audio/song_fingerprint.h"
#include "engine/io/file_io.h"
#include "engine/io/json.h"
#include "engine/io/move_aside.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/player_notices.h"

namespace {

// These keys are read by load() and written by save(). load() ignores other keys in a song, so
// renaming one would silently drop the records already filed under it.
constexpr const char* kTrivial = "trivial";
constexpr const char* kHard = "hard";

// The folder and the name of a moved file apart, so that a long path can wrap between them.
std::pair<std::string, std::string> folderAndName(const std::string& path) {
  // "data/records.json" splits into "data" and "records.json"; a bare name gets "." as its folder.
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Range checks are made on 64-bit values before narrowing, so a huge distance is refused instead
// of wrapping. On false the record may be partly filled, and the caller must drop it.
bool readRecord(const engine::io::Json& value, SongRecords::Record& record) {
  if (!value.is_object()) {
    return false;
  }
  for (const char* key : {"distance", "score", "stars"}) {
    if (!value.contains(key) || !value[key].is_number_integer()) {
      return false;
    }
  }
  const int64_t distance = value["distance"].get<int64_t>();
  const int64_t stars = value["stars"].get<int64_t>();
  record.score = value["score"].get<int64_t>();
  if (distance < 0 || distance > INT32_MAX || stars < 0 || stars > 5 || record.score < 0) {
    return false;
  }
  record.distance = static_cast<int>(distance);
  record.stars = static_cast<int>(stars);
  return true;
}

}  // namespace

// writable_ tests the member path_, as the parameter has been moved from by then; this relies on
// path_ being declared before writable_.
SongRecords::SongRecords(std::string path, bool writable, engine::Log* log,
                         engine::PlayerNotices* notices)
    : path_(std::move(path)), writable_(writable && !path_.empty()), log_(log), notices_(notices) {}

void SongRecords::load() {
  if (path_.empty()) {
    return;
  }
  const engine::io::ReadResult read = engine::io::readRegularFile(path_, kMaxFileBytes);
  // No file yet is the normal first start: nothing is logged, and writable_ stays as it was so
  // that the first record can create the file.
  if (read.status.error == engine::io::FileError::Missing) {
    return;
  }
  std::string problem = read.status.message;
  if (read.ok()) {
    const std::optional<engine::io::Json> doc = engine::io::parseJson(read.bytes, problem);
    const bool shaped = doc && doc->is_object() &&
                        doc->value("format", engine::io::Json()) == kFormat &&
                        doc->contains("songs") && (*doc)["songs"].is_object();
    if (doc && !shaped) {
      problem = std::string("not a ") + kFormat + " document";
    }
    // One bad entry makes the whole document unacceptable. Entries collect in a local map, so
    // records_ never holds half a file.
    bool whole = shaped;
    std::map<std::pair<uint64_t, bool>, Record> records;
    // An unshaped document gets a default iterator that is never compared or advanced, because the
    // loop tests whole first.
    for (auto it = shaped ? (*doc)["songs"].begin() : engine::io::Json::const_iterator();
         whole && it != (*doc)["songs"].end(); ++it) {
      const std::optional<uint64_t> identity = engine::parseIdentityHex(it.key());
      whole = identity.has_value() && it.value().is_object();
      // Testing whole first also protects *identity, which is empty when the key did not parse. A
      // song may have one difficulty, both or neither.
      for (const bool hard : {false, true}) {
        const char* key = hard ? kHard : kTrivial;
        if (whole && it.value().contains(key)) {
          Record record;
          whole = readRecord(it.value()[key], record);
          records[{*identity, hard}] = record;
        }
      }
      if (!whole) {
        problem = "the song " + engine::io::toValidUtf8(it.key()) + " has no proper record";
      }
    }
    if (whole) {
      records_ = std::move(records);
      return;
    }
  } else if (read.status.error != engine::io::FileError::TooLarge) {
    // Something is there that we cannot read: it stays as it is, and nothing is written over it.
    writable_ = false;
    if (log_ != nullptr) {
      log_->warning("records " + read.status.message +
                    "; this session's records stay in memory and the file is left as it is");
    }
    if (notices_ != nullptr) {
      notices_->post({"records-unreadable",
                      "Your song records could not be read. New records are kept for this "
                      "session but not saved, and the file has not been touched.",
                      "No se pudieron leer tus récords por canción. Los nuevos récords se "
                      "mantienen en esta sesión pero no se guardan, y el archivo no se ha "
                      "tocado."});
    }
    return;
  }
  // Two cases arrive here: a file that was read but not accepted, and one above kMaxFileBytes.
  // Both are treated as damaged.
  const std::string reason = engine::io::toValidUtf8(path_) + ": " + problem;
  if (!writable_) {
    if (log_ != nullptr) {
      log_->warning("records file " + reason + "; it is left as it is");
    }
    return;
  }
  const engine::io::MovedAside moved = engine::io::moveAside(path_, kDamagedTag);
  if (!moved.status.ok()) {
    // With the damaged file still at path_, the next save would replace it, so saving ends for
    // this session.
    writable_ = false;
    if (log_ != nullptr) {
      log_->warning("records file " + reason + "; it cannot be moved aside (" +
                    moved.status.message + "), records stay in memory this session");
    }
    return;
  }
  const std::string copy = engine::io::toValidUtf8(moved.copy);
  if (log_ != nullptr) {
    log_->warning("records file " + reason + "; moved to " + copy + ", a new one is written");
  }
  if (notices_ != nullptr) {
    // From here writable_ is still true and path_ is free; the new file appears when update() next
    // raises a record.
    const auto [folder, name] = folderAndName(copy);
    notices_->post({"records-moved-aside:" + copy,
                    "Your song records were damaged and could not be read. They have been kept "
                    "as " +
                        name + " in " + folder + ", and new records are saved from now on.",
                    "Tus récords por canción estaban dañados y no se pudieron leer. Se han "
                    "guardado como " +
                        name + " en " + folder +
                        ", y los nuevos récords se guardan a partir de ahora."});
  }
}

std::optional<SongRecords::Record> SongRecords::find(uint64_t identity, bool hard) const {
  const auto it = records_.find({identity, hard});
  if (it == records_.end()) {
    return std::nullopt;
  }
  return it->second;
}

bool SongRecords::update(uint64_t identity, bool hard, const Record& run) {
  Record& record = records_[{identity, hard}];
  const Record before = record;
  // The three values are merged separately, so a record can combine several runs: 500/40/2 with a
  // run of 450/60/7 becomes 500/60/5. The clamps keep each value within what readRecord accepts;
  // seven stars in the file would make the next load() reject every song.
  record.distance = std::max(record.distance, std::max(0, run.distance));
  record.score = std::max(record.score, std::max<int64_t>(0, run.score));
  record.stars = std::max(record.stars, std::clamp(run.stars, 0, 5));
  const bool changed = record.distance != before.distance || record.score != before.score ||
                       record.stars != before.stars;
  if (changed) {
    save();
  }
  return changed;
}

void SongRecords::save() {
  if (!writable_) {
    return;
  }
  // The document is rebuilt from the full map each time, so songs not played this session are kept
  // only because load() brought them in.
  engine::io::Json songs = engine::io::Json::object();
  for (const auto& [key, record] : records_) {
    engine::io::Json entry = engine::io::Json::object();
    entry["distance"] = record.distance;
    entry["score"] = record.score;
    entry["stars"] = record.stars;
    // The first difficulty of a song creates its object and the second joins it. identityHex has
    // to produce text that parseIdentityHex reads back, or load() would refuse the file.
    songs[engine::identityHex(key.first)][key.second ? kHard : kTrivial] = std::move(entry);
  }
  engine::io::Json doc = engine::io::Json::object();
  doc["format"] = kFormat;
  doc["songs"] = std::move(songs);
  const engine::io::FileStatus written =
      engine::io::writeFileAtomically(path_, engine::io::dumpJson(doc, 1) + "\n");
  // A failed write leaves both the map and writable_ unchanged, so the next beaten record tries
  // again with everything.
  if (!written.ok() && log_ != nullptr) {
    log_->warning("records not written: " + written.message);
  }
}
