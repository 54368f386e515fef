/*
 * Parses one serialised message from a byte view into a Message, whose core is a table of objects
 * by id. readMessage makes a Parser and calls run once; run takes the header, then handles
 * top-level records until MessageEnd. Parsing is recursive: object picks the handler for a record
 * code, the class and array handlers read record-style values through valueRecord, and valueRecord
 * calls object again, one level deeper, for a child written inline. The handlers share one cursor,
 * the object table and the budgets set by ReadLimits. A malformed record throws ReadFault, which
 * readMessage turns into an error text.
 */
#include "progression/nrbf_reader.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace nrbf {
namespace {

// Thrown from whatever nesting depth the parse has reached, it unwinds the whole recursion at
// once. The byte offset is part of the text, so the catcher needs nothing but what().
struct ReadFault : std::runtime_error {
  ReadFault(size_t at, const std::string& what)
      : std::runtime_error("byte " + std::to_string(at) + ": " + what) {}
};

// How a member or array element is written.
struct TypeInfo {
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
};

// What ClassWithId records refer back to.
struct ClassMetadata {
  std::string name;
  std::optional<int32_t> libraryId;
  std::vector<std::string> memberNames;
  std::optional<std::vector<TypeInfo>> memberTypes;  // none: every value is a record
};

// PrimitiveType has a gap at 4. A byte that passes this test names an enumerator, so it can be
// cast and switched on.
bool isPrimitiveCode(uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

// The fewest bytes one value of the type takes, to refuse array lengths the data cannot hold
// before anything is allocated.
size_t minimumSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    // Boolean, Byte, SByte and Char take at least one byte; Decimal and String are text, whose
    // length prefix alone takes one. The result is never 0, so primitives can divide by it.
    default:
      return 1;
  }
}

// Good for one message, since run moves the result out at the end. pos_ never passes the end of
// data_, because take checks before it advances; remaining relies on that.
class Parser {
 public:
  Parser(std::string_view bytes, const ReadLimits& limits) : data_(bytes), limits_(limits) {}

  Message run() {
    if (u8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      fail(0, "not a serialised message (no stream header)");
    }
    message_.rootId = i32();
    i32();  // header id: any value
    const size_t versionAt = pos_;
    const int32_t major = i32();
    const int32_t minor = i32();
    if (major != 1 || minor != 0) {
      fail(versionAt, "format version " + std::to_string(major) + "." + std::to_string(minor) +
                          " (only 1.0 is known)");
    }
    // Each pass starts at a record boundary. Data that stops without a MessageEnd does not end the
    // loop quietly: the next u8 fails.
    for (;;) {
      const size_t at = pos_;
      const uint8_t code = u8();
      if (code == static_cast<uint8_t>(RecordType::MessageEnd)) {
        break;
      }
      if (code == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
        library();
      } else if (code == static_cast<uint8_t>(RecordType::MethodCall) ||
                 code == static_cast<uint8_t>(RecordType::MethodReturn)) {
        fail(at, "a remote method record, not a stored object");
      } else if (isObjectRecord(code)) {
        object(at, code, 0);
      } else {
        fail(at, "record type " + std::to_string(code) + " cannot stand here");
      }
    }
    message_.size = pos_;
    // A reference may point forward to an object written later, so references can only be checked
    // once the whole table stands. The fault names the byte where the reference record began.
    for (const auto& [id, at] : references_) {
      if (message_.objects.count(id) == 0) {
        fail(at, "reference to object " + std::to_string(id) + ", which the message lacks");
      }
    }
    if (message_.objects.count(message_.rootId) == 0) {
      // Offset 1 is where the root id sits, right after the one-byte header code.
      fail(1, "the root object " + std::to_string(message_.rootId) + " is not in the message");
    }
    // message_ is a member, so without the explicit move the whole table would be copied.
    return std::move(message_);
  }

 private:
  [[noreturn]] void fail(size_t at, const std::string& what) const { throw ReadFault(at, what); }

  size_t remaining() const { return data_.size() - pos_; }

  // Every read ends up here, and nothing else moves pos_. Comparing n with the bytes left, instead
  // of adding it to pos_, keeps a huge n from wrapping round. The pointer leads into the caller's
  // bytes and is good only while they live.
  const char* take(size_t n) {
    if (n > remaining()) {
      fail(pos_, "the data ends inside a record (" + std::to_string(n) + " bytes wanted, " +
                     std::to_string(remaining()) + " left)");
    }
    const char* p = data_.data() + pos_;
    pos_ += n;
    return p;
  }

  template <class T>
  T little() {
    // Assembled byte by byte, lowest first, so neither the byte order nor the alignment rules of
    // the host matter: 2C 01 00 00 gives 0x12C, which is 300. The bits are then copied into T, not
    // converted, so that signed and floating-point types come out right too.
    const auto* p = reinterpret_cast<const unsigned char*>(take(sizeof(T)));
    uint64_t v = 0;
    for (size_t k = 0; k < sizeof(T); ++k) {
      v |= static_cast<uint64_t>(p[k]) << (8 * k);
    }
    T out;
    if constexpr (sizeof(T) == 8) {
      std::memcpy(&out, &v, 8);
    } else {
      using Bits = std::conditional_t<sizeof(T) == 4, uint32_t,
                                      std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>;
      // Narrowed to the width of T first, so that memcpy picks up the right bytes on a big-endian
      // host as well.
      const auto bits = static_cast<Bits>(v);
      std::memcpy(&out, &bits, sizeof(T));
    }
    return out;
  }
  uint8_t u8() { return little<uint8_t>(); }
  int32_t i32() { return little<int32_t>(); }

  // A count or length that must not be negative.
  int32_t count(const char* what) {
    const size_t at = pos_;
    const int32_t n = i32();
    if (n < 0) {
      fail(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
    }
    return n;
  }

  // Length in 7 bits per byte, low bits first, at most five bytes and 2^31 - 1.
  std::string text() {
    const size_t at = pos_;
    uint32_t length = 0;
    for (int k = 0;; ++k) {
      const uint8_t b = u8();
      // The fifth byte lands at bit 28, so only its low three bits fit into 31. The mask also
      // covers the continuation bit, which is why the loop cannot go past five bytes.
      if (k == 4 && (b & 0xF8) != 0) {
        fail(at, "a string length beyond 2^31 - 1");
      }
      // The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * k);
      if ((b & 0x80) == 0) {
        break;
      }
    }
    // Checked here as well as in take, so that the fault points at the length and not at the bytes
    // after it.
    if (length > remaining()) {
      fail(at, "a string of " + std::to_string(length) + " bytes with " +
                   std::to_string(remaining()) + " left");
    }
    return std::string(take(length), length);
  }

  // Charges values to the budget of the whole message, before the caller makes room for them.
  // spent_ never exceeds maxValues, so the subtraction cannot wrap: with 10 allowed and 8 spent, 2
  // more pass and 3 fail.
  void spend(size_t values, size_t at) {
    if (values > limits_.maxValues - spent_) {
      fail(at, "more than " + std::to_string(limits_.maxValues) + " values in one message");
    }
    spent_ += values;
  }

  // Null is refused in every case: it takes no bytes, so an array of it could claim any length
  // without data to back it. String passes only with allowText.
  PrimitiveType primitiveType(bool allowText) {
    const size_t at = pos_;
    const uint8_t code = u8();
    if (!isPrimitiveCode(code)) {
      fail(at, "unknown primitive type " + std::to_string(code));
    }
    const auto t = static_cast<PrimitiveType>(code);
    if (t == PrimitiveType::Null || (!allowText && t == PrimitiveType::String)) {
      fail(at, "primitive type " + std::to_string(code) + " cannot stand here");
    }
    return t;
  }

  // Reads the bytes of one value whose type is already known. Only the field of Primitive that
  // suits the type is set; the others keep their defaults, so a consumer must look at type first.
  Primitive primitive(PrimitiveType t) {
    Primitive p;
    p.type = t;
    switch (t) {
      case PrimitiveType::Boolean: {
        const size_t at = pos_;
        const uint8_t b = u8();
        if (b > 1) {
          fail(at, "a Boolean of " + std::to_string(b));
        }
        p.i = b;
        break;
      }
      case PrimitiveType::Byte:
        p.u = u8();
        break;
      case PrimitiveType::SByte:
        p.i = little<int8_t>();
        break;
      case PrimitiveType::Int16:
        p.i = little<int16_t>();
        break;
      case PrimitiveType::UInt16:
        p.u = little<uint16_t>();
        break;
      case PrimitiveType::Int32:
        p.i = i32();
        break;
      case PrimitiveType::UInt32:
        p.u = little<uint32_t>();
        break;
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
        p.i = little<int64_t>();
        break;
      case PrimitiveType::UInt64:
        p.u = little<uint64_t>();
        break;
      case PrimitiveType::Single:
        p.d = little<float>();
        break;
      case PrimitiveType::Double:
        p.d = little<double>();
        break;
      case PrimitiveType::Char: {
        // One UTF-8 encoded character: its lead byte gives its length.
        const size_t at = pos_;
        const auto lead = static_cast<uint8_t>(*take(1));
        // Leads below 0x80 stand alone, C2 to DF take one more byte, E0 to EF two and F0 to F4
        // three; E2 82 AC is thus one Char of three bytes. The lead is checked before the extra
        // bytes are taken.
        const size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4) {
          fail(at, "a Char that is not UTF-8");
        }
        p.text = std::string(1, static_cast<char>(lead)) + std::string(take(extra), extra);
        break;
      }
      case PrimitiveType::Decimal:
      // A Decimal is stored as length-prefixed text, like a String, and is kept that way, not
      // turned into a number.
      case PrimitiveType::String:
        p.text = text();
        break;
      case PrimitiveType::Null:
        break;
    }
    return p;
  }

  // Reads what follows a type code, which differs by type and must be consumed to reach the next
  // entry. Class names and library ids are dropped, because the record of the value itself states
  // its class.
  TypeInfo typeInfo(BinaryType type) {
    TypeInfo info;
    info.type = type;
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        info.primitive = primitiveType(false);
        break;
      case BinaryType::SystemClass:
        text();
        break;
      case BinaryType::Class:
        text();
        i32();  // library of the member's class, declared before that member's own record
        break;
      default:
        break;
    }
    return info;
  }

  BinaryType binaryType() {
    const size_t at = pos_;
    const uint8_t code = u8();
    if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
      fail(at, "unknown member type " + std::to_string(code));
    }
    return static_cast<BinaryType>(code);
  }

  // The records that define an object with its own id. Keep the list in step with the cases in
  // object: a code accepted here but not handled there ends in its default and fails.
  static bool isObjectRecord(uint8_t code) {
    switch (static_cast<RecordType>(code)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return true;
      default:
        return false;
    }
  }

  void library() {
    const size_t at = pos_;
    const int32_t id = i32();
    std::string name = text();
    if (!message_.libraries.emplace(id, std::move(name)).second) {
      fail(at, "library " + std::to_string(id) + " declared twice");
    }
  }

  // Only checks that the id is free; the caller enters it in the table. Where nested values
  // follow, that must happen before they are read.
  int32_t newObjectId() {
    const size_t at = pos_;
    const int32_t id = i32();
    if (message_.objects.count(id) != 0) {
      fail(at, "object " + std::to_string(id) + " defined twice");
    }
    return id;
  }

  void addObject(int32_t id, Object object) { message_.objects.emplace(id, std::move(object)); }

  // A value written as a record: null, a reference, a boxed primitive or an object inline.
  // Runs of nulls are only allowed inside arrays; nulls then gets their number.
  Value valueRecord(int depth, size_t* nulls = nullptr) {
    // Library declarations may stand in front of the value they belong to, so they are entered and
    // the next record is tried.
    for (;;) {
      const size_t at = pos_;
      const uint8_t code = u8();
      Value v;
      switch (static_cast<RecordType>(code)) {
        case RecordType::BinaryLibrary:
          library();
          continue;
        case RecordType::ObjectNull:
          return v;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple:
          if (nulls == nullptr) {
            fail(at, "a run of nulls outside an array");
          }
          *nulls = code == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                       ? u8()
                       : static_cast<size_t>(count("a run of nulls"));
          // valueRecords takes 0 to mean a single value, so an empty run would otherwise be
          // counted as one null element.
          if (*nulls == 0) {
            fail(at, "a run of no nulls");
          }
          return v;
        case RecordType::MemberReference:
          v.kind = Value::Kind::Reference;
          v.id = i32();
          references_.emplace_back(v.id, at);
          return v;
        case RecordType::MemberPrimitiveTyped:
          v.kind = Value::Kind::Primitive;
          // Here the value carries its own type byte, unlike a Primitive member, whose type comes
          // from the class layout.
          v.primitive = primitive(primitiveType(false));
          return v;
        default:
          if (!isObjectRecord(code)) {
            fail(at, "record type " + std::to_string(code) + " cannot stand for a value");
          }
          v.kind = Value::Kind::Reference;
          // The child goes into the table under its own id and leaves only that id here, as a
          // MemberReference would. It needs no entry in references_, since the object already
          // exists.
          v.id = object(at, code, depth + 1);
          return v;
      }
    }
  }

  // Reads total values written as records (runs of nulls expand to their number).
  std::vector<Value> valueRecords(size_t total, int depth) {
    std::vector<Value> out;
    // Counts elements, not records: with a total of 5, a reference, a run of 3 nulls and a string
    // fill the array with three records.
    while (out.size() < total) {
      const size_t at = pos_;
      size_t nulls = 0;
      Value v = valueRecord(depth, &nulls);
      if (nulls == 0) {
        out.push_back(std::move(v));
        continue;
      }
      if (nulls > total - out.size()) {
        fail(at, "a run of " + std::to_string(nulls) + " nulls past the end of its array");
      }
      // New elements are default Values, whose kind is Null.
      out.resize(out.size() + nulls);
    }
    return out;
  }

  std::vector<Primitive> primitives(PrimitiveType t, size_t total) {
    // Dividing avoids the overflow that total times size could bring. Ten Int32 values with 39
    // bytes left are refused, as 39 / 4 is 9.
    if (total > remaining() / minimumSize(t)) {
      fail(pos_, "an array of " + std::to_string(total) + " values with " +
                     std::to_string(remaining()) + " bytes left");
    }
    std::vector<Primitive> out;
    out.reserve(total);
    for (size_t k = 0; k < total; ++k) {
      out.push_back(primitive(t));
    }
    return out;
  }

  int32_t object(size_t at, uint8_t code, int depth) {
    // Bounds the recursion, and so the stack. Top-level objects have depth 0, so a limit of 64
    // lets depths 0 to 64 pass.
    if (depth > limits_.maxDepth) {
      fail(at, "objects nested deeper than " + std::to_string(limits_.maxDepth));
    }
    switch (static_cast<RecordType>(code)) {
      case RecordType::ClassWithId:
        return classWithId(depth);
      case RecordType::SystemClassWithMembers:
        return classRecord(at, false, false, depth);
      case RecordType::ClassWithMembers:
        return classRecord(at, false, true, depth);
      case RecordType::SystemClassWithMembersAndTypes:
        return classRecord(at, true, false, depth);
      case RecordType::ClassWithMembersAndTypes:
        return classRecord(at, true, true, depth);
      case RecordType::BinaryObjectString: {
        const int32_t id = newObjectId();
        addObject(id, StringObject{text()});
        return id;
      }
      case RecordType::BinaryArray:
        return binaryArray(depth);
      case RecordType::ArraySinglePrimitive: {
        const int32_t id = newObjectId();
        const int32_t length = count("an array length");
        PrimitiveArray array;
        array.type = primitiveType(false);
        array.lengths = {length};
        spend(static_cast<size_t>(length), at);
        array.values = primitives(array.type, static_cast<size_t>(length));
        addObject(id, std::move(array));
        return id;
      }
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        const int32_t id = newObjectId();
        const int32_t length = count("an array length");
        spend(static_cast<size_t>(length), at);
        // Holds the id while the elements are read, so that an inline child with the same id is
        // refused. Inserting into a map leaves its iterators valid, so placed still works after
        // the children are in.
        const auto placed = message_.objects.emplace(id, ObjectArray{}).first;
        ObjectArray array;
        array.lengths = {length};
        array.values = valueRecords(static_cast<size_t>(length), depth);
        placed->second = std::move(array);
        return id;
      }
      default:
        fail(at, "record type " + std::to_string(code) + " is not an object");
    }
  }

  // Reads a record that spells out its own layout, keeps the layout for later ClassWithId records,
  // then reads the member values. The two flags say which optional parts the record code brings.
  int32_t classRecord(size_t at, bool withTypes, bool withLibrary, int depth) {
    ClassMetadata meta;
    const int32_t id = newObjectId();
    meta.name = text();
    const int32_t members = count("a member count");
    spend(static_cast<size_t>(members), at);
    // Each name takes at least its length byte, so more members than bytes left cannot be real.
    if (static_cast<size_t>(members) > remaining()) {
      fail(at, std::to_string(members) + " members with " + std::to_string(remaining()) +
                   " bytes left");
    }
    for (int32_t k = 0; k < members; ++k) {
      meta.memberNames.push_back(text());
    }
    if (withTypes) {
      // All the type codes come first and their extra data after them, hence two passes. The bytes
      // 00 07 08 08 describe an Int32 member and an Int32 array member.
      std::vector<BinaryType> kinds;
      for (int32_t k = 0; k < members; ++k) {
        kinds.push_back(binaryType());
      }
      std::vector<TypeInfo> types;
      for (BinaryType kind : kinds) {
        types.push_back(typeInfo(kind));
      }
      meta.memberTypes = std::move(types);
    }
    if (withLibrary) {
      const size_t libraryAt = pos_;
      meta.libraryId = i32();
      if (message_.libraries.count(*meta.libraryId) == 0) {
        fail(libraryAt, "library " + std::to_string(*meta.libraryId) + " is not declared");
      }
    }
    // Stored before the values are read, so a nested object can already reuse this layout. meta
    // has been moved from, hence the lookup; the reference holds while nested records add layouts,
    // because map nodes do not move.
    metadata_.emplace(id, std::move(meta));
    instance(id, metadata_.at(id), depth);
    return id;
  }

  // Reads an object that borrows names and types from an earlier class record, found by that
  // record's object id. The new object's own id does not become a layout id.
  int32_t classWithId(int depth) {
    const int32_t id = newObjectId();
    const size_t at = pos_;
    const int32_t metadataId = i32();
    auto it = metadata_.find(metadataId);
    if (it == metadata_.end()) {
      fail(at, "class layout " + std::to_string(metadataId) + " is not defined before");
    }
    // The names are not in this record, but the values still take room, so every reuse is charged
    // again.
    spend(it->second.memberNames.size(), at);
    instance(id, it->second, depth);
    return id;
  }

  // The member values of one class object. The object enters the table before its values are
  // read so that inline children cannot take its id.
  void instance(int32_t id, const ClassMetadata& meta, int depth) {
    // Every object gets its own copy of the names: bound what the copies may cost.
    size_t names = meta.name.size();
    for (const std::string& n : meta.memberNames) {
      names += n.size();
    }
    // A layout with 1,000 bytes of names used by 5,000 objects would copy 5,000,000 bytes, past
    // the default limit of 4,194,304.
    if (names > limits_.maxNameBytes - namesCopied_) {
      fail(pos_, "more than " + std::to_string(limits_.maxNameBytes) +
                     " bytes of class and member names in one message");
    }
    namesCopied_ += names;
    ClassObject object;
    object.name = meta.name;
    object.libraryId = meta.libraryId;
    object.memberNames = meta.memberNames;
    const auto placed = message_.objects.emplace(id, ClassObject{}).first;
    for (size_t k = 0; k < meta.memberNames.size(); ++k) {
      // An inline primitive has no record code or type byte, so the layout alone tells how many
      // bytes to take.
      if (meta.memberTypes && (*meta.memberTypes)[k].type == BinaryType::Primitive) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = primitive((*meta.memberTypes)[k].primitive);
        object.values.push_back(std::move(v));
      } else {
        object.values.push_back(valueRecord(depth));
      }
    }
    placed->second = std::move(object);
  }

  int32_t binaryArray(int depth) {
    const size_t at = pos_;
    const int32_t id = newObjectId();
    const size_t shapeAt = pos_;
    const uint8_t shape = u8();
    if (shape > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) {
      fail(shapeAt, "unknown array shape " + std::to_string(shape));
    }
    const int32_t rank = count("an array rank");
    if (rank < 1 || rank > 32) {
      fail(shapeAt, "an array of rank " + std::to_string(rank));
    }
    std::vector<int32_t> lengths;
    uint64_t total = 1;
    for (int32_t k = 0; k < rank; ++k) {
      lengths.push_back(count("an array length"));
      // Lengths 3 and 4 give 12 elements. Testing after each factor keeps the product small before
      // the next one: with the default limit it stays within 2^18 * 2^31, far below 64 bits. A
      // length of 0 makes the array empty.
      total *= static_cast<uint64_t>(lengths.back());
      if (total > limits_.maxValues) {
        fail(at, "an array of more than " + std::to_string(limits_.maxValues) + " values");
      }
    }
    const auto arrayShape = static_cast<BinaryArrayType>(shape);
    if (arrayShape == BinaryArrayType::SingleOffset ||
        arrayShape == BinaryArrayType::JaggedOffset ||
        arrayShape == BinaryArrayType::RectangularOffset) {
      for (int32_t k = 0; k < rank; ++k) {
        i32();  // lower bounds do not change what is stored
      }
    }
    const TypeInfo element = typeInfo(binaryType());
    spend(static_cast<size_t>(total), at);
    // Primitive elements are packed with no record codes and cannot contain objects, so the id can
    // wait until the array is complete.
    if (element.type == BinaryType::Primitive) {
      PrimitiveArray array;
      array.type = element.primitive;
      array.lengths = std::move(lengths);
      array.values = primitives(element.primitive, static_cast<size_t>(total));
      addObject(id, std::move(array));
    } else {
      const auto placed = message_.objects.emplace(id, ObjectArray{}).first;
      ObjectArray array;
      array.lengths = std::move(lengths);
      array.values = valueRecords(static_cast<size_t>(total), depth);
      placed->second = std::move(array);
    }
    return id;
  }

  std::string_view data_;
  ReadLimits limits_;
  size_t pos_ = 0;
  size_t spent_ = 0;
  size_t namesCopied_ = 0;
  Message message_;
  // Keyed by the object id of the class record that spelled the layout out.
  std::map<int32_t, ClassMetadata> metadata_;
  // The id wanted and the offset of the record that asks for it.
  std::vector<std::pair<int32_t, size_t>> references_;
};

}  // namespace

// The pointer leads into objects, so it must not outlive the message or the entry.
const Object* Message::find(int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

// Only a ReadFault becomes an error text; another exception, such as a failed allocation, reaches
// the caller. On success error keeps its old content.
std::optional<Message> readMessage(std::string_view bytes, std::string& error,
                                   const ReadLimits& limits) {
  try {
    Parser parser(bytes, limits);
    return parser.run();
  } catch (const ReadFault& fault) {
    error = fault.what();
    return std::nullopt;
  }
}

}  // namespace nrbf
