/*
 * Builds JSON text in buffer_ from a run of begin, key, value and end calls. Elements and keys
 * pass through separate(), which picks the comma from first_ and afterKey_. Calls must nest
 * properly, since the end methods pop first_ without checking it.
 */
#include "engine/io/json_writer.h"

#include <cmath>
#include <cstdio>

#include "engine/io/json.h"
#include "engine/io/utf8.h"

namespace engine::io {

// The string is held by reference and the destructor still appends to it, so it must outlive the
// writer.
JsonWriter::JsonWriter(std::string& out)
    : sink_([&out](std::string_view text) {
        out.append(text);
        return true;
      }) {}

JsonWriter::~JsonWriter() { flush(); }

void JsonWriter::raw(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kChunkBytes) {
    flush();
  }
}

bool JsonWriter::flush() {
  if (!buffer_.empty() && !failed_ && !sink_(buffer_)) {
    failed_ = true;
  }
  // Dropped even after a refusal, so a failed writer does not pile up text.
  buffer_.clear();
  return !failed_;
}

// For {"a":1,"b":2}: "a" finds first_ true and writes no comma, 1 only clears afterKey_, and "b"
// finds first_ false and writes the comma.
void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) {
      raw(",");
    }
    first_.back() = false;
  }
}

void JsonWriter::beginObject() {
  separate();
  raw("{");
  first_.push_back(true);
}

void JsonWriter::endObject() {
  raw("}");
  first_.pop_back();
}

void JsonWriter::beginArray() {
  separate();
  raw("[");
  first_.push_back(true);
}

void JsonWriter::endArray() {
  raw("]");
  first_.pop_back();
}

void JsonWriter::key(std::string_view name) {
  separate();
  quoted(name);
  raw(":");
  afterKey_ = true;
}

void JsonWriter::value(int64_t v) {
  separate();
  raw(std::to_string(v));
}

void JsonWriter::value(bool v) {
  separate();
  raw(v ? "true" : "false");
}

void JsonWriter::value(std::string_view v) {
  separate();
  quoted(v);
}

void JsonWriter::newline() { raw("\n"); }

void JsonWriter::quoted(std::string_view v) {
  const std::string safe = isValidUtf8(v) ? std::string(v) : toValidUtf8(v);
  std::string out = "\"";
  for (const char c : safe) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  raw(out);
}

void JsonWriter::number(float v) {
  separate();
  if (!std::isfinite(v)) {
    ++nonFinite_;
    raw("null");
    return;
  }
  raw(formatFloat(v));
}

void JsonWriter::number(double v) {
  separate();
  if (!std::isfinite(v)) {
    ++nonFinite_;
    raw("null");
    return;
  }
  raw(formatDouble(v));
}

void JsonWriter::null() {
  separate();
  raw("null");
}

}  // namespace engine::io
