#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "engine/io/json.h"

namespace engine::io {

// Reads the fields of one object of a document and keeps the first problem as
// "PATH.KEY: what is wrong" in the caller's error string, e.g.
//   "tunnel.template.pipeRadius: must be a number, not a string".
// Every typed read leaves its output untouched when the key is absent or after a problem, so
// defaults stay in place and a run of reads can be checked once with ok():
//   JsonFields f(doc["template"], "tunnel.template", error);
//   if (!f.isObject()) return false;
//   f.onlyKeys({"pipeRadius", "inside"});
//   f.number("pipeRadius", shape.pipeRadius);
//   f.boolean("inside", shape.inside);
//   if (!f.ok()) return false;
// The object must outlive the reader.
class JsonFields {
 public:
  JsonFields(const Json& object, std::string path, std::string& error)
      : object_(object), path_(std::move(path)), error_(error) {}

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  // "PATH.key" (PATH alone for an empty key, key alone for an empty path: top-level fields).
  std::string field(std::string_view key) const;

  // Records "PATH.key: what" unless a problem was already recorded; always returns false.
  bool fail(std::string_view key, const std::string& what);
  // Fails with "PATH: must be an object, not ..." unless the value is an object.
  bool isObject();
  // Fails on the first key not in the list ("PATH.key: unknown key"): a misspelt key would
  // otherwise silently keep its default.
  void onlyKeys(std::initializer_list<std::string_view> keys);
  // Fails with "PATH.key: missing" when the key is absent.
  bool require(std::string_view key);
  // The member, or nullptr when absent or when the value is not an object.
  const Json* get(std::string_view key) const;

  // A finite number that fits a float ("must be a number, not ...", "number out of range").
  void number(std::string_view key, float& out);
  // A finite double.
  void number(std::string_view key, double& out);
  // A whole number from lo to hi. 3 and 3.0 are both whole; 2.5 is refused ("must be a whole
  // number, not 2.5"), and so is a value outside the range ("must be from LO to HI (got V)").
  void integer(std::string_view key, int& out, int lo = std::numeric_limits<int>::min(),
               int hi = std::numeric_limits<int>::max());
  void integer(std::string_view key, int64_t& out, int64_t lo = std::numeric_limits<int64_t>::min(),
               int64_t hi = std::numeric_limits<int64_t>::max());
  // true or false ("must be true or false, not ...").
  void boolean(std::string_view key, bool& out);
  // A string ("must be a string, not ...").
  void text(std::string_view key, std::string& out);

  // The whole number a value holds, if it holds one within [lo, hi]: for callers that read
  // values outside an object (array items).
  static std::optional<int64_t> wholeNumber(const Json& value, int64_t lo, int64_t hi);
  // A value shown in a message: numbers as written, strings quoted (unsafe bytes replaced),
  // other values by their type name.
  static std::string describe(const Json& value);

 private:
  const Json& object_;
  std::string path_;
  std::string& error_;
  bool ok_ = true;
};

}  // namespace engine::io
