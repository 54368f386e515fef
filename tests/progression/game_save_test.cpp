/*
 * Checks the save record's binary form from both sides: the exact bytes serialize() writes, and
 * what deserialize() accepts or refuses. Messages the game's writer would not produce are
 * assembled record by record with NrbfBytes, mostly through gameSaveClass(), which writes the
 * class layout and leaves the values to the caller. The record holds a balance and two optional
 * tables; a missing table and an empty one are different values. Refusals must return nothing and
 * give a reason in the error string.
 */
#include "progression/game_save.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "progression/nrbf_bytes.h"

namespace {

const std::vector<int32_t> kShips{1, 0, 0, 0};
const std::vector<int32_t> kLevels{1, 0, 0, 0, 0};

// The class record of a GameSave, members typed, in the given order; values follow.
NrbfBytes& gameSaveClass(NrbfBytes& b, int32_t id, int32_t library,
                         const std::vector<std::string>& order) {
  // The layout is grouped by kind, not by member: all names, then one type byte per member, then
  // one element-type byte per member, then the library id.
  b.u8(5).i32(id).str("GameSave").i32(static_cast<int32_t>(order.size()));
  for (const auto& name : order) {
    b.str(name);
  }
  for (const auto& name : order) {
    // The balance is a plain number stored in place, and any other name is declared as an array of
    // numbers, which includes the unknown member used in a refusal test.
    b.u8(name == "overallCubesQ" ? 0 : 7);
  }
  for (size_t k = 0; k < order.size(); ++k) {
    b.u8(8);
  }
  // Returns the builder so the caller can append the values, which must follow in the same order
  // as the names.
  return b.i32(library);
}

const std::vector<std::string> kOrder{"overallCubesQ", "unlocked", "unlockedLevels"};

// Pins the file byte for byte, so a change in ids, record order or type bytes fails here even if
// the game could still read its own output.
TEST(GameSave, DefaultFileIsTheExactRecordSequence) {
  const std::string file = GameSave(0, kShips, kLevels).serialize();

  // The length is passed explicitly because the literal contains zero bytes, at which a plain
  // conversion would stop. It is one record byte plus four 32-bit numbers, 17 in total.
  const std::string header("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00",
                           17);
  const std::string library = NrbfBytes().library(2, GameSave::kLibraryName);
  NrbfBytes cls;
  cls.u8(0x05).i32(1).str("GameSave").i32(3);
  cls.str("overallCubesQ").str("unlocked").str("unlockedLevels");
  cls.u8(0).u8(7).u8(7).u8(8).u8(8).u8(8).i32(2);
  // The balance sits inside the class record, while the two tables are references to objects 3 and
  // 4 that follow it.
  cls.i32(0).u8(0x09).i32(3).u8(0x09).i32(4);
  // The 26 bytes are the record byte, id, length and element type (1 + 4 + 4 + 1 = 10) and four
  // 4-byte values. The level array has five values, hence 30.
  const std::string ships(
      "\x0f\x03\x00\x00\x00\x04\x00\x00\x00\x08"
      "\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
      26);
  const std::string levels(
      "\x0f\x04\x00\x00\x00\x05\x00\x00\x00\x08"
      "\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
      30);
  const std::string end("\x0b", 1);

  struct Part {
    const char* name;
    std::string bytes;
  };
  // Walks the file part by part so that a failure names the record it lies in.
  size_t at = 0;
  for (const Part& part :
       {Part{"header", header}, Part{"library", library}, Part{"class record", cls.bytes()},
        Part{"vehicle array", ships}, Part{"level array", levels}, Part{"end", end}}) {
    SCOPED_TRACE(part.name);
    // Stops before substr() could throw on a file that is too short.
    ASSERT_LE(at + part.bytes.size(), file.size());
    EXPECT_EQ(file.substr(at, part.bytes.size()), part.bytes);
    at += part.bytes.size();
  }
  // Nothing may follow the end record.
  EXPECT_EQ(at, file.size());
}

// Both files are compared byte by byte: the four balance bytes must match each value, and the rest
// must be identical. The cases include negative and extreme values.
TEST(GameSave, ABalanceChangeAltersExactlyTheFourBalanceBytes) {
  struct Case {
    int32_t before, after;
  };
  for (const Case c : {Case{5000, 0}, Case{0, 1'000'000'000}, Case{-1, 1},
                       Case{std::numeric_limits<int32_t>::max(), 7}}) {
    SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
    const std::string a = GameSave(c.before, kShips, kLevels).serialize();
    const std::string b = GameSave(c.after, kShips, kLevels).serialize();
    ASSERT_EQ(a.size(), b.size());
    // The balance is the first value after the class record's library id.
    const size_t balanceAt = a.find("unlockedLevels") + 14 + 6 + 4;
    // The offset skips the 14 letters of the last member name, 3 + 3 type bytes and the 4-byte
    // library id.
    for (size_t k = 0; k < a.size(); ++k) {
      if (k >= balanceAt && k < balanceAt + 4) {
        // Gives the little-endian byte that belongs at offset k: 5000 is 0x1388, so the bytes are
        // 88 13 00 00. The cast to unsigned makes the shift of a negative balance well defined.
        const auto byte = [&](int32_t v) {
          return static_cast<char>(static_cast<uint32_t>(v) >> (8 * (k - balanceAt)));
        };
        EXPECT_EQ(a[k], byte(c.before)) << "byte " << k;
        EXPECT_EQ(b[k], byte(c.after)) << "byte " << k;
      } else {
        EXPECT_EQ(a[k], b[k]) << "byte " << k;
      }
    }
  }
}

TEST(GameSave, RoundTripsKeepEveryValue) {
  // Includes an empty table next to absent ones, the smallest balance and a table of 200 entries,
  // so neither the usual lengths nor a positive balance may be assumed.
  const std::vector<GameSave> saves{
      GameSave(0, kShips, kLevels),
      GameSave(1'000'000'000, std::vector<int32_t>{1, 1, 1, 1},
               std::vector<int32_t>{1, 1, 0, 1, 0}),
      GameSave(-5, std::vector<int32_t>{}, std::vector<int32_t>{1}),
      GameSave(std::numeric_limits<int32_t>::min(), std::vector<int32_t>(200, 1), std::nullopt),
      GameSave(3, std::nullopt, kLevels),
      GameSave(9, std::nullopt, std::nullopt),
  };
  for (const GameSave& save : saves) {
    std::string error;
    const auto back = GameSave::deserialize(save.serialize(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->overallCubesQ, save.overallCubesQ);
    // Compares optionals, so an absent table that came back as an empty one would fail.
    EXPECT_EQ(back->unlocked, save.unlocked);
    EXPECT_EQ(back->unlockedLevels, save.unlockedLevels);
  }
}

// Valid messages another writer could produce for the same record.
TEST(GameSave, AcceptsEveryValidFormOfTheRecord) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t cubes;
    UnlockTable ships, levels;
  };
  std::vector<Case> cases;
  {
    NrbfBytes b;
    b.header(7).library(5, "Other, Version=2.0");
    // Object ids are free choices of the writer. The tables are found through references 100 and
    // 200, although object 200 comes first in the data.
    gameSaveClass(b, 7, 5, kOrder).i32(12).ref(100).ref(200);
    b.int32Array(200, {1, 1, 0, 0, 0}).int32Array(100, {1, 0, 1, 0}).end();
    cases.push_back(
        {"other ids, arrays in another order", b, 12, {{1, 0, 1, 0}}, {{1, 1, 0, 0, 0}}});
  }
  {
    NrbfBytes b;
    b.header(1).library(2);
    // The values follow this record's own member order: levels by reference, then the balance,
    // then the ships. Reading by fixed position would take the reference for the balance.
    gameSaveClass(b, 1, 2, {"unlockedLevels", "overallCubesQ", "unlocked"}).ref(4).i32(33).ref(3);
    b.int32Array(3, {1, 0, 0, 0}).int32Array(4, {1, 0, 0, 0, 0}).end();
    cases.push_back({"members in another order", b, 33, kShips, kLevels});
  }
  {
    NrbfBytes b;
    b.header(1).library(2);
    gameSaveClass(b, 1, 2, kOrder).i32(8).null().null().end();
    cases.push_back({"null records for both tables", b, 8, std::nullopt, std::nullopt});
  }
  {
    NrbfBytes b;
    b.header(1).library(2);
    gameSaveClass(b, 1, 2, kOrder)
        .i32(8)
        .int32Array(3, {1, 1})
        .int32Array(4, {1, 0, 0, 0, 0, 0, 0});
    // Reading has to stop at the end record; the text after it is not part of the message.
    b.end().raw("stale bytes of an older, longer file");
    cases.push_back({"inline arrays of other lengths, stale bytes after the end",
                     b,
                     8,
                     {{1, 1}},
                     {{1, 0, 0, 0, 0, 0, 0}}});
  }
  {
    NrbfBytes b;
    // The referenced array is already known when the root arrives, so this reference points
    // backwards.
    b.header(1).int32Array(3, {1, 0, 0, 1}).library(2);
    gameSaveClass(b, 1, 2, kOrder).i32(4).ref(3).null().end();
    cases.push_back({"an array before the root", b, 4, {{1, 0, 0, 1}}, std::nullopt});
  }
  {
    // Untyped members: every value is a record, the balance a boxed Int32; the level table
    // as a one-dimensional BinaryArray.
    NrbfBytes b;
    b.header(1).library(2);
    b.u8(3)
        .i32(1)
        .str("GameSave")
        .i32(3)
        .str("overallCubesQ")
        .str("unlocked")
        .str("unlockedLevels");
    // Without declared types the balance needs its own record: a record byte, the number type,
    // then 77. The first number here is the library id.
    b.i32(2).u8(8).u8(8).i32(77).ref(3).ref(4);
    b.int32Array(3, {1, 0, 0, 0});
    // After the record byte and id 4 come the shape, the rank 1, the length 5, the element type,
    // and the values 1, 1, 0, 0, 1.
    b.u8(7).i32(4).u8(0).i32(1).i32(5).u8(0).u8(8).i32(1).i32(1).i32(0).i32(0).i32(1);
    b.end();
    cases.push_back({"untyped class record, BinaryArray", b, 77, kShips, {{1, 1, 0, 0, 1}}});
  }
  {
    // The root reuses the layout of an earlier GameSave through ClassWithId.
    NrbfBytes b;
    b.header(10).library(2);
    gameSaveClass(b, 1, 2, kOrder).i32(1).null().null();
    // Object 10 names object 1 as the source of its layout, so the types are known and 55 follows
    // without a box. The header makes object 10 the root, so the balance is 55 and not the 1 of
    // the first object.
    b.u8(1).i32(10).i32(1).i32(55).ref(3).null();
    b.int32Array(3, {1, 1, 1, 1}).end();
    cases.push_back({"root through ClassWithId", b, 55, {{1, 1, 1, 1}}, std::nullopt});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto save = GameSave::deserialize(c.bytes, error);
    ASSERT_TRUE(save) << error;
    EXPECT_EQ(save->overallCubesQ, c.cubes);
    EXPECT_EQ(save->unlocked, c.ships);
    EXPECT_EQ(save->unlockedLevels, c.levels);
  }
}

// Well-formed messages that do not hold our record.
TEST(GameSave, RefusesMessagesThatAreNotAGameSave) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  // Builds a message whose member list is wrong while the rest is right. The caller supplies one
  // value per listed member, so that the member list is the reason for the refusal and not a
  // framing error.
  auto withOrder = [](const std::vector<std::string>& order, const std::string& values) {
    NrbfBytes b;
    b.header(1).library(2);
    gameSaveClass(b, 1, 2, order).raw(values);
    return b.end().bytes();
  };
  const std::string cubesAndNulls = NrbfBytes().i32(1).null().null();
  {
    NrbfBytes b;
    b.header(1).library(2);
    // The member is one a GameSave has, with a valid type and value; the class name is what must
    // be rejected.
    b.u8(5).i32(1).str("PlayerData").i32(1).str("overallCubesQ").u8(0).u8(8).i32(2).i32(5).end();
    cases.push_back({"another class", b, "not a GameSave"});
  }
  cases.push_back({"a string as root", NrbfBytes().header(1).u8(6).i32(1).str("GameSave").end(),
                   "not a class record"});
  cases.push_back(
      {"an array as root", NrbfBytes().header(1).int32Array(1, {1, 0}).end(), "not a class"});
  cases.push_back({"a missing member",
                   withOrder({"overallCubesQ", "unlocked"}, NrbfBytes().i32(1).null()),
                   "lacks its member \"unlockedLevels\""});
  cases.push_back({"an unknown member",
                   withOrder({"overallCubesQ", "unlocked", "unlockedLevels", "extra"},
                             NrbfBytes().i32(1).null().null().null()),
                   "unknown member \"extra\""});
  cases.push_back({"a member twice",
                   withOrder({"overallCubesQ", "unlocked", "unlocked"}, cubesAndNulls),
                   "a second member \"unlocked\""});
  {
    NrbfBytes b;
    b.header(1).library(2);
    b.u8(5)
        .i32(1)
        .str("GameSave")
        .i32(3)
        .str("overallCubesQ")
        .str("unlocked")
        .str("unlockedLevels");
    // The balance is declared with number type 9, which takes eight bytes; the two 32-bit writes
    // below form the single value 1.
    b.u8(0).u8(7).u8(7).u8(9).u8(8).u8(8).i32(2);
    b.i32(1).i32(0).null().null().end();
    cases.push_back({"a 64-bit balance", b, "overallCubesQ is not a 32-bit integer"});
  }
  {
    NrbfBytes b;
    b.header(1).library(2);
    gameSaveClass(b, 1, 2, kOrder).i32(1).ref(3).null();
    // Four one-byte elements. The explicit length keeps the zero bytes of the literal.
    b.u8(15).i32(3).i32(4).u8(2).raw(std::string("\x01\x00\x00\x00", 4)).end();
    cases.push_back({"a byte table", b, "unlocked is not an array of 32-bit integers"});
  }
  {
    NrbfBytes b;
    b.header(1).library(2);
    gameSaveClass(b, 1, 2, kOrder).i32(1).null().ref(3);
    // The member is declared as a number array, but the reference leads to a string, so the check
    // has to look at the object that was found.
    b.u8(6).i32(3).str("1,0,0,0,0").end();
    cases.push_back({"a string table", b, "unlockedLevels is not an array of 32-bit integers"});
  }
  {
    NrbfBytes b;
    b.header(1).library(2);
    gameSaveClass(b, 1, 2, kOrder).i32(1).ref(3).null();
    // Two by two gives four numbers, as many as a ship table has, so only the rank tells it apart.
    b.u8(7).i32(3).u8(2).i32(2).i32(2).i32(2).u8(0).u8(8).i32(1).i32(0).i32(0).i32(0).end();
    cases.push_back({"a two-dimensional table", b, "unlocked is not an array"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(GameSave::deserialize(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Cuts each message at every length from empty to one byte short. Even the last cut must fail,
// because it removes the end record. The second message covers boxed values and a forward
// reference.
TEST(GameSave, RefusesEveryTruncationOfValidMessages) {
  NrbfBytes untyped;
  untyped.header(1).library(2);
  untyped.u8(3)
      .i32(1)
      .str("GameSave")
      .i32(3)
      .str("overallCubesQ")
      .str("unlocked")
      .str("unlockedLevels");
  untyped.i32(2).u8(8).u8(8).i32(77).ref(3).null().int32Array(3, {1, 0, 0, 0}).end();
  for (const std::string& whole : {GameSave(5000, kShips, kLevels).serialize(), untyped.bytes()}) {
    for (size_t n = 0; n < whole.size(); ++n) {
      std::string error;
      EXPECT_FALSE(GameSave::deserialize(whole.substr(0, n), error)) << "cut at " << n;
      EXPECT_FALSE(error.empty()) << "cut at " << n;
    }
  }
}

}  // namespace
