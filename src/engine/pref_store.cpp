#include "engine/pref_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = "cannot write " + temp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = "cannot flush " + temp + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

void PrefStore::warn(const std::string& line) const {
  if (log_ != nullptr) {
    log_->warning(line);
  }
}

void PrefStore::moveAside(const std::string& reason) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const std::string aside = path_ + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  warn("preferences file " + path_ + " is unreadable (" + reason + "); moved to " + aside +
       ", starting with empty preferences");
}

void PrefStore::open(const std::string& path) {
  path_ = path;
  values_.clear();
  dirty_ = false;
  if (path.empty()) {
    return;
  }
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    warn("cannot read preferences file " + path + "; starting with empty preferences");
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("prefs") ||
      !doc["prefs"].is_object()) {
    in.close();
    moveAside("not a preferences document");
    return;
  }
  for (const auto& [key, entry] : doc["prefs"].items()) {
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
      warn("preferences: entry " + key + " is malformed and was dropped");
      continue;
    }
    const auto& type = entry["type"];
    const auto& value = entry["value"];
    if (type == "int" && value.is_number_integer()) {
      values_[key] = value.get<int>();
    } else if (type == "float" && value.is_number()) {
      values_[key] = value.get<float>();
    } else if (type == "string" && value.is_string()) {
      values_[key] = value.get<std::string>();
    } else {
      warn("preferences: entry " + key + " has a wrong type and was dropped");
    }
  }
}

std::optional<PrefStore::Type> PrefStore::typeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    return std::nullopt;
  }
  return static_cast<Type>(it->second.index());
}

int PrefStore::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) {
    return fallback;
  }
  return std::get<int>(it->second);
}

float PrefStore::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) {
    return fallback;
  }
  return std::get<float>(it->second);
}

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
    return fallback;
  }
  return std::get<std::string>(it->second);
}

void PrefStore::set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) {
    return;
  }
  values_[key] = std::move(value);
  dirty_ = true;
}

void PrefStore::setInt(const std::string& key, int value) { set(key, value); }
void PrefStore::setFloat(const std::string& key, float value) { set(key, value); }
void PrefStore::setString(const std::string& key, const std::string& value) { set(key, value); }

void PrefStore::deleteKey(const std::string& key) {
  if (values_.erase(key) != 0) {
    dirty_ = true;
  }
}

void PrefStore::deleteAll() {
  if (!values_.empty()) {
    values_.clear();
    dirty_ = true;
  }
}

bool PrefStore::save() {
  if (!dirty_ || path_.empty()) {
    return true;
  }
  nlohmann::json prefs = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (std::holds_alternative<int>(value)) {
      prefs[key] = {{"type", "int"}, {"value", std::get<int>(value)}};
    } else if (std::holds_alternative<float>(value)) {
      prefs[key] = {{"type", "float"}, {"value", std::get<float>(value)}};
    } else {
      prefs[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
  }
  const nlohmann::json doc = {{"format", "torusonic-prefs/1"}, {"prefs", prefs}};
  std::error_code ec;
  fs::create_directories(fs::path(path_).parent_path(), ec);
  std::string error;
  if (!writeFileAtomically(path_, doc.dump(2) + "\n", error)) {
    if (!writeFailedReported_) {
      warn("preferences cannot be saved (" + error + "); they are kept in memory for this session");
      writeFailedReported_ = true;
    }
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
