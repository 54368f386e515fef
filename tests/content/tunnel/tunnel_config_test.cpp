#include "content/tunnel/tunnel_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/tunnel/item_templates.h"
#include "content/tunnel/json_value.h"
#include "support/headless_game.h"

namespace {

using content::JsonValue;
using content::PoolForm;

std::optional<content::TunnelConfig> parse(const std::string& text, PoolForm form,
                                           std::string& error) {
  std::string parseError;
  auto doc = JsonValue::parse(text, parseError);
  EXPECT_TRUE(doc.has_value()) << parseError << " in " << text;
  if (!doc) {
    return std::nullopt;
  }
  return content::parseTunnelConfig(*doc, form, content::itemTemplateNames(), "tunnel", error);
}

const char* kGood = R"({
  "template": {"pipeRadius": 2, "pipeSegmentCount": 10, "ringDistance": 1,
               "minCurveRadius": 10, "maxCurveRadius": 20,
               "minCurveSegmentCount": 4, "maxCurveSegmentCount": 8, "inside": true},
  "pipeCount": 5, "emptyPipeCount": 1,
  "pools": {"p1": ["Cube", "Spike"], "visuals1": ["Ring"], "Centered": [], "singleItems": null},
  "spwnEffect": "Burst",
  "generateEvent": [{"call": "genLevelRandom"},
                    {"call": "generateWall", "items": "p1", "nn": 4},
                    {"call": "generateSpiralSingle", "item": {"pool": "p1", "index": 1}, "ii": 2}],
  "palette": {"edge": "#FF8000"}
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
  EXPECT_EQ(c->p1, (std::vector<std::string>{"Cube", "Spike"}));
  ASSERT_TRUE(c->Centered.has_value());
  EXPECT_TRUE(c->Centered->empty());
  EXPECT_FALSE(c->singleItems.has_value());
  EXPECT_EQ(c->spwnEffect, "Burst");
  ASSERT_EQ(c->generateEvent.size(), 3u);
  EXPECT_EQ(c->generateEvent[1].call, "generateWall");
  EXPECT_EQ(c->generateEvent[1].nn, 4);
  EXPECT_EQ(c->generateEvent[2].item.index, 1);
  EXPECT_EQ(c->generateEvent[2].ii, 2);
  EXPECT_NEAR(c->palette.edge.g, 128.0f / 255.0f, 1e-6f);
}

struct BadCase {
  const char* name;
  std::string from;  // replaced in kGood
  std::string to;
  std::string field;  // must appear in the message
};

TEST(TunnelConfig, RefusesConfigurationsThatCannotWork) {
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
      {"unknown key", R"("pipeCount": 5)", R"("pipecount": 5)", "tunnel.pipecount"},
      {"unknown callback", R"({"call": "genLevelRandom"})", R"({"call": "genLevel"})",
       "tunnel.generateEvent[0].call"},
      {"callback from an empty pool", R"("items": "p1", "nn": 4)",
       R"("items": "Centered", "nn": 4)", "tunnel.generateEvent[1].items"},
      {"callback without its argument", R"(, "nn": 4)", "", "tunnel.generateEvent[1].nn"},
      {"single template past the pool", R"("index": 1)", R"("index": 2)",
       "tunnel.generateEvent[2].item.index"},
      {"bad colour", R"("#FF8000")", R"("orange")", "tunnel.palette.edge"},
      {"tube of two quads", R"("pipeSegmentCount": 10)", R"("pipeSegmentCount": 2)",
       "tunnel.template.pipeSegmentCount"},
  };
  for (const BadCase& c : cases) {
    std::string text = kGood;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(parse(text, PoolForm::Names, error)) << c.name;
    EXPECT_NE(error.find(c.field + ":"), std::string::npos) << c.name << ": " << error;
  }
}

TEST(TunnelConfig, PlansGivePoolSizesAndTheEffectAsAFlag) {
  std::string error;
  auto c = parse(R"({"pools": {"p1": 3, "visuals1": 1, "Centered": 0}, "spwnEffect": false})",
                 PoolForm::Sizes, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->p1, (std::vector<std::string>{"p1#0", "p1#1", "p1#2"}));
  EXPECT_EQ(c->visuals1.size(), 1u);
  EXPECT_TRUE(c->Centered && c->Centered->empty());
  EXPECT_TRUE(c->spwnEffect.empty());
  EXPECT_EQ(c->generateEvent.size(), 1u);  // the standard layout by default
  auto d = parse(R"({"pools": {"p1": 1, "visuals1": 1}})", PoolForm::Sizes, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->spwnEffect, "SpwnEffect");
  EXPECT_FALSE(parse(R"({"pools": {"p1": -1, "visuals1": 1}})", PoolForm::Sizes, error));
  EXPECT_NE(error.find("tunnel.pools.p1:"), std::string::npos) << error;
}

TEST(TunnelConfig, FileProblemsNameTheFile) {
  testing_support::TempDir dir;
  struct FileCase {
    const char* contents;  // nullptr: no file
    const char* expected;
  };
  const FileCase cases[] = {
      {nullptr, "missing"},
      {"{ \"tunnel\": ", "not valid JSON"},
      {"[1, 2]", "must hold an object"},
      {"{\"music\": {}}", "tunnel: missing"},
      {"{\"tunnel\": {\"pipeCount\": 1}}", "tunnel.pipeCount:"},
  };
  int n = 0;
  for (const FileCase& c : cases) {
    const std::string path = dir.file("level" + std::to_string(n++) + ".json");
    if (c.contents != nullptr) {
      std::ofstream(path) << c.contents;
    }
    std::string error;
    EXPECT_FALSE(content::loadTunnelConfigFile(path, error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(JsonValue, ParsesDocumentsAndPointsAtMistakes) {
  std::string error;
  auto v = JsonValue::parse(R"({"a": [1, 2.5, -3e2, true, null, "x\u00e9\n"], "b": {}})", error);
  ASSERT_TRUE(v) << error;
  const auto& a = v->find("a")->items();
  ASSERT_EQ(a.size(), 6u);
  EXPECT_TRUE(a[0].isInteger());
  EXPECT_EQ(a[0].asInteger(), 1);
  EXPECT_FALSE(a[1].isInteger());
  EXPECT_EQ(a[1].asNumber(), 2.5);
  EXPECT_EQ(a[2].asNumber(), -300.0);
  EXPECT_FALSE(a[2].isInteger());
  EXPECT_TRUE(a[3].asBool());
  EXPECT_TRUE(a[4].isNull());
  EXPECT_EQ(a[5].asString(), "x\xc3\xa9\n");
  EXPECT_TRUE(v->find("b")->isObject());

  const std::pair<const char*, const char*> bad[] = {
      {"{\"a\": 1,}", "line 1, column 9"},
      {"{\"a\" 1}", "expected ':'"},
      {"[1, 2", "expected ',' or ']'"},
      {"\"open", "unterminated string"},
      {"{}\n x", "line 2, column 2: unexpected text"},
      {"1e999", "out of range"},
      {"", "unexpected end"},
  };
  for (const auto& [text, want] : bad) {
    EXPECT_FALSE(JsonValue::parse(text, error)) << text;
    EXPECT_NE(error.find(want), std::string::npos) << text << " -> " << error;
  }
  // Deep nesting is refused instead of exhausting the stack.
  EXPECT_FALSE(JsonValue::parse(std::string(100000, '['), error));
}

}  // namespace
