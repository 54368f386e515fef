/*
 * Appends records to one growing byte string, in the layout that the parser in nrbf_reader.cpp
 * takes apart. A caller starts with streamHeader, ends with messageEnd and collects the result
 * with bytes or take.
 */
#include "progression/nrbf_writer.h"

namespace nrbf {

void Writer::i32(int32_t v) {
  // Shifting the unsigned form gives the two's complement bytes, lowest first: 300 becomes 2C 01
  // 00 00 and -1 becomes FF FF FF FF.
  const auto bits = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) {
    u8(static_cast<uint8_t>(bits >> (8 * k)));
  }
}

void Writer::text(std::string_view s) {
  auto length = static_cast<uint32_t>(s.size());
  // The body runs at least once, so an empty string still writes its length byte 0. A length of
  // 300 gives AC 02: the low seven bits with the continuation bit, then 2.
  do {
    const auto low = static_cast<uint8_t>(length & 0x7F);
    length >>= 7;
    u8(length != 0 ? static_cast<uint8_t>(low | 0x80) : low);
  } while (length != 0);
  bytes_.append(s);
}

void Writer::streamHeader(int32_t rootId, int32_t headerId) {
  record(RecordType::SerializedStreamHeader);
  i32(rootId);
  i32(headerId);
  i32(1);  // major version
  i32(0);  // minor version
}

void Writer::binaryLibrary(int32_t libraryId, std::string_view name) {
  record(RecordType::BinaryLibrary);
  i32(libraryId);
  text(name);
}

void Writer::classWithMembersAndTypes(int32_t objectId, std::string_view name,
                                      const std::vector<MemberSpec>& members, int32_t libraryId) {
  record(RecordType::ClassWithMembersAndTypes);
  i32(objectId);
  text(name);
  i32(static_cast<int32_t>(members.size()));
  for (const MemberSpec& m : members) {
    text(m.name);
  }
  // Names, type codes and element types go out as three separate runs, not member by member;
  // merging the loops would break the format.
  for (const MemberSpec& m : members) {
    u8(static_cast<uint8_t>(m.type));
  }
  for (const MemberSpec& m : members) {
    if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) {
      u8(static_cast<uint8_t>(m.primitive));
    }
  }
  i32(libraryId);
}

void Writer::int32Value(int32_t value) { i32(value); }

void Writer::memberReference(int32_t idRef) {
  record(RecordType::MemberReference);
  i32(idRef);
}

void Writer::objectNull() { record(RecordType::ObjectNull); }

void Writer::arraySingleInt32(int32_t objectId, const std::vector<int32_t>& values) {
  record(RecordType::ArraySinglePrimitive);
  i32(objectId);
  i32(static_cast<int32_t>(values.size()));
  u8(static_cast<uint8_t>(PrimitiveType::Int32));
  for (int32_t v : values) {
    i32(v);
  }
}

void Writer::messageEnd() { record(RecordType::MessageEnd); }

}  // namespace nrbf
