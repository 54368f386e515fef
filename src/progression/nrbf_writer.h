#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progression/nrbf_types.h"

// Writes the records of one message of the binary object-serialisation format, little-endian,
// in the order they are called. The caller keeps the record sequence valid.
namespace nrbf {

// One member of a ClassWithMembersAndTypes record: its name, how its value is written and,
// for Primitive and PrimitiveArray members, the element type.
struct MemberSpec {
  std::string name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;
};

class Writer {
 public:
  void streamHeader(int32_t rootId, int32_t headerId = -1);
  void binaryLibrary(int32_t libraryId, std::string_view name);
  // The record up to its member values, which the caller writes next, in member order.
  void classWithMembersAndTypes(int32_t objectId, std::string_view name,
                                const std::vector<MemberSpec>& members, int32_t libraryId);
  // A primitive member value written inline.
  void int32Value(int32_t value);
  void memberReference(int32_t idRef);
  void objectNull();
  void arraySingleInt32(int32_t objectId, const std::vector<int32_t>& values);
  void messageEnd();

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  void record(RecordType type) { u8(static_cast<uint8_t>(type)); }
  void u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void i32(int32_t v);
  // Byte count in 7 bits per byte, low bits first, then the bytes.
  void text(std::string_view s);

  std::string bytes_;
};

}  // namespace nrbf
