#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Appends JSON text to a string, inserting the commas. Single-precision numbers are written
// with 9 significant digits ("%.9g") so that they read back exactly; non-finite numbers, which
// JSON cannot hold, are written as null.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The key of the next member (inside an object).
  void key(std::string_view name);

  void value(int64_t v);
  void value(int v) { value(static_cast<int64_t>(v)); }
  void value(bool v);
  void value(std::string_view v);
  void value(const char* v) { value(std::string_view(v)); }
  // A single-precision number.
  void number(float v);
  // A double-precision number (17 significant digits).
  void number(double v);
  void null();
  // A line break before the next element, for readers of long dumps.
  void newline() { out_ += '\n'; }

  // Number of non-finite numbers written as null.
  int nonFinite() const { return nonFinite_; }

 private:
  void separate();
  void quoted(std::string_view v);
  std::string& out_;
  std::vector<bool> first_;  // per open container: no element yet
  bool afterKey_ = false;
  int nonFinite_ = 0;
};

}  // namespace content
