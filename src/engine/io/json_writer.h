#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

// Writes JSON text piece by piece, inserting the commas, for output too large to build as a
// Json document first (the tunnel dump). The text goes to a sink in chunks of about
// kChunkBytes, so memory stays bounded however long the output is; flush() hands over the
// rest. Floats are written "%.9g" and doubles "%.17g" (see formatFloat); non-finite numbers,
// which JSON cannot hold, are written as null and counted. Strings that are not valid UTF-8
// are written with each bad byte replaced by U+FFFD.
class JsonWriter {
 public:
  // Receives each chunk of text; returns false when it could not take it (a full disk, a
  // closed pipe), after which the writer drops further text and failed() is true.
  using Sink = std::function<bool(std::string_view)>;
  static constexpr size_t kChunkBytes = 1 << 16;

  explicit JsonWriter(Sink sink) : sink_(std::move(sink)) {}
  // Appends everything to a string (for small documents and tests).
  explicit JsonWriter(std::string& out);
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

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
  // A double-precision number.
  void number(double v);
  void null();
  // A line break before the next element, for readers of long output.
  void newline();

  // Hands the buffered text to the sink. False when the sink refused any chunk so far.
  bool flush();
  bool failed() const { return failed_; }
  // Number of non-finite numbers written as null.
  int nonFinite() const { return nonFinite_; }

 private:
  void separate();
  void quoted(std::string_view v);
  void quotedValid(std::string_view v);  // v is well-formed UTF-8
  void raw(std::string_view text);
  Sink sink_;
  std::string buffer_;
  std::vector<bool> first_;  // per open container: no element yet
  bool afterKey_ = false;
  bool failed_ = false;
  int nonFinite_ = 0;
};

}  // namespace engine::io
