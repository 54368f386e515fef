#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builds raw message bytes record by record, for fixtures the game's writer would never
// produce (other ids and orders, other record kinds, damage).
class NrbfBytes {
 public:
  NrbfBytes& u8(uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  NrbfBytes& i32(int32_t v) {
    for (int k = 0; k < 4; ++k) {
      u8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    }
    return *this;
  }
  // A length-prefixed string (7 bits per length byte).
  NrbfBytes& str(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
      u8(static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
    bytes_.append(s);
    return *this;
  }
  NrbfBytes& raw(std::string_view s) {
    bytes_.append(s);
    return *this;
  }
  NrbfBytes& header(int32_t rootId) { return u8(0).i32(rootId).i32(-1).i32(1).i32(0); }
  NrbfBytes& library(int32_t id, std::string_view name = "Lib") { return u8(12).i32(id).str(name); }
  NrbfBytes& ref(int32_t id) { return u8(9).i32(id); }
  NrbfBytes& null() { return u8(10); }
  NrbfBytes& end() { return u8(11); }
  NrbfBytes& int32Array(int32_t id, std::initializer_list<int32_t> values) {
    u8(15).i32(id).i32(static_cast<int32_t>(values.size())).u8(8);
    for (int32_t v : values) {
      i32(v);
    }
    return *this;
  }

  const std::string& bytes() const { return bytes_; }
  operator std::string() const { return bytes_; }

 private:
  std::string bytes_;
};
