#include "engine/io/json_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/io/json.h"
#include "engine/io/utf8.h"

namespace engine::io {

namespace {

// True when one of the eight bytes at p is below 0x20, a '"' or a '\\' (bytes from 0x80 up,
// parts of longer UTF-8 sequences, are not).
bool needsEscape(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  const auto zeroByte = [&](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const uint64_t control = (w - kOnes * 0x20) & ~w & kHighs;
  return (control | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\'))) != 0;
}

}  // namespace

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
  if (!isValidUtf8(v)) {
    quotedValid(toValidUtf8(v));
    return;
  }
  quotedValid(v);
}

void JsonWriter::quotedValid(std::string_view v) {
  // Runs of bytes that need no escape go in with one append: file lists are long and their
  // names rarely hold a quote or a control character.
  buffer_ += '"';
  size_t run = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    // Eight bytes at a time while none is below 0x20, a quote or a backslash.
    while (i + sizeof(uint64_t) <= v.size() && !needsEscape(v.data() + i)) {
      i += sizeof(uint64_t);
    }
    if (i == v.size()) {
      break;
    }
    const auto c = static_cast<unsigned char>(v[i]);
    if (c >= 0x20 && c != '"' && c != '\\') {
      continue;
    }
    buffer_.append(v.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        buffer_ += "\\\"";
        break;
      case '\\':
        buffer_ += "\\\\";
        break;
      case '\n':
        buffer_ += "\\n";
        break;
      case '\t':
        buffer_ += "\\t";
        break;
      case '\r':
        buffer_ += "\\r";
        break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
        buffer_ += buf;
      }
    }
  }
  buffer_.append(v.substr(run));
  buffer_ += '"';
  if (buffer_.size() >= kChunkBytes) {
    flush();
  }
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
