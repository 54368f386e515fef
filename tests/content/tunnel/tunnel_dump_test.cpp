/*
 * Runs tunnel plans through the dump writer and checks the JSON it produces: its layout, the order
 * of the random draws, the counters carried between runs, and the refusal of bad plans. The usual
 * path is plan(), which turns text into a TunnelPlan, then dump(), which writes and parses the
 * result again, so the tests see what a reader of the text would see. One test also builds the
 * same tunnel directly and compares it with the recording, to show that observing the run does not
 * alter it.
 */
#include "content/tunnel/tunnel_dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/tunnel/item_templates.h"
#include "content/tunnel/tunnel_builder.h"
#include "engine/io/json.h"
#include "support/headless_game.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

namespace {

using nlohmann::json;

// A refused text fails the expectation and yields a default plan, so the calling test can carry on
// without reading an empty optional.
content::TunnelPlan plan(const std::string& text) {
  std::string error;
  auto doc = engine::io::parseJson(text, error);
  EXPECT_TRUE(doc) << error;
  auto p = content::parseTunnelPlan(*doc, error);
  EXPECT_TRUE(p) << error;
  return p ? *p : content::TunnelPlan{};
}

json dump(const content::TunnelPlan& p) {
  std::string out;
  std::string error;
  EXPECT_TRUE(content::writeTunnelDump(p, out, error)) << error;
  return json::parse(out);  // throws (and fails the test) if the text is not JSON
}

// The numbers are chosen to be told apart in the draws: pools of 3, 2 and 1 entries against 10
// lanes, and ring counts from 2 to 14. Ten lanes also make one lane exactly 36 degrees wide.
const char* kSmallPlan = R"({
  "config": {"template": {"pipeRadius": 1, "pipeSegmentCount": 10, "ringDistance": 0.5,
                          "minCurveRadius": 4, "maxCurveRadius": 9,
                          "minCurveSegmentCount": 2, "maxCurveSegmentCount": 14},
             "pipeCount": 4, "emptyPipeCount": 0,
             "pools": {"p1": 3, "visuals1": 2, "Centered": 1, "singleItems": null}},
  "seed": 5, "steps": 6, "mesh": true
})";

TEST(TunnelDump, SmallPlanGivesTheDocumentedShape) {
  const json d = dump(plan(kSmallPlan));
  EXPECT_EQ(d["format"], "tunnel-dump/1");
  EXPECT_EQ(d["seed"], 5);
  EXPECT_EQ(d["config"]["pipeCount"], 4);
  EXPECT_EQ(d["config"]["pools"]["p1"], 3);
  EXPECT_TRUE(d["config"]["pools"]["singleItems"].is_null());
  EXPECT_EQ(d["config"]["generateEvent"], json::parse(R"([{"call": "genLevelRandom"}])"));
  ASSERT_EQ(d["runs"].size(), 1u);
  const json& run = d["runs"][0];
  EXPECT_EQ(run["countersAtStart"], json::parse(R"({"x": -1, "v": 0, "vv": 0, "ii": 0})"));
  EXPECT_TRUE(run["centeredDuringFirstChain"].get<bool>());
  // One entry for SetupFirstPipe and one for each of the 6 steps. The first entry holds a set-up
  // for each of the 4 segments, the later ones a single set-up.
  ASSERT_EQ(run["steps"].size(), 7u);
  EXPECT_EQ(run["steps"][0]["call"], "SetupFirstPipe");
  EXPECT_EQ(run["steps"][0]["setups"].size(), 4u);
  // Declared outside the loops because the numbering runs on through set-ups and steps; a skipped
  // or doubled draw shifts the numbers and fails from there on.
  int64_t seq = 0;
  for (size_t k = 0; k < run["steps"].size(); ++k) {
    const json& step = run["steps"][k];
    if (k > 0) {
      EXPECT_EQ(step["call"], "SetupNextPipe");
      EXPECT_TRUE(step["withItems"].get<bool>());
      ASSERT_EQ(step["setups"].size(), 1u);
    }
    for (const json& s : step["setups"]) {
      for (const json& draw : s["draws"]) {
        EXPECT_EQ(draw["seq"], seq++);  // every draw, numbered in order
      }
      const int C = s["curveSegmentCount"];
      // The surface is 10 lanes by C rings of quads. Quads do not share vertices, so each takes 4
      // vertices and 6 indices: with C = 5 that is 200 vertices and 300 indices.
      EXPECT_EQ(s["mesh"]["vertexCount"], 4 * 10 * C);
      EXPECT_EQ(s["mesh"]["vertices"].size(), static_cast<size_t>(4 * 10 * C));
      EXPECT_EQ(s["mesh"]["indexCount"], 6 * 10 * C);
      const float R = s["curveRadius"];
      // The arc is ringDistance times the ring count, and dividing by the radius gives radians: R
      // = 5 and C = 10 make 1 radian, or 57.295776 degrees. The comparison is exact, so the order
      // of the float operations matters, and the JSON text must keep enough digits to restore the
      // same float.
      EXPECT_EQ(s["curveAngle"].get<float>(),
                0.5f / R * static_cast<float>(C) * 57.295776f);  // read back exactly
    }
    const json& state = step["state"];
    EXPECT_EQ(state["pipes"].size(), 4u);
    // The segment at index 1 is the current one, and the chain is placed so that this segment sits
    // at the origin after each step.
    EXPECT_EQ(state["pipes"][1]["position"], json::parse("[0, 0, 0]"));
    EXPECT_EQ(state["current"], state["pipes"][1]["pool"]);
    const float R1 = run["steps"][k]["state"]["chain"]["localPosition"][1];
    EXPECT_LT(R1, 0.0f);
  }
}

TEST(TunnelDump, DrawsOfOneSetupComeInTheAlgorithmsOrder) {
  const json d = dump(plan(kSmallPlan));
  // A set-up of a next step: the shape (radius, ring count), the layout, then the twist.
  for (size_t k = 1; k < d["runs"][0]["steps"].size(); ++k) {
    // A next step sets up one segment only, so the first entry is the whole set-up. Step 0 is left
    // out because it sets up the full chain.
    const json& s = d["runs"][0]["steps"][k]["setups"][0];
    const json& draws = s["draws"];
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0]["kind"], "float");
    EXPECT_EQ(draws[0]["lo"], 4);
    EXPECT_EQ(draws[0]["hi"], 9);
    EXPECT_EQ(draws[0]["value"], s["curveRadius"]);
    EXPECT_EQ(draws[1]["kind"], "int");
    EXPECT_EQ(draws[1]["lo"], 2);
    // The upper bound of an int draw is exclusive: the largest ring count is 14, so the draw must
    // go up to 15 for 14 to be possible.
    EXPECT_EQ(draws[1]["hi"], 15);
    EXPECT_EQ(draws[1]["value"], s["curveSegmentCount"]);
    const json& twist = draws.back();
    EXPECT_EQ(twist["lo"], 0);
    EXPECT_EQ(twist["hi"], s["curveSegmentCount"]);
    // The twist is drawn as a number of lanes and stored in degrees. With 10 lanes a draw of 3
    // gives 3 * 36 = 108.
    EXPECT_EQ(twist["value"].get<int>() * 36, s["relativeRotation"].get<int>());
    // The layout's draws sit in between: each within a pool's or the lanes' range.
    for (size_t i = 2; i + 1 < draws.size(); ++i) {
      EXPECT_EQ(draws[i]["kind"], "int");
      EXPECT_EQ(draws[i]["lo"], 0);
      const int hi = draws[i]["hi"];
      // The allowed bounds are the size of p1 (3), the number of lanes (10), the size of visuals1
      // (2) and the size of Centered (1).
      EXPECT_TRUE(hi == 3 || hi == 10 || hi == 2 || hi == 1) << hi;
    }
    // The new segment is the last of four, index 3, so the one it is aligned to is its neighbour
    // at index 2.
    EXPECT_EQ(s["alignedTo"], d["runs"][0]["steps"][k]["state"]["pipes"][2]["pool"]);
  }
}

TEST(TunnelDump, SecondRunContinuesTheStatics) {
  auto p = plan(kSmallPlan);
  p.runs = 2;
  p.mesh = false;
  const json d = dump(p);
  ASSERT_EQ(d["runs"].size(), 2u);
  EXPECT_EQ(d["runs"][1]["countersAtStart"], d["runs"][0]["countersAtEnd"]);
  const int xAtEnd = d["runs"][0]["countersAtEnd"]["x"];
  // The counter starts at -1 and goes up once for each filled segment, so nine of them leave it at
  // 8.
  EXPECT_EQ(xAtEnd, 8);  // 3 filled in the first chain + 6 steps, minus one
  // A new scene: the cycle starts again, and from the second run the first filled segment
  // already gets the effect.
  const json& first = d["runs"][1]["steps"][0]["setups"][1];
  EXPECT_EQ(first["calls"][0], "spawnEffect");
  EXPECT_EQ(first["calls"][1], "generateRandom");
  EXPECT_EQ(first["generator"]["tipo"], 1);
  const json& last = d["runs"][0]["steps"].back()["setups"][0];
  const json& next = d["runs"][1]["steps"][0]["setups"][0];
  // The draw numbers also continue over the run boundary: the second run neither restarts the
  // numbering nor draws anything unrecorded in between.
  EXPECT_EQ(next["draws"][0]["seq"].get<int>(), last["draws"].back()["seq"].get<int>() + 1);
}

TEST(TunnelDump, RecordingDoesNotChangeTheRun) {
  auto p = plan(kSmallPlan);
  p.steps = 30;
  const json d = dump(p);
  // The same run, built without any recording hook or draw observer.
  testing_support::HeadlessGame h(p.seed);
  auto tunnel = content::buildTunnel(
      h.scene(), p.config, content::ItemLibrary(1.0f, {}).segment(p.config.shape),
      [](const std::string& name) { return content::placeholderItemTemplate(name); });
  h.frames(1);
  std::vector<std::tuple<float, int, float, size_t>> plain;
  auto note = [&](Pipe& pipe) {
    size_t items = 0;  // children placed in this use (the last use's go at the frame's end)
    for (engine::Transform* c : pipe.transform().children()) {
      // Items from the segment's previous use are still children here, since destruction waits for
      // the end of the frame. Counting them would make a reused segment look fuller than its
      // recorded set-up.
      items += c->gameObject().pendingDestroy() ? 0 : 1;
    }
    plain.emplace_back(pipe.CurveRadius(), pipe.CurveSegmentCount(), pipe.RelativeRotation(),
                       items);
  };
  tunnel.pipeSystem->SetupFirstPipe();
  // The order of the notes must match the recording: first the whole chain from front to back,
  // then the last segment after each step, 4 + 30 = 34 entries in all.
  for (Pipe* pipe : tunnel.pipeSystem->pipes) note(*pipe);
  for (int k = 0; k < p.steps; ++k) {
    h.frames(1);
    tunnel.pipeSystem->SetupNextPipe(true);
    note(*tunnel.pipeSystem->pipes.back());
  }
  std::vector<std::tuple<float, int, float, size_t>> recorded;
  for (const json& step : d["runs"][0]["steps"]) {
    for (const json& s : step["setups"]) {
      recorded.emplace_back(s["curveRadius"].get<float>(), s["curveSegmentCount"].get<int>(),
                            s["relativeRotation"].get<float>(), s["objects"].size());
    }
  }
  EXPECT_EQ(recorded, plain);
}

TEST(TunnelDump, CompletionAndLateCentredFlags) {
  auto p = plan(kSmallPlan);
  p.completeAfter = 3;
  p.centeredLate = true;
  p.mesh = false;
  const json d = dump(p);
  const json& run = d["runs"][0];
  EXPECT_FALSE(run["centeredDuringFirstChain"].get<bool>());
  for (const json& s : run["steps"][0]["setups"]) {
    for (const json& c : s["calls"]) {
      EXPECT_NE(c, "spawnVisualCenteredRandom");
    }
  }
  for (size_t k = 1; k < run["steps"].size(); ++k) {
    // With completeAfter at 3, steps 1 and 2 still place items and steps 3 to 6 place none, though
    // they still set up a segment.
    const bool items = k < 3;
    EXPECT_EQ(run["steps"][k]["withItems"].get<bool>(), items) << k;
    EXPECT_EQ(run["steps"][k]["setups"][0]["withItems"].get<bool>(), items) << k;
    if (!items) {
      EXPECT_TRUE(run["steps"][k]["setups"][0]["objects"].empty());
    }
  }
}

TEST(TunnelDump, OtherCallbacksRunTheirPatterns) {
  // Equal bounds pin the ring count at 12, so the number of objects checked below does not depend
  // on the shape draw.
  auto p = plan(R"({"config": {"pipeCount": 3, "emptyPipeCount": 0,
    "template": {"minCurveSegmentCount": 12, "maxCurveSegmentCount": 12},
    "pools": {"p1": 2, "visuals1": 1},
    "generateEvent": [{"call": "generateSpiral", "items": "p1", "ii": 2},
                      {"call": "generateSingleSinle", "item": {"pool": "p1", "index": 1}}]},
    "steps": 1})");
  const json d = dump(p);
  const json& s = d["runs"][0]["steps"][1]["setups"][0];
  EXPECT_EQ(s["calls"], json::parse(R"(["generateSpiral", "generateSingleSinle"])"));
  ASSERT_EQ(s["objects"].size(), 11u);
  // The last object belongs to the second call and must carry the pool index that call asked for.
  EXPECT_EQ(s["objects"][10]["index"], 1);
  EXPECT_EQ(s["objects"][10]["ringRotation"], 360);
}

// The paths start at the plan itself, so there is no "tunnel" root. In the runConfigs case the
// leading null entry is accepted, and the message must name entry 1, which shows that positions
// count the null too.
TEST(TunnelDump, RefusedPlansNameTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([1])", "must be an object"},
      {R"({"steps": 3})", "config: missing"},
      {R"({"config": {"pipeCount": 2, "pools": {"p1": 1, "visuals1": 1}}})", "config.pipeCount:"},
      {R"({"config": {"pools": {"p1": 0, "visuals1": 1}}})", "config.pools.p1:"},
      {R"({"config": {"pools": {"p1": 1}}})", "config.pools.visuals1:"},
      {R"({"config": {"pools": {"p1": 1, "visuals1": 1},
           "template": {"minCurveRadius": 5, "maxCurveRadius": 4}}})",
       "config.template.maxCurveRadius:"},
      {R"({"config": {"pools": {"p1": 1, "visuals1": 1}}, "steps": "many"})", "steps:"},
      {R"({"config": {"pools": {"p1": 1, "visuals1": 1}}, "runConfigs": [null, {"pipeCount": 1}]})",
       "runConfigs[1].pipeCount:"},
      {R"({"config": {"pools": {"p1": 1, "visuals1": 1}}, "mesh": 1})", "mesh:"},
  };
  for (const auto& [text, field] : cases) {
    std::string error;
    auto doc = engine::io::parseJson(text, error);
    ASSERT_TRUE(doc) << text;
    EXPECT_FALSE(content::parseTunnelPlan(*doc, error)) << text;
    EXPECT_NE(error.find(field), std::string::npos) << text << " -> " << error;
  }
}

}  // namespace
