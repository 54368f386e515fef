/*
 * Reads numbers strictly and walks a command line with messages for mistakes. The typed readers
 * take their value through text(), which moves next_ forward, hand it to the free parse functions,
 * and write to out only when the value is accepted. A refused number ends in refuse(), which names
 * the flag last taken by flag(). The first message stays in error_, and more() then ends the
 * caller's loop.
 */
#include "engine/io/arguments.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/io/utf8.h"

namespace engine::io {
namespace {

template <class T>
std::optional<T> whole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that doesn't fit, so "12x" gives 12 with ptr at the x;
  // comparing ptr with end refuses it.
  if (ec != std::errc() || ptr != end || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
std::string numberText(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// An upper limit at the type's maximum counts as none: lo 1 gives " of 1 or more", and the type's
// full range gives no text.
template <class T>
std::string rangeText(T lo, T hi) {
  if (hi == std::numeric_limits<T>::max()) {
    return lo == std::numeric_limits<T>::min() ? "" : " of " + std::to_string(lo) + " or more";
  }
  return " from " + std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace

std::optional<int64_t> parseInteger(std::string_view text, int64_t lo, int64_t hi) {
  const auto n = whole<int64_t>(text);
  if (!n || *n < lo || *n > hi) {
    return std::nullopt;
  }
  return n;
}

std::optional<uint64_t> parseUnsigned(std::string_view text) { return whole<uint64_t>(text); }

std::optional<double> parseFiniteNumber(std::string_view text, double lo, double hi) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars accepts "inf" and "nan", and NaN passes both range comparisons, so isfinite has to
  // refuse it.
  if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value) || value < lo ||
      value > hi) {
    return std::nullopt;
  }
  return value;
}

// Call this only while more() is true, as the index isn't checked. The string behind the returned
// reference changes with the next call.
const std::string& ArgumentReader::flag() {
  flag_ = args_[next_++];
  return flag_;
}

bool ArgumentReader::fail(const std::string& what) {
  if (error_.empty()) {
    error_ = shown(flag_) + " " + what;
  }
  return false;
}

bool ArgumentReader::unknown() {
  if (error_.empty()) {
    error_ = "unknown option \"" + shown(flag_) + "\"";
  }
  return false;
}

bool ArgumentReader::text(std::string& out) {
  if (next_ >= args_.size()) {
    if (error_.empty()) {
      error_ = shown(flag_) + " needs a value";
    }
    return false;
  }
  // The next argument is taken as the value even when it looks like a flag: "--script --headless"
  // gives "--headless".
  out = args_[next_++];
  return true;
}

bool ArgumentReader::nonEmptyText(std::string& out) {
  std::string value;
  if (!text(value)) {
    return false;
  }
  if (value.empty()) {
    if (error_.empty()) {
      error_ = shown(flag_) + " needs a non-empty value";
    }
    return false;
  }
  out = std::move(value);
  return true;
}

bool ArgumentReader::refuse(std::string_view what, const std::string& range,
                            const std::string& value) {
  if (error_.empty()) {
    error_ =
        shown(flag_) + " needs " + std::string(what) + range + ", not \"" + shown(value) + "\"";
  }
  return false;
}

bool ArgumentReader::integer(int64_t& out, int64_t lo, int64_t hi, std::string_view what) {
  std::string value;
  if (!text(value)) {
    return false;
  }
  const auto n = parseInteger(value, lo, hi);
  if (!n) {
    return refuse(what, rangeText(lo, hi), value);
  }
  out = *n;
  return true;
}

bool ArgumentReader::integer(int& out, int lo, int hi, std::string_view what) {
  int64_t n = 0;
  // The limits are ints, so an accepted n fits the cast below.
  if (!integer(n, lo, hi, what)) {
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

bool ArgumentReader::unsignedInteger(uint64_t& out, std::string_view what) {
  std::string value;
  if (!text(value)) {
    return false;
  }
  const auto n = parseUnsigned(value);
  if (!n) {
    return refuse(what, "", value);
  }
  out = *n;
  return true;
}

bool ArgumentReader::number(double& out, double lo, double hi, std::string_view what) {
  std::string value;
  if (!text(value)) {
    return false;
  }
  const auto n = parseFiniteNumber(value, lo, hi);
  if (!n) {
    std::string range;
    if (hi < std::numeric_limits<double>::max()) {
      range = " from " + numberText(lo) + " to " + numberText(hi);
    } else if (lo > -std::numeric_limits<double>::max()) {
      range = " of " + numberText(lo) + " or more";
    }
    return refuse(what, range, value);
  }
  out = *n;
  return true;
}

std::string ArgumentReader::shown(std::string_view arg) { return toValidUtf8(arg); }

}  // namespace engine::io
