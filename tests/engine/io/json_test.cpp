/*
 * Takes JSON through reading and writing: text is parsed into a document, typed fields are read
 * out of it, and values are written back as text. Parser and field reader report failure through
 * an error string handed in by the caller, so the tests compare messages as well as results. The
 * writer is tried both on a string and on a sink that can refuse further text.
 */
#include "engine/io/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/json_fields.h"
#include "engine/io/json_writer.h"

namespace {

using engine::io::Json;
using engine::io::JsonFields;
using engine::io::parseJson;

TEST(Json, ParsesDocumentsKeepingIntegersApartAndKeyOrder) {
  std::string error;
  // The text opens with a UTF-8 byte order mark, which the parser has to skip. The exponent makes
  // -3e2 a float although its value is whole.
  auto v = parseJson("\xEF\xBB\xBF{\"b\": [1, 2.5, -3e2, true, null, \"x\\u00e9\\n\"], \"a\": {}}",
                     error);
  ASSERT_TRUE(v) << error;
  const Json& b = (*v)["b"];
  EXPECT_TRUE(b[0].is_number_integer());
  EXPECT_TRUE(b[1].is_number_float());
  EXPECT_TRUE(b[2].is_number_float());
  EXPECT_EQ(b[2].get<double>(), -300.0);
  EXPECT_EQ(b[5].get<std::string>(), "x\xc3\xa9\n");
  EXPECT_EQ(v->begin().key(), "b");  // file order, not sorted
}

TEST(Json, RefusalsSayWhereAndWhat) {
  // Columns count from 1 and point at the offending character: in the first text the brace after
  // the trailing comma is the ninth. Input that stops early is reported one past its end, so the
  // five characters of "[1, 2" give column 6.
  const std::pair<std::string, const char*> bad[] = {
      {"{\"a\": 1,}", "line 1, column 9"},
      {"{}\n x", "line 2, column 2"},
      {"[1, 2", "line 1, column 6"},
      {"\"open", "line 1"},
      {"", "line 1, column 1"},
      {"1e999", "out of range"},
      {"{\"a\": 1, \"a\": 2}", "duplicate key \"a\""},
      {"{\"s\": \"\xff\"}", "line 1"},  // not UTF-8
      {std::string(100000, '['), "nested deeper than 200"},
  };
  for (const auto& [text, want] : bad) {
    std::string error;
    EXPECT_FALSE(parseJson(text, error)) << text.substr(0, 40);
    EXPECT_NE(error.find(want), std::string::npos) << text.substr(0, 40) << " -> " << error;
  }
  std::string error;
  // 199 nested arrays stay within the depth limit, so the refusal above is about depth and not
  // about nesting as such.
  EXPECT_TRUE(parseJson(std::string(199, '[') + std::string(199, ']'), error)) << error;
}

TEST(Json, DumpReplacesBytesThatAreNotUtf8AndWritesNonFiniteAsNull) {
  // A lone E9 byte starts a UTF-8 sequence that never continues, so U+FFFD takes its place. JSON
  // has no NaN, hence null.
  Json doc = {{"name", std::string("caf\xe9")}, {"x", std::nan("")}};
  EXPECT_EQ(engine::io::dumpJson(doc), "{\"name\":\"caf\xEF\xBF\xBD\",\"x\":null}");
}

TEST(Json, NumbersUseNineDigitsForFloatsAndSeventeenForDoubles) {
  EXPECT_EQ(engine::io::formatFloat(0.1f), "0.100000001");
  EXPECT_EQ(engine::io::formatFloat(2.0f), "2");
  EXPECT_EQ(engine::io::formatFloat(-1.5e-7f), "-1.50000005e-07");
  EXPECT_EQ(engine::io::formatDouble(0.1), "0.10000000000000001");
}

struct FieldCase {
  const char* doc;
  const char* want;  // expected message; empty: accepted
};

TEST(JsonFields, TypedReadsNameTheFieldPath) {
  // The numbers too big for an int must be range-checked before they are narrowed, because the
  // message quotes them as written. 1e300 is a valid double but exceeds what the float r can hold.
  const FieldCase cases[] = {
      {R"({"r": 2.5, "n": 3, "b": true, "s": "x"})", ""},
      {R"({"n": 3.0})", ""},  // a whole double is a whole number
      {R"({"r": "2"})", "t.r: must be a number, not a string"},
      {R"({"r": 1e300})", "t.r: number out of range"},
      {R"({"n": 2.5})", "t.n: must be a whole number, not 2.5"},
      {R"({"n": 99999999999})", "t.n: must be from -100 to 100 (got 99999999999)"},
      {R"({"n": -2000000000})", "t.n: must be from -100 to 100 (got -2000000000)"},
      {R"({"n": 18446744073709551615})",
       "t.n: must be from -100 to 100 (got 18446744073709551615)"},
      {R"({"n": 1e30})", "t.n: must be from -100 to 100 (got 1e+30)"},
      {R"({"n": null})", "t.n: must be a whole number, not null"},
      {R"({"b": 1})", "t.b: must be true or false, not a number"},
      {R"({"s": []})", "t.s: must be a string, not an array"},
      {R"({"zz": 1})", "t.zz: unknown key"},
      {R"([1])", "t: must be an object, not an array"},
  };
  for (const FieldCase& c : cases) {
    std::string error;
    const auto doc = parseJson(c.doc, error);
    ASSERT_TRUE(doc) << error;
    JsonFields f(*doc, "t", error);
    float r = 0;
    int n = 0;
    bool b = false;
    std::string s;
    // For the array document the reads are skipped, leaving the message about the wrong type as
    // the one compared.
    if (f.isObject()) {
      f.onlyKeys({"r", "n", "b", "s"});
      f.number("r", r);
      f.integer("n", n, -100, 100);
      f.boolean("b", b);
      f.text("s", s);
    }
    // The whole message must match here, not just a part as in the parser's refusals.
    EXPECT_EQ(f.ok() ? std::string() : error, c.want) << c.doc;
  }
}

TEST(JsonFields, AbsentKeysKeepDefaultsAndRequireSaysMissing) {
  std::string error;
  const auto doc = parseJson(R"({"a": 1})", error);
  ASSERT_TRUE(doc);
  JsonFields f(*doc, "root.part", error);
  int a = 7;
  int b = 9;
  // The key is present, so 1 replaces the 7; b is absent and keeps its 9 without an error until
  // require asks for it.
  f.integer("a", a);
  f.integer("b", b);
  EXPECT_TRUE(f.ok());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 9);
  EXPECT_FALSE(f.require("b"));
  EXPECT_EQ(error, "root.part.b: missing");
}

// Long texts are looked at several bytes at a time: a character to escape, or a bad byte, is
// found wherever it stands in them, and the bytes around it stay as they are.
TEST(JsonWriter, EscapesAndBadBytesAreFoundAtEveryPlaceInALongText) {
  struct Special {
    const char* text;     // put into the middle of plain letters
    const char* written;  // what the JSON holds for it
  };
  const std::vector<Special> specials = {
      {"\"", "\\\""},           {"\\", "\\\\"},           {"\n", "\\n"},
      {"\x1f", "\\u001f"},      {"\xC3\xA9", "\xC3\xA9"},  // é: UTF-8, kept
      {"\xff", "\xEF\xBF\xBD"},                            // a bad byte: U+FFFD
  };
  for (const Special& sp : specials) {
    // Twenty letters surround the special text, so it moves from the very start (at 0) to the very
    // end (at 20).
    for (size_t at = 0; at <= 20; ++at) {
      SCOPED_TRACE(std::string(sp.written) + " at " + std::to_string(at));
      const std::string before(at, 'a'), after(20 - at, 'b');
      std::string out;
      {
        engine::io::JsonWriter w(out);
        w.value(before + sp.text + after);
      }
      // No flush is called; out is compared only after the writer's scope has closed.
      EXPECT_EQ(out, "\"" + before + sp.written + after + "\"");
    }
  }
}

TEST(JsonWriter, WritesCommasEscapesAndStreamsInChunks) {
  std::string small;
  {
    engine::io::JsonWriter w(small);
    w.beginObject();
    w.key("a");
    w.beginArray();
    w.value(1);
    w.number(0.5f);
    w.number(std::nanf(""));
    w.value("q\"\\\n\x01");
    w.value(std::string_view("\xff"));
    w.endArray();
    w.key("b");
    w.null();
    w.endObject();
    // The NaN is written as null but still counted, so a caller can tell that a value was lost.
    EXPECT_EQ(w.nonFinite(), 1);
  }
  EXPECT_EQ(small, "{\"a\":[1,0.5,null,\"q\\\"\\\\\\n\\u0001\",\"\xEF\xBF\xBD\"],\"b\":null}");

  // A long array reaches the sink in bounded chunks, and a refusing sink is reported.
  size_t chunks = 0;
  size_t largest = 0;
  size_t total = 0;
  // The count rises before the comparison, so two chunks are accepted and the third is refused.
  engine::io::JsonWriter w([&](std::string_view text) {
    ++chunks;
    largest = std::max(largest, text.size());
    total += text.size();
    return chunks < 3;
  });
  w.beginArray();
  // Writing carries on after the refusal; the failure is checked only at the end, through flush
  // and failed.
  for (int i = 0; i < 100000; ++i) {
    w.value(i);
  }
  w.endArray();
  EXPECT_FALSE(w.flush());
  EXPECT_TRUE(w.failed());
  EXPECT_EQ(chunks, 3u);  // nothing more is offered after a refusal
  // A chunk may run past the limit by less than 32 bytes, ample for one more number and its comma.
  EXPECT_LT(largest, engine::io::JsonWriter::kChunkBytes + 32);
  // The refused chunk is included in the total, so three chunks have to add up to more than two
  // full ones.
  EXPECT_GT(total, 2 * engine::io::JsonWriter::kChunkBytes);
}

}  // namespace
