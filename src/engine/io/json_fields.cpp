/*
 * Reads typed fields from one JSON object and keeps the first mistake with the path to it. The
 * typed readers look a key up through get(), check its type and range, and write out only when
 * both hold, so the caller's value stays as the default for a missing key. fail() clears ok_,
 * after which they leave out alone. A key that must be present needs its own require call.
 */
#include "engine/io/json_fields.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/io/utf8.h"

namespace engine::io {

std::string JsonFields::field(std::string_view key) const {
  // With path_ "level", the key "size" gives "level.size"; an empty key names the object itself
  // and gives "level".
  if (key.empty() || path_.empty()) {
    return key.empty() ? path_ : std::string(key);
  }
  return path_ + "." + std::string(key);
}

bool JsonFields::fail(std::string_view key, const std::string& what) {
  if (ok_) {
    error_ = field(key) + ": " + what;
    ok_ = false;
  }
  return false;
}

bool JsonFields::isObject() {
  if (!object_.is_object()) {
    return fail("", std::string("must be an object, not ") + jsonTypeName(object_));
  }
  return true;
}

void JsonFields::onlyKeys(std::initializer_list<std::string_view> keys) {
  if (!object_.is_object()) {
    return;
  }
  for (const auto& [key, value] : object_.items()) {
    (void)value;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      fail(key, "unknown key");
      return;
    }
  }
}

bool JsonFields::require(std::string_view key) {
  if (get(key) == nullptr) {
    return fail(key, "missing");
  }
  return true;
}

const Json* JsonFields::get(std::string_view key) const {
  if (!object_.is_object()) {
    return nullptr;
  }
  const auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void JsonFields::number(std::string_view key, double& out) {
  const Json* v = get(key);
  if (v == nullptr || !ok_) {
    return;
  }
  if (!v->is_number()) {
    fail(key, std::string("must be a number, not ") + jsonTypeName(*v));
    return;
  }
  const double d = v->get<double>();
  if (!std::isfinite(d)) {
    fail(key, "number out of range");
    return;
  }
  out = d;
}

void JsonFields::number(std::string_view key, float& out) {
  double d = 0.0;
  const Json* v = get(key);
  // Without this check a missing key would store the 0.0 of d over the caller's default.
  if (v == nullptr || !ok_) {
    return;
  }
  number(key, d);
  if (!ok_) {
    return;
  }
  // 1e39 is finite as a double but beyond float, and casting it would be undefined.
  if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    fail(key, "number out of range");
    return;
  }
  out = static_cast<float>(d);
}

std::optional<int64_t> JsonFields::wholeNumber(const Json& value, int64_t lo, int64_t hi) {
  // nlohmann's parser stores 5 as unsigned and -5 as signed, and is_number_integer() is true for
  // both, so the unsigned kind is excluded here.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const int64_t n = value.get<int64_t>();
    return n >= lo && n <= hi ? std::optional<int64_t>(n) : std::nullopt;
  }
  if (value.is_number_unsigned()) {
    const uint64_t n = value.get<uint64_t>();
    // The test for a negative hi goes first: cast to unsigned, -1 becomes the largest value and
    // would refuse nothing.
    if (hi < 0 || n > static_cast<uint64_t>(hi)) {
      return std::nullopt;
    }
    const auto s = static_cast<int64_t>(n);
    return s >= lo ? std::optional<int64_t>(s) : std::nullopt;
  }
  if (value.is_number_float()) {
    // The largest int64 rounds up to 2^63 as a double, so the test against hi alone could admit
    // 2^63; the last test refuses it. 3.0 gives 3, and 3.5 gives nothing.
    const double d = value.get<double>();
    // The range test comes first: casting a double outside int64 is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
        d > static_cast<double>(hi) || d >= 9.2233720368547758e18) {
      return std::nullopt;
    }
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

void JsonFields::integer(std::string_view key, int64_t& out, int64_t lo, int64_t hi) {
  const Json* v = get(key);
  if (v == nullptr || !ok_) {
    return;
  }
  const auto whole = [](const Json& value) {
    if (value.is_number_integer()) {
      return true;
    }
    const double d = value.is_number_float() ? value.get<double>() : 0.5;
    return std::isfinite(d) && d == std::floor(d);
  };
  // Splits two mistakes: 2.5 isn't whole at all, while 300 for a range of 0 to 255 is whole but
  // refused further down.
  if (!v->is_number() || !whole(*v)) {
    fail(key, "must be a whole number, not " + describe(*v));
    return;
  }
  const auto n = wholeNumber(*v, lo, hi);
  if (!n) {
    fail(key, "must be from " + std::to_string(lo) + " to " + std::to_string(hi) + " (got " +
                  describe(*v) + ")");
    return;
  }
  out = *n;
}

void JsonFields::integer(std::string_view key, int& out, int lo, int hi) {
  // Starting from out keeps the caller's value when the key is missing, since ok_ then stays true
  // and n is written back.
  int64_t n = out;
  integer(key, n, lo, hi);
  if (ok_) {
    out = static_cast<int>(n);
  }
}

void JsonFields::boolean(std::string_view key, bool& out) {
  const Json* v = get(key);
  if (v == nullptr || !ok_) {
    return;
  }
  if (!v->is_boolean()) {
    fail(key, std::string("must be true or false, not ") + jsonTypeName(*v));
    return;
  }
  out = v->get<bool>();
}

void JsonFields::text(std::string_view key, std::string& out) {
  const Json* v = get(key);
  if (v == nullptr || !ok_) {
    return;
  }
  if (!v->is_string()) {
    fail(key, std::string("must be a string, not ") + jsonTypeName(*v));
    return;
  }
  out = v->get<std::string>();
}

// Shows numbers and strings by value and other kinds by type name, so a large array doesn't fill
// the message.
std::string JsonFields::describe(const Json& value) {
  if (value.is_number_float()) {
    std::ostringstream text;
    text << value.get<double>();
    return text.str();
  }
  if (value.is_number()) {
    return value.dump();
  }
  if (value.is_string()) {
    return "\"" + toValidUtf8(value.get_ref<const std::string&>()) + "\"";
  }
  return jsonTypeName(value);
}

}  // namespace engine::io
