#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class Log;

// Typed key-value store (int, float, text) kept in a JSON file. Writes are atomic (temporary
// file, fsync, rename); a corrupt file is moved aside and the store starts empty; a folder that
// cannot be written keeps the values in memory with one warning.
class PrefStore {
 public:
  enum class Type { Int, Float, String };

  explicit PrefStore(Log* log = nullptr) : log_(log) {}

  // Reads the file at path (missing = empty store); later saves write there. Empty path = memory.
  void open(const std::string& path);
  const std::string& path() const { return path_; }

  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  std::optional<Type> typeOf(const std::string& key) const;
  // A missing key, or one holding another type, gives the fallback.
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0.0f) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();
  size_t size() const { return values_.size(); }

  bool dirty() const { return dirty_; }
  // Writes the file when something changed; false when it could not be written.
  bool save();

 private:
  using Value = std::variant<int, float, std::string>;
  void set(const std::string& key, Value value);
  void warn(const std::string& line) const;
  void moveAside(const std::string& reason);

  Log* log_;
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  bool writeFailedReported_ = false;
};

}  // namespace engine
