/*
 * Appends JSON text straight to the caller's string, using a stack with one flag per open
 * container to decide where commas go. Keys, values and container starts pass through separate()
 * first; key() then sets afterKey_, so the value that follows gets no comma. Callers must pair
 * each begin with its end and follow each key with one value.
 */
#include "content/tunnel/json_writer.h"

#include <cmath>
#include <cstdio>

namespace content {

void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // Empty at the top level, where no comma is written. In {"a":1,"b":2}, key a finds true and
  // clears it, value 1 uses up afterKey_, and key b finds false and writes the comma.
  if (!first_.empty()) {
    if (!first_.back()) {
      out_ += ',';
    }
    first_.back() = false;
  }
}

void JsonWriter::beginObject() {
  separate();
  out_ += '{';
  first_.push_back(true);
}

void JsonWriter::endObject() {
  out_ += '}';
  first_.pop_back();
}

void JsonWriter::beginArray() {
  separate();
  out_ += '[';
  first_.push_back(true);
}

void JsonWriter::endArray() {
  out_ += ']';
  first_.pop_back();
}

void JsonWriter::key(std::string_view name) {
  separate();
  quoted(name);
  out_ += ':';
  afterKey_ = true;
}

void JsonWriter::value(int64_t v) {
  separate();
  out_ += std::to_string(v);
}

void JsonWriter::value(bool v) {
  separate();
  out_ += v ? "true" : "false";
}

void JsonWriter::value(std::string_view v) {
  separate();
  quoted(v);
}

void JsonWriter::quoted(std::string_view v) {
  out_ += '"';
  for (const char c : v) {
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\t':
        out_ += "\\t";
        break;
      case '\r':
        out_ += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out_ += buf;
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
}

void JsonWriter::number(float v) {
  separate();
  if (!std::isfinite(v)) {
    ++nonFinite_;
    out_ += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  out_ += buf;
}

void JsonWriter::number(double v) {
  separate();
  if (!std::isfinite(v)) {
    ++nonFinite_;
    out_ += "null";
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out_ += buf;
}

void JsonWriter::null() {
  separate();
  out_ += "null";
}

}  // namespace content
