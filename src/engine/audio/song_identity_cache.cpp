/*
 * Keeps songs in a vector in memory and mirrors them to a JSON file, with helpers that turn raw
 * bytes and fingerprints into hex and back. load() comes first and decides whether the file may be
 * written later: writable_ can only go from true to false. find() and add() number each use from
 * one counter; that order picks the song to drop when the cache is full and the order of songs in
 * the file. add() marks the cache as changed, and save() does nothing until then.
 */
#include "engine/audio/song_identity_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/audio/song_fingerprint.h"
#include "engine/io/file_io.h"
#include "engine/io/json.h"
#include "engine/io/move_aside.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"
#include "engine/log.h"

namespace engine {

std::string SongIdentityCache::pathIn(const std::string& dataDir) {
  return dataDir.empty() ? std::string() : io::joinPath(dataDir, kFileName);
}
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hexOfBytes(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // Read as unsigned, since a negative char would give a negative index. The high half goes first:
  // byte 195 becomes "c3".
  for (const unsigned char c : bytes) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Reverses hexOfBytes(): an odd length or a character that is not a lower-case hex digit gives
// nothing, while an empty text gives empty bytes.
std::optional<std::string> bytesOfHex(const std::string& hex) {
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      return std::nullopt;
    }
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// Fingerprints as hex, 8 digits a value: compact and plain in the file.
std::string fingerprintText(const Fingerprint& fingerprint) {
  std::string out;
  out.reserve(fingerprint.size() * 8);
  // Eight digits and the terminating zero. The padding gives each value the same width (10 becomes
  // "0000000a"), which lets parseFingerprint() split the text without separators.
  char value[9];
  for (const uint32_t v : fingerprint) {
    std::snprintf(value, sizeof value, "%08x", v);
    out += value;
  }
  return out;
}

// An empty text is a valid fingerprint without values; a length that is not a multiple of 8 gives
// nothing.
std::optional<Fingerprint> parseFingerprint(const std::string& text) {
  if (text.size() % 8 != 0) {
    return std::nullopt;
  }
  Fingerprint out;
  for (std::size_t i = 0; i < text.size(); i += 8) {
    uint32_t v = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      const int d = hexDigit(text[i + k]);
      if (d < 0) {
        return std::nullopt;
      }
      v = v * 16 + static_cast<uint32_t>(d);
    }
    out.push_back(v);
  }
  return out;
}

// The entries of a cache file, or nothing with *error when it is not one.
std::optional<std::vector<SongIdentityCache::Entry>> parseCache(const std::string& bytes,
                                                                std::string* error) {
  const std::optional<io::Json> doc = io::parseJson(bytes, *error);
  if (!doc) {
    return std::nullopt;
  }
  // The object test has to come first, as the look-ups after it need an object.
  if (!doc->is_object() || doc->value("format", io::Json()) != SongIdentityCache::kFormat ||
      !doc->contains("songs") || !(*doc)["songs"].is_array()) {
    *error = std::string("not a ") + SongIdentityCache::kFormat + " document";
    return std::nullopt;
  }
  std::vector<SongIdentityCache::Entry> entries;
  uint64_t use = 0;
  for (const io::Json& song : (*doc)["songs"]) {
    SongIdentityCache::Entry entry;
    // Gives the string under key, or nothing when the song is no object, lacks the key or holds
    // another type there.
    const auto text = [&](const char* key) -> std::optional<std::string> {
      if (!song.is_object() || !song.contains(key) || !song[key].is_string()) {
        return std::nullopt;
      }
      return song[key].get<std::string>();
    };
    const auto pathHex = text("pathHex");
    // pathHex wins when both are present, and if its hex is bad there is no fallback to path.
    const auto path = pathHex ? bytesOfHex(*pathHex) : text("path");
    const auto identity = text("identity");
    const auto fingerprint = text("fingerprint");
    // A size cannot be negative, but a modification time before 1970 can, so only the size has to
    // be unsigned.
    const bool numbers = song.is_object() && song.contains("size") &&
                         song["size"].is_number_unsigned() && song.contains("modifiedNs") &&
                         song["modifiedNs"].is_number_integer();
    std::optional<uint64_t> id = identity ? parseIdentityHex(*identity) : std::nullopt;
    std::optional<Fingerprint> fp = fingerprint ? parseFingerprint(*fingerprint) : std::nullopt;
    // One incomplete song rejects the whole file, which load() then treats as damaged; no partial
    // list is returned.
    if (!path || !id || !fp || !numbers) {
      *error = "song " + std::to_string(entries.size()) + " is not complete";
      return std::nullopt;
    }
    entry.path = *path;
    entry.stamp.size = song["size"].get<uint64_t>();
    entry.stamp.modifiedNs = song["modifiedNs"].get<int64_t>();
    entry.identity = *id;
    entry.fingerprint = std::move(*fp);
    entry.lastUse = ++use;  // the file lists the songs from the least recently used
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

std::optional<FileStamp> stampOf(const std::string& path, std::string* error) {
  struct stat info {};
  // stat() follows symbolic links, so a link to a regular file is stamped by its target.
  if (::stat(path.c_str(), &info) != 0) {
    *error = io::toValidUtf8(path) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = io::toValidUtf8(path) + ": not a regular file";
    return std::nullopt;
  }
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(info.st_size);
  // Seconds and nanoseconds in one number: 5 s and 20 ns give 5000000020. Widening before the
  // multiplication keeps it in 64 bits.
  stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     static_cast<int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

// An empty path also turns writing off, so save() needs no test of its own for it.
SongIdentityCache::SongIdentityCache(std::string path, bool writable, Log* log)
    : path_(std::move(path)), writable_(writable && !path_.empty()), log_(log) {}

void SongIdentityCache::load() {
  if (path_.empty()) {
    return;
  }
  const io::ReadResult read = io::readRegularFile(path_, kMaxFileBytes);
  // No file yet is the normal first start: the cache stays empty and writable, with nothing
  // logged.
  if (read.status.error == io::FileError::Missing) {
    return;
  }
  std::string problem;
  if (read.ok()) {
    if (auto entries = parseCache(read.bytes, &problem)) {
      entries_ = std::move(*entries);
      // parseCache() numbered the songs from 1, so after loading 3 songs the next use gets 4 and
      // counts as the most recent.
      useCounter_ = entries_.size();
      return;
    }
  } else if (read.status.error != io::FileError::TooLarge) {
    // Something is there that we cannot read: never write over it.
    writable_ = false;
    if (log_ != nullptr) {
      log_->warning("song identity cache " + read.status.message +
                    "; songs are fingerprinted again and nothing is cached this session");
    }
    return;
  } else {
    problem = "too large";
  }
  // Without the right to write, the damaged file must not be renamed either.
  if (!writable_) {
    if (log_ != nullptr) {
      log_->warning("song identity cache " + io::toValidUtf8(path_) + " is damaged (" + problem +
                    "); it is left as it is");
    }
    return;
  }
  // Moved before a save can replace it. If the move fails, writing is turned off so that the
  // damaged file keeps its content.
  const io::MovedAside moved = io::moveAside(path_, "damaged");
  if (!moved.status.ok()) {
    writable_ = false;
  }
  if (log_ != nullptr) {
    log_->warning(
        "song identity cache " + io::toValidUtf8(path_) + " is damaged (" + problem + "); " +
        (moved.status.ok() ? "moved to " + io::toValidUtf8(moved.copy) + ", a new one is built"
                           : "it cannot be moved aside (" + moved.status.message +
                                 "), nothing is cached this session"));
  }
}

void SongIdentityCache::save() {
  if (!writable_ || !changed_) {
    return;
  }
  // Sorting pointers leaves entries_ in its own order and copies no fingerprints; they hold
  // because entries_ does not change during the save.
  std::vector<const Entry*> order;
  for (const Entry& e : entries_) {
    order.push_back(&e);
  }
  // Least recently used first, the order from which parseCache() rebuilds lastUse.
  std::sort(order.begin(), order.end(),
            [](const Entry* a, const Entry* b) { return a->lastUse < b->lastUse; });
  io::Json songs = io::Json::array();
  for (const Entry* e : order) {
    io::Json song = io::Json::object();
    // JSON text has to be valid UTF-8, but a file name may hold other bytes; such a path is stored
    // as hex to come back unchanged.
    if (io::isValidUtf8(e->path)) {
      song["path"] = e->path;
    } else {
      song["pathHex"] = hexOfBytes(e->path);
    }
    song["size"] = e->stamp.size;
    song["modifiedNs"] = e->stamp.modifiedNs;
    song["identity"] = identityHex(e->identity);
    song["fingerprint"] = fingerprintText(e->fingerprint);
    songs.push_back(std::move(song));
  }
  io::Json doc = io::Json::object();
  doc["format"] = kFormat;
  doc["songs"] = std::move(songs);
  const io::FileStatus written = io::writeFileAtomically(path_, io::dumpJson(doc) + "\n");
  if (!written.ok()) {
    if (log_ != nullptr) {
      log_->warning("song identity cache not written: " + written.message);
    }
    // changed_ stays set after a failed write, so the next save() tries again.
    return;
  }
  changed_ = false;
}

// The pointer is good only until entries_ gains or loses an element.
SongIdentityCache::Entry* SongIdentityCache::entryFor(const std::string& path) {
  for (Entry& e : entries_) {
    if (e.path == path) {
      return &e;
    }
  }
  return nullptr;
}

std::optional<uint64_t> SongIdentityCache::find(const std::string& path, const FileStamp& stamp) {
  Entry* entry = entryFor(path);
  // An entry with an old stamp is no answer but stays in place: add() can still match its
  // fingerprint, and then overwrites it.
  if (entry == nullptr || !(entry->stamp == stamp)) {
    return std::nullopt;
  }
  // The order of use is written with the next new song, not for a look-up alone.
  entry->lastUse = ++useCounter_;
  return entry->identity;
}

uint64_t SongIdentityCache::add(const std::string& path, const FileStamp& stamp,
                                const Fingerprint& fingerprint) {
  uint64_t identity = songIdentityOf(fingerprint);
  // The comparison below is strict, so a mismatch of exactly 0.2 is no match. With 0.15 and then
  // 0.12 the second song's identity is taken; in the reverse order the first one's stays.
  double closest = kSameSongMismatch;
  for (const Entry& known : entries_) {
    // An equal identity settles it without comparing bits.
    if (known.identity == identity) {
      closest = 0.0;
      break;
    }
    const double mismatch = fingerprintMismatch(fingerprint, known.fingerprint);
    if (mismatch < closest) {
      closest = mismatch;
      identity = known.identity;
    }
  }
  Entry* entry = entryFor(path);
  if (entry == nullptr) {
    entries_.push_back(Entry{path, {}, 0, {}, 0});
    // Taken after push_back(), which may move the elements.
    entry = &entries_.back();
  }
  entry->stamp = stamp;
  entry->identity = identity;
  entry->fingerprint = fingerprint;
  entry->lastUse = ++useCounter_;
  changed_ = true;
  // The entry just written has the highest lastUse, so it is not the one dropped. Its pointer must
  // not be used after this.
  trim();
  return identity;
}

void SongIdentityCache::trim() {
  // load() does not trim, so a file with 610 songs is cut to 600 at the first add().
  while (entries_.size() > kMaxEntries) {
    const auto oldest =
        std::min_element(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    entries_.erase(oldest);
  }
}

}  // namespace engine
