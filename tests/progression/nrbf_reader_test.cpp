/*
 * Feeds hand-built and writer-made messages to nrbf::readMessage() and checks the object table it
 * returns or the reason it refuses. Objects are kept by id: a class or array holds references,
 * which the tests resolve with find(), while numbers are stored in the value itself. Good input
 * comes first, then damaged input, then the limits on values, depth and bytes.
 */
#include "progression/nrbf_reader.h"

#include <gtest/gtest.h>

#include "progression/nrbf_bytes.h"
#include "progression/nrbf_writer.h"

namespace {

using nrbf::Value;

// A root class "Box" with one untyped member "v" whose value record follows.
NrbfBytes boxWith(const std::string& valueRecords) {
  // The message is returned without its end record, so a test can append one or leave the data
  // open. The member has no declared type, so its value has to be a complete record.
  NrbfBytes b;
  b.header(1).library(2);
  b.u8(3).i32(1).str("Box").i32(1).str("v").i32(2).raw(valueRecords);
  return b;
}

TEST(NrbfReader, ReadsObjectsOfEveryKindIntoTheTable) {
  NrbfBytes b;
  b.header(1).library(2);
  // Box { s: string, a: object[] (with runs of nulls), p: primitives of several types }
  b.u8(5).i32(1).str("Box").i32(3).str("s").str("a").str("p");
  // One type byte per member, then the library id. None of the three types needs further detail,
  // which is why no element-type bytes stand between them.
  b.u8(1).u8(5).u8(2).i32(2);
  // The é takes two bytes in UTF-8, so the length prefix is 6 for five letters.
  b.u8(6).i32(10).str("h\xc3\xa9llo");  // s inline
  // Object 11 is defined after the class record, so this reference can only be resolved once more
  // data has been read.
  b.ref(11);
  b.u8(8).u8(6).raw(std::string("\x00\x00\x00\x00\x00\x00\xf8\x3f", 8));  // p = 1.5 (Double)
  b.u8(16).i32(11).i32(6);  // object[6]: "x", null x3, ref 10, null
  // One string, a run of three nulls, a reference back to object 10 and one null fill the six
  // places: 1 + 3 + 1 + 1.
  b.u8(6).i32(12).str("x").u8(13).u8(3).ref(10).null();
  b.end();

  std::string error;
  const auto m = nrbf::readMessage(b.bytes(), error);
  ASSERT_TRUE(m) << error;
  // The reported size is the number of bytes up to and including the end record.
  EXPECT_EQ(m->size, b.bytes().size());
  const auto& box = std::get<nrbf::ClassObject>(*m->root());
  EXPECT_EQ(box.name, "Box");
  EXPECT_EQ(box.libraryId, 2);
  ASSERT_EQ(box.values.size(), 3u);
  // The string was written inline, yet the member holds its id and the text is looked up in the
  // table.
  EXPECT_EQ(std::get<nrbf::StringObject>(*m->find(box.values[0].id)).text, "h\xc3\xa9llo");
  EXPECT_EQ(box.values[2].primitive.type, nrbf::PrimitiveType::Double);
  EXPECT_EQ(box.values[2].primitive.d, 1.5);
  const auto& array = std::get<nrbf::ObjectArray>(*m->find(11));
  ASSERT_EQ(array.values.size(), 6u);
  const Value::Kind kinds[] = {Value::Kind::Reference, Value::Kind::Null,      Value::Kind::Null,
                               Value::Kind::Null,      Value::Kind::Reference, Value::Kind::Null};
  // The run of nulls is expanded into separate entries, so positions in the array match the
  // declared length.
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(array.values[k].kind, kinds[k]) << k;
  }
  EXPECT_EQ(array.values[4].id, 10);
}

TEST(NrbfReader, ReadsEachPrimitiveTypeWithItsSize) {
  // The expected content of a primitive, split by field: signed numbers and Booleans in i,
  // unsigned ones in u, floating-point ones in d, characters and decimals in text. Fields a type
  // does not use must stay zero or empty.
  struct Case {
    uint8_t type;
    std::string bytes;
    int64_t i;
    uint64_t u;
    double d;
    std::string text;
  };
  // Numbers are little-endian, so the bytes 34 12 read as 0x1234 and fe ff as -2. The length byte
  // before "2.5" is a separate literal, because a hex escape would take the 2 as another digit.
  const Case cases[] = {
      {1, std::string("\x01", 1), 1, 0, 0, ""},
      {2, "\xfe", 0, 254, 0, ""},
      {3, "\xc3\xb1", 0, 0, 0, "\xc3\xb1"},
      {5,
       "\x03"
       "2.5",
       0, 0, 0, "2.5"},
      {7, "\xfe\xff", -2, 0, 0, ""},
      {9, std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8), -1, 0, 0, ""},
      {10, "\x80", -128, 0, 0, ""},
      {11, std::string("\x00\x00\xc0\x3f", 4), 0, 0, 1.5, ""},
      {14, std::string("\x34\x12", 2), 0, 0x1234, 0, ""},
      {15, std::string("\xff\xff\xff\xff", 4), 0, 0xffffffffu, 0, ""},
      {16, std::string("\x01\x00\x00\x00\x00\x00\x00\x80", 8), 0, 0x8000000000000001ull, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The result is copied into a string at once, since the builder is a temporary that ends with
    // this statement.
    const std::string bytes = boxWith(NrbfBytes().u8(8).u8(c.type).raw(c.bytes)).end();
    std::string error;
    const auto m = nrbf::readMessage(bytes, error);
    ASSERT_TRUE(m) << error;
    const nrbf::Primitive& p = std::get<nrbf::ClassObject>(*m->root()).values[0].primitive;
    EXPECT_EQ(static_cast<int>(p.type), c.type);
    EXPECT_EQ(p.i, c.i);
    EXPECT_EQ(p.u, c.u);
    EXPECT_EQ(p.d, c.d);
    EXPECT_EQ(p.text, c.text);
  }
}

// Connects the game's writer with the reader, so that both agree on the layout. The values are
// written in member order, and object 3 is written after the class that refers to it.
TEST(NrbfReader, WriterOutputReadsBack) {
  nrbf::Writer w;
  w.streamHeader(1);
  w.binaryLibrary(2, "L");
  w.classWithMembersAndTypes(1, "C",
                             {{"n", nrbf::BinaryType::Primitive, nrbf::PrimitiveType::Int32},
                              {"t", nrbf::BinaryType::PrimitiveArray, nrbf::PrimitiveType::Int32},
                              {"o", nrbf::BinaryType::Object, nrbf::PrimitiveType::Int32}},
                             2);
  w.int32Value(-7);
  w.memberReference(3);
  w.objectNull();
  w.arraySingleInt32(3, {5, 6});
  w.messageEnd();
  std::string error;
  const auto m = nrbf::readMessage(w.bytes(), error);
  ASSERT_TRUE(m) << error;
  const auto& c = std::get<nrbf::ClassObject>(*m->root());
  EXPECT_EQ(c.memberNames, (std::vector<std::string>{"n", "t", "o"}));
  EXPECT_EQ(c.values[0].primitive.i, -7);
  EXPECT_EQ(c.values[2].kind, Value::Kind::Null);
  const auto& t = std::get<nrbf::PrimitiveArray>(*m->find(c.values[1].id));
  ASSERT_EQ(t.values.size(), 2u);
  EXPECT_EQ(t.values[1].i, 6);
}

// Each length byte carries seven bits, lowest first, and its top bit says that more follow. A
// length of 300 is the first byte 44 + 128 = 0xAC and then 300 >> 7 = 2.
TEST(NrbfReader, LongStringLengthsUseSeveralLengthBytes) {
  const std::string name(300, 'n');
  nrbf::Writer w;
  w.streamHeader(1);
  w.binaryLibrary(2, name);
  w.classWithMembersAndTypes(1, name, {}, 2);
  w.messageEnd();
  // Offset 22 is the 17-byte header, the library's record byte and its 4-byte id.
  EXPECT_EQ(static_cast<uint8_t>(w.bytes()[22]), 0xAC);  // 300 = 0b10'0101100
  EXPECT_EQ(static_cast<uint8_t>(w.bytes()[23]), 0x02);
  std::string error;
  const auto m = nrbf::readMessage(w.bytes(), error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->libraries.at(2), name);
  EXPECT_EQ(std::get<nrbf::ClassObject>(*m->root()).name, name);
}

// Damaged and hostile messages: refused with the reason, whatever they claim.
TEST(NrbfReader, RefusesDamagedMessagesWithAReason) {
  // The reason is a fragment that must appear in the error, so the test shows that the intended
  // check refused the message and not an earlier one.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Four bytes with seven set bits each give 28 bits, and the last byte adds three more, 31 in
  // total.
  const std::string bigLength("\xff\xff\xff\xff\x07", 5);  // 2^31 - 1
  NrbfBytes deep;
  deep.header(1);
  for (int k = 0; k < 200; ++k) {
    // Each array opens inside the one before and is never filled; the depth limit has to stop the
    // reader before it reaches the missing contents.
    deep.u8(16).i32(k + 1).i32(1);  // object[1] holding the next one inline
  }
  // Several entries claim sizes far beyond their few bytes of data. A huge count must be refused
  // by the limit, and a moderate one such as 1000 by comparing it with the bytes left, before the
  // elements are read. For the array with two huge dimensions the product would not fit in 32
  // bits.
  const std::vector<Case> cases{
      {"empty", "", "wanted"},
      {"no header", NrbfBytes().u8(12).i32(2).str("L").end(), "no stream header"},
      {"version 2.0", NrbfBytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end(), "version 2.0"},
      {"no MessageEnd", NrbfBytes().header(1).int32Array(1, {1}), "the data ends"},
      {"unknown record type", NrbfBytes().header(1).u8(0x63).end(), "record type 99"},
      {"record type 18", NrbfBytes().header(1).u8(18).end(), "record type 18"},
      {"header again", NrbfBytes().header(1).header(1).end(), "record type 0"},
      {"a reference at the top", NrbfBytes().header(1).ref(1).end(), "record type 9"},
      {"a method call", NrbfBytes().header(1).u8(21).i32(0).end(), "remote method"},
      {"unknown record as a value", boxWith(NrbfBytes().u8(0x20)).end(), "record type 32"},
      {"MessageEnd as a value", boxWith(NrbfBytes().end()), "record type 11"},
      {"a run of nulls outside an array", boxWith(NrbfBytes().u8(13).u8(1)).end(),
       "outside an array"},
      {"unknown primitive type", boxWith(NrbfBytes().u8(8).u8(4).i32(0)).end(),
       "unknown primitive type 4"},
      {"primitive type 19", boxWith(NrbfBytes().u8(8).u8(19)).end(), "primitive type 19"},
      {"a Boolean of 2", boxWith(NrbfBytes().u8(8).u8(1).u8(2)).end(), "Boolean of 2"},
      {"a bad Char", boxWith(NrbfBytes().u8(8).u8(3).u8(0x80)).end(), "Char"},
      {"unknown member type",
       NrbfBytes().header(1).library(2).u8(5).i32(1).str("C").i32(1).str("m").u8(8).end(),
       "unknown member type 8"},
      {"array of 2^31 - 1 integers",
       NrbfBytes().header(1).u8(15).i32(1).i32(0x7fffffff).u8(8).i32(1).end(),
       "more than 262144 values"},
      {"array longer than the data",
       NrbfBytes().header(1).u8(15).i32(1).i32(1000).u8(8).i32(1).end(), "bytes left"},
      {"negative array length", NrbfBytes().header(1).u8(15).i32(1).i32(-1).u8(8).end(),
       "negative"},
      {"object array of 2^31 - 1",
       NrbfBytes().header(1).u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7fffffff).end(),
       "more than"},
      {"a run of no nulls", NrbfBytes().header(1).u8(16).i32(1).i32(2).u8(13).u8(0).end(),
       "no nulls"},
      {"a run of nulls past its array",
       NrbfBytes().header(1).u8(16).i32(1).i32(2).u8(14).i32(3).end(), "past the end"},
      {"string length 2^31 - 1", NrbfBytes().header(1).u8(6).i32(1).raw(bigLength).end(),
       "bytes with"},
      {"string length of six bytes",
       NrbfBytes().header(1).u8(6).i32(1).raw("\x80\x80\x80\x80\x80\x01").end(), "beyond 2^31"},
      {"member count 2^31 - 1",
       NrbfBytes().header(1).library(2).u8(3).i32(1).str("C").i32(0x7fffffff).end(), "more than"},
      {"member count beyond the data",
       NrbfBytes().header(1).library(2).u8(3).i32(1).str("C").i32(1000).end(), "members with"},
      {"binary array of 2^31 x 2^31",
       NrbfBytes().header(1).u8(7).i32(1).u8(2).i32(2).i32(0x7fffffff).i32(0x7fffffff).end(),
       "more than"},
      {"binary array of rank 0", NrbfBytes().header(1).u8(7).i32(1).u8(0).i32(0).end(), "rank 0"},
      {"unknown array shape", NrbfBytes().header(1).u8(7).i32(1).u8(6).i32(1).end(),
       "array shape 6"},
      {"undeclared library", NrbfBytes().header(1).u8(3).i32(1).str("C").i32(0).i32(9).end(),
       "library 9"},
      {"library twice", NrbfBytes().header(1).library(2).library(2).end(), "declared twice"},
      {"object id twice", NrbfBytes().header(1).int32Array(1, {1}).int32Array(1, {2}).end(),
       "defined twice"},
      {"inline child reuses its parent's id",
       NrbfBytes().header(1).u8(16).i32(1).i32(1).int32Array(1, {1}).end(), "defined twice"},
      {"dangling reference", boxWith(NrbfBytes().ref(40)).end(), "object 40"},
      {"missing root", NrbfBytes().header(5).int32Array(1, {1}).end(), "root object 5"},
      {"unknown class layout", NrbfBytes().header(1).u8(1).i32(1).i32(3).end(), "layout 3"},
      {"nested 200 deep", deep.end(), "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(nrbf::readMessage(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Searching from position 0 only makes this a test of the beginning: the error must start with
    // the byte position.
    EXPECT_EQ(error.rfind("byte ", 0), 0u) << error;
  }
}

// Each limit holds against a message that would pass the limits below it.
TEST(NrbfReader, LimitsBoundWhatAMessageMayCost) {
  // A layout with a long member name, then objects that reuse it by id.
  NrbfBytes reuse;
  // The message is only 344 bytes long, but its 21 objects each carry the 100-letter member name,
  // at least 2100 bytes of names. A limit of 1500 therefore has to count the copies and not the
  // input.
  reuse.header(1).library(2);
  reuse.u8(3).i32(1).str("C").i32(1).str(std::string(100, 'm')).i32(2).null();
  for (int k = 0; k < 20; ++k) {
    reuse.u8(1).i32(10 + k).i32(1).null();
  }
  reuse.end();
  NrbfBytes nested;
  nested.header(1);
  // Five arrays, one inside the other, with a null in the innermost, so the message is complete
  // and only its depth can be objected to.
  for (int k = 0; k < 5; ++k) {
    nested.u8(16).i32(k + 1).i32(1);
  }
  nested.null().end();
  const std::string ints = NrbfBytes().header(1).int32Array(1, {1, 2, 3, 4, 5, 6}).end();
  struct Case {
    const char* name;
    std::string bytes;
    // The fields are, in order, the number of values, the nesting depth and the bytes.
    nrbf::ReadLimits tight;
    const char* reason;
  };
  // Each row tightens one limit and leaves the other two wide, so the refusal can come only from
  // the limit under test: six integers against 5 values, or five levels against a depth of 3.
  const Case cases[] = {
      {"values", ints, {5, 64, 1 << 22}, "more than 5 values"},
      {"depth", nested, {1 << 18, 3, 1 << 22}, "nested deeper than 3"},
      {"names copied per object", reuse, {1 << 18, 64, 1500}, "more than 1500 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Accepting the same bytes first proves that the message is valid, so the refusal below is due
    // to the limit alone.
    EXPECT_TRUE(nrbf::readMessage(c.bytes, error)) << error;  // the default limits take it
    EXPECT_FALSE(nrbf::readMessage(c.bytes, error, c.tight));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
