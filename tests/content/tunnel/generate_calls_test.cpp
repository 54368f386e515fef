#include "content/tunnel/generate_calls.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "content/tunnel/tunnel_config.h"
#include "content/tunnel/tunnel_dump.h"
#include "support/headless_game.h"

namespace {

using nlohmann::json;

// A configuration whose GenerateEvent is this one call, with every pool filled.
content::TunnelConfig configWith(const content::GenerateCallForm& form) {
  content::TunnelConfig config;
  config.shape.pipeSegmentCount = 10;
  config.shape.minCurveSegmentCount = 8;
  config.shape.maxCurveSegmentCount = 25;
  config.pipeCount = 4;
  config.emptyPipeCount = 0;
  for (auto* pool : {&config.p1, &config.visuals1}) {
    *pool = {"p#0", "p#1"};
  }
  config.Centered = std::vector<std::string>{"c#0"};
  config.singleItems = std::vector<std::string>{"s#0"};
  config.spwnEffect = "SpwnEffect";
  content::GenerateCall call;
  call.call = form.name;
  call.items = form.items ? "p1" : "";
  call.nn = form.nn ? 3 : 0;
  call.ii = form.ii ? 2 : 0;
  call.item = form.item ? content::PoolItemRef{"singleItems", 0} : content::PoolItemRef{};
  config.generateEvent = {call};
  return config;
}

// One table serves the check, the builder and the dump: every operation it names passes the
// check, is bound by the builder (the generator starts the pattern of that name), is written
// back by the dump with the parameters it takes, and never places more items on a segment than
// its cost bound says.
TEST(GenerateCalls, EveryFormIsCheckedBoundDumpedAndBounded) {
  std::set<std::string> names;
  for (const content::GenerateCallForm& form : content::generateCallForms()) {
    SCOPED_TRACE(form.name);
    EXPECT_TRUE(names.insert(form.name).second) << "named twice";
    EXPECT_EQ(content::findGenerateCall(form.name), &form);
    content::TunnelPlan plan;
    plan.form = content::PoolForm::Sizes;
    plan.config = configWith(form);
    plan.steps = 12;
    std::string error;
    ASSERT_TRUE(content::validateTunnelConfig(plan.config, "c", error)) << error;
    std::string out;
    ASSERT_TRUE(content::writeTunnelDump(plan, out, error)) << error;
    const json d = json::parse(out);

    const json& written = d["config"]["generateEvent"][0];
    EXPECT_EQ(written["call"], form.name);
    EXPECT_EQ(written.contains("items"), form.items);
    EXPECT_EQ(written.contains("nn"), form.nn);
    EXPECT_EQ(written.contains("ii"), form.ii);
    EXPECT_EQ(written.contains("item"), form.item);

    const content::GenerateCall& call = plan.config.generateEvent[0];
    const int64_t bound = form.maxItems(call, plan.config.shape.maxCurveSegmentCount,
                                        plan.config.shape.pipeSegmentCount);
    bool started = false;
    for (const json& step : d["runs"][0]["steps"]) {
      for (const json& setup : step["setups"]) {
        if (!setup["withItems"].get<bool>()) continue;
        const auto& calls = setup["calls"];
        // genLevelRandom starts the patterns of its cycle, not one of its own name.
        started = started || (!calls.empty() && (std::string(form.name) == "genLevelRandom" ||
                                                 calls[0] == form.name));
        EXPECT_LE(static_cast<int64_t>(setup["objects"].size()), bound);
      }
    }
    EXPECT_TRUE(started) << "the builder did not bind the call";
  }
  EXPECT_EQ(content::findGenerateCall("genLevel"), nullptr);
}

}  // namespace
