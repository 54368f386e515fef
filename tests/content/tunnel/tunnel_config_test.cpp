/*
 * Checks how tunnel settings, read from JSON text, from a file or built in code, become a
 * configuration or are refused. Most refusal tests start from one valid text, replace a fragment
 * of it and expect an error that names the offending field by its full path. The tables therefore
 * depend on the exact wording and spacing of that text. Further tests cover the form that gives
 * pool sizes instead of names, and errors that begin with the file's path.
 */
#include "content/tunnel/tunnel_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "content/levels/level_files.h"
#include "content/tunnel/item_templates.h"
#include "engine/io/json.h"
#include "support/headless_game.h"

namespace {

using content::PoolForm;

// Parses the text and hands it to the configuration reader, with "tunnel" as the start of every
// field path in its errors. Broken JSON is recorded as a test failure here; otherwise a bad edit
// in a table would pass for a proper refusal.
std::optional<content::TunnelConfig> parse(const std::string& text, PoolForm form,
                                           std::string& error) {
  std::string parseError;
  auto doc = engine::io::parseJson(text, parseError);
  EXPECT_TRUE(doc.has_value()) << parseError << " in " << text;
  if (!doc) {
    return std::nullopt;
  }
  return content::parseTunnelConfig(*doc, form, content::itemTemplateNames(), "tunnel", error);
}

// The valid baseline. Replacements look for literal fragments of it and change the first match, so
// any edit here, even to spacing, has to be matched in the tables below.
const char* kGood = R"({
  "template": {"pipeRadius": 2, "pipeSegmentCount": 10, "ringDistance": 1,
               "minCurveRadius": 10, "maxCurveRadius": 20,
               "minCurveSegmentCount": 4, "maxCurveSegmentCount": 8, "inside": true},
  "pipeCount": 5, "emptyPipeCount": 1, "startClearDistance": 4.5,
  "pools": {"p1": ["Cube", "Spike"], "visuals1": ["Ring"], "Centered": [], "singleItems": null},
  "spwnEffect": "Burst",
  "generateEvent": [{"call": "genLevelRandom"},
                    {"call": "generateWall", "items": "p1", "nn": 4},
                    {"call": "generateSpiralSingle", "item": {"pool": "p1", "index": 1}, "ii": 2}],
  "palette": {"edge": "#FF8000"},
  "tubePattern": "diamonds"
})";

TEST(TunnelConfig, ReadsEveryField) {
  std::string error;
  auto c = parse(kGood, PoolForm::Names, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->shape.pipeRadius, 2.0f);
  EXPECT_EQ(c->shape.pipeSegmentCount, 10);
  EXPECT_EQ(c->shape.minCurveRadius, 10.0f);
  EXPECT_EQ(c->shape.maxCurveSegmentCount, 8);
  EXPECT_EQ(c->pipeCount, 5);
  EXPECT_EQ(c->emptyPipeCount, 1);
  // 4.5 is exact in binary, so plain equality holds.
  EXPECT_EQ(c->startClearDistance, 4.5f);
  EXPECT_EQ(c->p1, (std::vector<std::string>{"Cube", "Spike"}));
  // An empty list and null differ: the first gives a pool that is present with nothing in it, the
  // second no pool at all.
  ASSERT_TRUE(c->Centered.has_value());
  EXPECT_TRUE(c->Centered->empty());
  EXPECT_FALSE(c->singleItems.has_value());
  EXPECT_EQ(c->spwnEffect, "Burst");
  // Asserted before the entries are indexed below.
  ASSERT_EQ(c->generateEvent.size(), 3u);
  EXPECT_EQ(c->generateEvent[1].call, "generateWall");
  EXPECT_EQ(c->generateEvent[1].nn, 4);
  EXPECT_EQ(c->generateEvent[2].item.index, 1);
  EXPECT_EQ(c->generateEvent[2].ii, 2);
  // Hex 80 is 128, so the green channel is 128 / 255, about 0.502.
  EXPECT_NEAR(c->palette.edge.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(c->tubePattern, content::TubePattern::Diamonds);
}

// One fault made from the baseline by a single replacement.
struct BadCase {
  const char* name;
  std::string from;  // replaced in kGood
  // Empty when the fragment is simply to be removed.
  std::string to;
  std::string field;  // must appear in the message
};

TEST(TunnelConfig, RefusesConfigurationsThatCannotWork) {
  // Where two fields disagree, the error belongs to the maximum: 9.5 is positive, but below the
  // minimum of 10. Index 2 is one past a pool of two, and 1e39 is more than a float can hold. An
  // empty pool is acceptable in itself, as the baseline shows, but not as the source of a
  // callback's items.
  const BadCase cases[] = {
      {"pipeCount below 3", R"("pipeCount": 5)", R"("pipeCount": 2)", "tunnel.pipeCount"},
      {"empty p1", R"("p1": ["Cube", "Spike"])", R"("p1": [])", "tunnel.pools.p1"},
      {"empty visuals1", R"("visuals1": ["Ring"])", R"("visuals1": [])", "tunnel.pools.visuals1"},
      {"missing visuals1", R"("visuals1": ["Ring"], )", "", "tunnel.pools.visuals1"},
      {"zero curve radius", R"("minCurveRadius": 10)", R"("minCurveRadius": 0)",
       "tunnel.template.minCurveRadius"},
      {"radius min above max", R"("maxCurveRadius": 20)", R"("maxCurveRadius": 9.5)",
       "tunnel.template.maxCurveRadius"},
      {"ring count min above max", R"("maxCurveSegmentCount": 8)", R"("maxCurveSegmentCount": 3)",
       "tunnel.template.maxCurveSegmentCount"},
      {"no rings", R"("minCurveSegmentCount": 4)", R"("minCurveSegmentCount": 0)",
       "tunnel.template.minCurveSegmentCount"},
      {"unknown template", R"(["Cube", "Spike"])", R"(["Cube", "Spikey"])", "tunnel.pools.p1[1]"},
      {"unknown effect", R"("Burst")", R"("Bursts")", "tunnel.spwnEffect"},
      {"wrong type", R"("pipeCount": 5)", R"("pipeCount": "5")", "tunnel.pipeCount"},
      {"fraction", R"("pipeCount": 5)", R"("pipeCount": 5.5)", "tunnel.pipeCount"},
      {"negative empty stretch", R"("emptyPipeCount": 1)", R"("emptyPipeCount": -1)",
       "tunnel.emptyPipeCount"},
      {"negative clear start", R"("startClearDistance": 4.5)", R"("startClearDistance": -1)",
       "tunnel.startClearDistance"},
      {"clear start as text", R"("startClearDistance": 4.5)", R"("startClearDistance": "4.5")",
       "tunnel.startClearDistance"},
      {"endless clear start", R"("startClearDistance": 4.5)", R"("startClearDistance": 1e39)",
       "tunnel.startClearDistance"},
      {"unknown key", R"("pipeCount": 5)", R"("pipecount": 5)", "tunnel.pipecount"},
      {"unknown callback", R"({"call": "genLevelRandom"})", R"({"call": "genLevel"})",
       "tunnel.generateEvent[0].call"},
      {"callback from an empty pool", R"("items": "p1", "nn": 4)",
       R"("items": "Centered", "nn": 4)", "tunnel.generateEvent[1].items"},
      {"callback without its argument", R"(, "nn": 4)", "", "tunnel.generateEvent[1].nn"},
      {"single template past the pool", R"("index": 1)", R"("index": 2)",
       "tunnel.generateEvent[2].item.index"},
      {"bad colour", R"("#FF8000")", R"("orange")", "tunnel.palette.edge"},
      {"unknown tube pattern", R"("diamonds")", R"("zigzag")", "tunnel.tubePattern"},
      {"tube pattern not a name", R"("diamonds")", "3", "tunnel.tubePattern"},
      {"tube of two quads", R"("pipeSegmentCount": 10)", R"("pipeSegmentCount": 2)",
       "tunnel.template.pipeSegmentCount"},
  };
  for (const BadCase& c : cases) {
    std::string text = kGood;
    const size_t at = text.find(c.from);
    // A fragment no longer in the baseline fails here by name, rather than leaving the text valid
    // and blaming the parser for accepting it.
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(parse(text, PoolForm::Names, error)) << c.name;
    // The colon ends the path, so a longer one does not count: "tunnel.pools.p1:" is not found in
    // a message about "tunnel.pools.p1[1]:".
    EXPECT_NE(error.find(c.field + ":"), std::string::npos) << c.name << ": " << error;
  }
}

// Levels whose every field is fine alone but that together would exhaust memory or the
// physics library, and counts that would overflow the generator's arithmetic.
TEST(TunnelConfig, RefusesLevelsThatWouldCostTooMuch) {
  // A list without its brackets, since it takes the place of one entry inside the baseline's
  // array. With the two entries that remain, the level has 1002 callbacks.
  std::string manyCalls;
  for (int i = 0; i < 1000; ++i) {
    manyCalls += std::string(i == 0 ? "" : ", ") + R"({"call": "spawnVisual", "items": "p1"})";
  }
  std::string busyCalls;  // 40 x 30 items on every segment
  for (int i = 0; i < 40; ++i) {
    busyCalls += std::string(i == 0 ? "" : ", ") + R"({"call": "generateRandom", "items": "p1"})";
  }
  // Holds several replacements, because some of these costs arise only when two settings are
  // raised together.
  struct CostCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;  // replacements in kGood
    std::string field;                                       // must appear in the message
  };
  const std::pair<std::string, std::string> lanes360{R"("pipeSegmentCount": 10)",
                                                     R"("pipeSegmentCount": 360)"};
  // Raises only the maximum ring count. The minimum stays at 4, so the check on their order cannot
  // be what refuses the level.
  const auto rings = [](int n) {
    return std::pair<std::string, std::string>{R"("maxCurveSegmentCount": 8)",
                                               R"("maxCurveSegmentCount": )" + std::to_string(n)};
  };
  // One name plus a thousand more makes 1001. Each is a known template, so only the length of the
  // pool can be at fault.
  std::string hugePool = R"(["Cube")";
  for (int i = 0; i < 1000; ++i) hugePool += R"(, "Cube")";
  hugePool += "]";
  // The item case names the callback where the total goes too far: at 30 items each, indexes 0 to
  // 32 make 990 and index 33 brings it to 1020. The value 99999999999 does not fit a 32-bit int,
  // so it has to be refused before it is narrowed to one.
  const CostCase cases[] = {
      {"360 lanes of 10000 rings",
       {lanes360, rings(10000)},
       "tunnel.template.maxCurveSegmentCount"},
      {"360 lanes of 100 rings", {lanes360, rings(100)}, "tunnel.template.maxCurveSegmentCount"},
      {"10000 rings", {rings(10000)}, "tunnel.template.maxCurveSegmentCount"},
      {"a chain of long segments",
       {{R"("pipeCount": 5)", R"("pipeCount": 1000)"}, rings(100)},
       "tunnel.pipeCount"},
      {"a thousand callbacks",
       {{R"({"call": "genLevelRandom"})", manyCalls}},
       "tunnel.generateEvent"},
      {"too many items per segment",
       {{R"({"call": "genLevelRandom"})", busyCalls}, rings(30)},
       "tunnel.generateEvent[33]"},
      {"negative ii", {{R"("ii": 2)", R"("ii": -2000000000)"}}, "tunnel.generateEvent[2].ii"},
      {"INT_MIN ii", {{R"("ii": 2)", R"("ii": -2147483648)"}}, "tunnel.generateEvent[2].ii"},
      {"negative nn", {{R"("nn": 4)", R"("nn": -2000000000)"}}, "tunnel.generateEvent[1].nn"},
      {"nn past int", {{R"("nn": 4)", R"("nn": 99999999999)"}}, "tunnel.generateEvent[1].nn"},
      {"negative index",
       {{R"("index": 1)", R"("index": -1)"}},
       "tunnel.generateEvent[2].item.index"},
      {"a pool of 1001 templates", {{R"(["Cube", "Spike"])", hugePool}}, "tunnel.pools.p1"},
  };
  for (const CostCase& c : cases) {
    std::string text = kGood;
    // The replacements build on each other in one text, so each fragment must still be there after
    // those before it.
    for (const auto& [from, to] : c.edits) {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << c.name;
      text.replace(at, from.size(), to);
    }
    std::string error;
    EXPECT_FALSE(parse(text, PoolForm::Names, error)) << c.name;
    EXPECT_NE(error.find(c.field + ":"), std::string::npos) << c.name << ": " << error;
  }
  // The limits leave plenty of room: segments of 200 rings with all three callbacks.
  std::string text = kGood;
  // The fragment looked for is the same whatever count is passed. Ten lanes of 200 rings make 2000
  // quads, against 36000 for the refused 360 lanes of 100 rings.
  text.replace(text.find(rings(200).first), rings(200).first.size(), rings(200).second);
  std::string error;
  EXPECT_TRUE(parse(text, PoolForm::Names, error)) << error;
}

// A code-built configuration gets the same checks as a file: the builder and the generator
// never see a negative count.
TEST(TunnelConfig, ValidationCoversConfigurationsMadeInCode) {
  content::TunnelConfig config;
  config.p1 = {"Cube"};
  config.visuals1 = {"Ring"};
  std::string error;
  // Shows that the two pools alone make a valid configuration, so the refusal below can only come
  // from the callback added after it.
  ASSERT_TRUE(content::validateTunnelConfig(config, "c", error)) << error;
  content::GenerateCall spiral;
  spiral.call = "generateSpiral";
  spiral.items = "p1";
  // The lowest int has no positive counterpart in its type, so it must be refused before any
  // arithmetic on it.
  spiral.ii = std::numeric_limits<int>::min();
  config.generateEvent = {spiral};
  EXPECT_FALSE(content::validateTunnelConfig(config, "c", error));
  // The whole message is compared. Its path starts with the "c" passed by the caller, not with a
  // fixed "tunnel".
  EXPECT_EQ(error, "c.generateEvent[0].ii: must be from 0 to 10000 (got -2147483648)");
}

// In this form a pool is given as a number, and numbered placeholder names stand in for its
// templates: a size of 3 for p1 gives p1#0 to p1#2.
TEST(TunnelConfig, PlansGivePoolSizesAndTheEffectAsAFlag) {
  std::string error;
  auto c = parse(R"({"pools": {"p1": 3, "visuals1": 1, "Centered": 0}, "spwnEffect": false})",
                 PoolForm::Sizes, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->p1, (std::vector<std::string>{"p1#0", "p1#1", "p1#2"}));
  EXPECT_EQ(c->visuals1.size(), 1u);
  // Size zero still yields a pool that is present, only empty.
  EXPECT_TRUE(c->Centered && c->Centered->empty());
  // False switches the effect off and leaves its name empty; leaving the key out, as in the next
  // text, gives the default name instead.
  EXPECT_TRUE(c->spwnEffect.empty());
  EXPECT_EQ(c->generateEvent.size(), 1u);  // the standard layout by default
  auto d = parse(R"({"pools": {"p1": 1, "visuals1": 1}})", PoolForm::Sizes, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->spwnEffect, "SpwnEffect");
  // A negative size is refused under the pool's own path, before it could be used as a count.
  EXPECT_FALSE(parse(R"({"pools": {"p1": -1, "visuals1": 1}})", PoolForm::Sizes, error));
  EXPECT_NE(error.find("tunnel.pools.p1:"), std::string::npos) << error;
}

// A level saved by an editor that writes a byte-order mark loads like any other.
TEST(TunnelConfig, ALevelFileWithAByteOrderMarkLoads) {
  testing_support::TempDir dir;
  std::ifstream level(content::levelFilePath(testing_support::assetsDir(), "Level1"));
  // Stream-buffer iterators copy every byte, whitespace included, and the empty braces stand for
  // the end of the stream.
  const std::string text(std::istreambuf_iterator<char>(level), {});
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(dir.file("bom.json")) << "\xEF\xBB\xBF" << text;
  std::string error;
  EXPECT_TRUE(content::loadTunnelConfigFile(dir.file("bom.json"), error)) << error;
}

TEST(TunnelConfig, FileProblemsNameTheFile) {
  testing_support::TempDir dir;
  // One file to write and a fragment its error must contain.
  struct FileCase {
    const char* contents;  // nullptr: no file
    const char* expected;
  };
  // The case with the mark has to fail on pipeCount and not on JSON syntax, which proves that
  // reading got past the mark.
  const FileCase cases[] = {
      {nullptr, "missing"},
      {"\xEF\xBB\xBF{\"tunnel\": {\"pipeCount\": 1}}", "tunnel.pipeCount:"},  // a BOM is fine
      {"{ \"tunnel\": ", "not valid JSON"},
      {"[1, 2]", "must hold an object"},
      {"{\"music\": {}}", "tunnel: missing"},
      {"{\"tunnel\": {\"pipeCount\": 1}}", "tunnel.pipeCount:"},
  };
  int n = 0;
  for (const FileCase& c : cases) {
    // A new name for each case, so the one without contents points at a path that nothing here has
    // written.
    const std::string path = dir.file("level" + std::to_string(n++) + ".json");
    if (c.contents != nullptr) {
      std::ofstream(path) << c.contents;
    }
    std::string error;
    EXPECT_FALSE(content::loadTunnelConfigFile(path, error));
    // Searching backwards from position 0 can match only at the start, so this requires the
    // message to begin with the path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
