/*
 * Keeps typed preferences in memory and moves them to and from one file. Opening reads and parses
 * the file and settles a state that decides whether it may be written later. Setters go through
 * one private function that marks the store dirty only on a real change, and saving writes the
 * values together with the entries kept unread, then clears the mark. The public methods here take
 * the mutex, which is not recursive, so private helpers rely on their caller's lock and must not
 * call them.
 */
#include "engine/pref_store.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/io/file_io.h"
#include "engine/io/move_aside.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/player_notices.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

}  // namespace

void PrefStore::warn(const std::string& line) const {
  if (log_ != nullptr) {
    log_->warning(line);
  }
}

// The warned set is shared by every kind of refusal and survives another open(), so a key warned
// about for NaN stays silent when infinity or an overlong text follows.
void PrefStore::warnOnce(const std::string& key, const std::string& line) {
  if (warnedKeys_.insert(key).second) {
    warn(line + " (said once per key)");
  }
}

void PrefStore::tellPlayer(const char* id, const std::string& english, const std::string& spanish) {
  if (notices_ != nullptr) {
    notices_->post({id, english, spanish});
  }
}

// Unreadable makes writableLocked() false, so save() leaves the file alone while getters and
// setters go on in memory.
void PrefStore::markUnreadable(const std::string& reason) {
  state_ = FileState::Unreadable;
  warn("preferences file " + reason +
       "; it is left alone and not written this session, the game goes on with the "
       "preferences in memory");
  tellPlayer("prefs-unreadable",
             "Your settings and best distances could not be read (" + reason +
                 "). The game goes on without them and leaves the file untouched, so nothing "
                 "is lost; what changes now is not saved.",
             "No se pudieron leer tus ajustes ni tus mejores distancias (" + reason +
                 "). El juego sigue sin ellos y no toca el archivo, así que no se pierde nada; "
                 "lo que cambie ahora no se guarda.");
}

// True when the old file is out of the way. On failure it is still in place and has been marked
// unreadable here, so the caller must not set another state over that.
bool PrefStore::moveAside(const std::string& reason) {
  const io::MovedAside moved = io::moveAside(path_, "corrupt");
  if (!moved.status.ok()) {
    markUnreadable(io::toValidUtf8(path_) + " is corrupt (" + reason +
                   ") and cannot be moved aside (" + moved.status.message + ")");
    return false;
  }
  warn("preferences file " + io::toValidUtf8(path_) + " is corrupt (" + reason + "); moved to " +
       io::toValidUtf8(moved.copy) + ", starting with empty preferences");
  return true;
}

void PrefStore::open(const std::string& path) {
  const std::lock_guard lock(mutex_);
  path_ = path;
  values_.clear();
  unreadEntries_.clear();
  dirty_ = false;
  // Memory stands until an outcome is known. The clearing above drops changes not yet saved, while
  // the read-only flag and the record of warnings given carry over from an earlier open().
  state_ = FileState::Memory;
  if (path.empty()) {
    return;
  }
  const io::ReadResult read = io::readRegularFile(path, kMaxFileBytes);
  if (!read.ok()) {
    if (read.status.error == io::FileError::Missing) {
      state_ = FileState::Missing;
    } else {
      markUnreadable(read.status.message);
    }
    return;
  }
  PrefParseFailure failure;
  std::optional<PrefFileContents> contents = parsePrefsFile(read.bytes, failure);
  if (!contents) {
    // Another format is not damage, so the file keeps its name and place.
    if (failure.otherFormat) {
      markUnreadable(io::toValidUtf8(path) + ": " + failure.reason);
    } else if (moveAside(failure.reason)) {
      state_ = FileState::MovedAside;
    }
    return;
  }
  values_ = std::move(contents->values);
  unreadEntries_ = std::move(contents->unreadEntries);
  // dirty_ stays false even when reading adjusted a value: 500.0 read as the int 500 is rewritten
  // only once something changes.
  state_ = FileState::Loaded;
  for (const std::string& note : contents->notes) {
    warn("preferences: " + note);
  }
}

std::string PrefStore::path() const {
  const std::lock_guard lock(mutex_);
  return path_;
}

PrefStore::FileState PrefStore::fileState() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

void PrefStore::setReadOnly() {
  const std::lock_guard lock(mutex_);
  readOnly_ = true;
}

bool PrefStore::writable() const {
  const std::lock_guard lock(mutex_);
  return writableLocked();
}

bool PrefStore::hasKey(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

size_t PrefStore::size() const {
  const std::lock_guard lock(mutex_);
  return values_.size();
}

bool PrefStore::dirty() const {
  const std::lock_guard lock(mutex_);
  return dirty_;
}

std::optional<PrefStore::Type> PrefStore::typeOf(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) {
    return std::nullopt;
  }
  // Type lists its members in the order of PrefValue's alternatives, so index 0 is Int, 1 Float
  // and 2 String; reordering one needs the same in the other.
  return static_cast<Type>(it->second.index());
}

int PrefStore::getInt(const std::string& key, int fallback) const {
  const std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) {
    return fallback;
  }
  return std::get<int>(it->second);
}

float PrefStore::getFloat(const std::string& key, float fallback) const {
  const std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) {
    return fallback;
  }
  return std::get<float>(it->second);
}

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
  const std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
    return fallback;
  }
  return std::get<std::string>(it->second);
}

void PrefStore::set(const std::string& key, PrefValue value) {
  // Keys are the game's own names; one that JSON cannot hold is a fault to see, not to store.
  if (!io::isValidUtf8(key)) {
    warnOnce(key,
             "preferences: a key that is not UTF-8 (\"" + io::toValidUtf8(key) + "\") was refused");
    return;
  }
  unreadEntries_.erase(key);
  auto it = values_.find(key);
  // Variants compare by alternative first, so replacing int 1 with float 1.0 is a change, while
  // storing the same int again leaves the store clean and spares a write.
  if (it != values_.end() && it->second == value) {
    return;
  }
  values_[key] = std::move(value);
  dirty_ = true;
}

void PrefStore::setInt(const std::string& key, int value) {
  const std::lock_guard lock(mutex_);
  set(key, value);
}

void PrefStore::setFloat(const std::string& key, float value) {
  const std::lock_guard lock(mutex_);
  if (std::isnan(value)) {
    warnOnce(key, "preferences: " + io::toValidUtf8(key) + " was given NaN and keeps its value");
    return;
  }
  if (std::isinf(value)) {
    const float clamped = value < 0 ? -kFloatMax : kFloatMax;
    warnOnce(key, "preferences: " + io::toValidUtf8(key) + " was given " +
                      (value < 0 ? "-infinity" : "infinity") + "; stored as the largest float");
    value = clamped;
  }
  set(key, value);
}

void PrefStore::setString(const std::string& key, const std::string& value) {
  const std::lock_guard lock(mutex_);
  if (value.size() > kMaxTextBytes) {
    warnOnce(key, "preferences: a text of " + std::to_string(value.size()) + " bytes for " +
                      io::toValidUtf8(key) + " was refused (at most " +
                      std::to_string(kMaxTextBytes) + ")");
    return;
  }
  set(key, value);
}

void PrefStore::deleteKey(const std::string& key) {
  const std::lock_guard lock(mutex_);
  // Adding the two counts runs both erases; a logical or would skip the second once the first
  // removed something.
  const bool erased = values_.erase(key) + unreadEntries_.erase(key) != 0;
  dirty_ = dirty_ || erased;
}

void PrefStore::deleteAll() {
  const std::lock_guard lock(mutex_);
  if (!values_.empty() || !unreadEntries_.empty()) {
    values_.clear();
    unreadEntries_.clear();
    dirty_ = true;
  }
}

bool PrefStore::save() {
  const std::lock_guard lock(mutex_);
  // This comes before the writable check, so a clean store reports true even when its file is
  // unreadable or read-only.
  if (!dirty_ || path_.empty()) {
    return true;
  }
  if (!writableLocked()) {
    return false;
  }
  const std::string text = writePrefsFile(values_, unreadEntries_);
  io::FileStatus status;
  // open() reads with the same limit, so a larger file would be refused next time. Single texts
  // are capped but their sum is not: 64 texts of 65536 bytes already make 4194304, before keys and
  // quoting.
  if (text.size() > kMaxFileBytes) {
    status = {io::FileError::TooLarge, io::toValidUtf8(path_) + ": " + std::to_string(text.size()) +
                                           " bytes would be too large to read back"};
  } else {
    std::error_code ec;
    // ec keeps an error here from throwing; the status of the write that follows is what counts.
    fs::create_directories(fs::path(path_).parent_path(), ec);
    status = io::writeFileAtomically(path_, text);
  }
  if (!status.ok()) {
    // dirty_ stays true after a failure, so a later save() tries again; the report is given once
    // per store, even if a save succeeds in between.
    if (!writeFailedReported_) {
      writeFailedReported_ = true;
      warn("preferences cannot be saved (" + status.message +
           "); they are kept in memory for this session");
      tellPlayer(
          "prefs-unsaved",
          "Your settings cannot be saved (" + status.message + "). They are kept until you quit.",
          "No se pueden guardar tus ajustes (" + status.message +
              "). Se conservan hasta que salgas.");
    }
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
