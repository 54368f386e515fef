#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "progression/nrbf_types.h"

// A reader for one message of the binary object-serialisation format (stream header, records,
// MessageEnd). It builds the object table of the message and knows nothing of the game's
// classes; GameSave picks its values out of the table.
namespace nrbf {

// One primitive value. Signed integers, Boolean, TimeSpan and DateTime in i; unsigned integers
// in u; Single and Double in d; Char, Decimal and String as their text bytes.
struct Primitive {
  PrimitiveType type = PrimitiveType::Null;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0.0;
  std::string text;
};

// A member or array element: null, a primitive, or a reference to an object of the message
// (objects written inline are entered in the table and referenced too).
struct Value {
  enum class Kind { Null, Primitive, Reference };
  Kind kind = Kind::Null;
  Primitive primitive;
  int32_t id = 0;
};

struct ClassObject {
  std::string name;
  std::optional<int32_t> libraryId;  // none for system classes
  std::vector<std::string> memberNames;
  std::vector<Value> values;  // one per member name, in file order
};

struct StringObject {
  std::string text;
};

// Elements in row order; lengths has one entry per dimension.
struct PrimitiveArray {
  PrimitiveType type = PrimitiveType::Int32;
  std::vector<int32_t> lengths;
  std::vector<Primitive> values;
};

struct ObjectArray {
  std::vector<int32_t> lengths;
  std::vector<Value> values;
};

using Object = std::variant<ClassObject, StringObject, PrimitiveArray, ObjectArray>;

struct Message {
  int32_t rootId = 0;
  std::map<int32_t, Object> objects;
  std::map<int32_t, std::string> libraries;
  // Bytes up to and including MessageEnd; whatever follows is not part of the message.
  size_t size = 0;

  const Object* find(int32_t id) const;
  const Object* root() const { return find(rootId); }
};

// What one message may cost, whatever its records claim.
struct ReadLimits {
  // Class members plus array elements (runs of nulls count per element).
  size_t maxValues = size_t{1} << 18;
  // Objects written inside other objects.
  int maxDepth = 64;
  // Class and member names, counted once per object that carries them.
  size_t maxNameBytes = size_t{1} << 22;
};

// Reads the message at the start of bytes. On any fault (a truncated or unknown record, a
// length beyond the data, a dangling reference, a limit passed) returns none and sets error to
// "byte N: what". Never reads past the end of bytes.
std::optional<Message> readMessage(std::string_view bytes, std::string& error,
                                   const ReadLimits& limits = {});

}  // namespace nrbf
