#include "engine/hook_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/headless_engine.h"

namespace {

using engine::HookHandle;
using engine::HookList;

TEST(HookList, TheHandleOwnsTheHook) {
  auto list = std::make_shared<HookList<int>>();
  int sum = 0;
  {
    HookHandle h = list->add([&sum](int v) { sum += v; });
    list->run(2);
    EXPECT_TRUE(h.active());
  }
  list->run(5);  // the handle went: so did the hook
  EXPECT_EQ(sum, 2);

  HookHandle a = list->add([&sum](int v) { sum += 10 * v; });
  HookHandle b = list->add([&sum](int v) { sum += 100 * v; });
  a = std::move(b);  // the hook a held goes; b's now belongs to a
  list->run(1);
  EXPECT_EQ(sum, 102);
  EXPECT_FALSE(b.active());  // a moved-from handle is inert
  a.reset();
  EXPECT_EQ(list->size(), 0u);
}

// Hooks changing the list while it runs: what runs in that round and in the next.
TEST(HookList, HooksMayAddAndRemoveHooksWhileItRuns) {
  struct Case {
    const char* what;
    std::vector<std::string> firstRound;
    std::vector<std::string> secondRound;
  };
  const Case cases[] = {
      {"removes itself", {"self", "after"}, {"after"}},
      {"removes a later hook", {"remover"}, {"remover"}},
      {"adds a hook", {"adder"}, {"adder", "added"}},
      {"clears the list", {"clearer"}, {}},
  };
  for (const Case& c : cases) {
    auto list = std::make_shared<HookList<>>();
    std::vector<std::string> calls;
    std::optional<HookHandle> self;
    std::optional<HookHandle> later;
    std::vector<HookHandle> added;
    const std::string what = c.what;
    if (what == "removes itself") {
      self = list->add([&] {
        calls.push_back("self");
        self->reset();
      });
      later = list->add([&] { calls.push_back("after"); });
    } else if (what == "removes a later hook") {
      self = list->add([&] {
        calls.push_back("remover");
        later->reset();
      });
      later = list->add([&] { calls.push_back("removed"); });
    } else if (what == "adds a hook") {
      self = list->add([&] {
        calls.push_back("adder");
        if (added.empty()) {
          added.push_back(list->add([&] { calls.push_back("added"); }));
        }
      });
    } else {
      self = list->add([&] {
        calls.push_back("clearer");
        list->clear();
      });
      later = list->add([&] { calls.push_back("cleared"); });
    }
    list->run();
    EXPECT_EQ(calls, c.firstRound) << c.what;
    calls.clear();
    list->run();
    EXPECT_EQ(calls, c.secondRound) << c.what;
  }
}

TEST(HookList, AHandleMayOutliveItsList) {
  HookHandle h;
  {
    auto list = std::make_shared<HookList<>>();
    h = list->add([] {});
    EXPECT_TRUE(h.active());
  }
  EXPECT_FALSE(h.active());
  h.reset();  // nothing to remove; must not touch the freed list
}

// Records when it goes, so the order of the engine's teardown can be checked.
struct Witness {
  std::vector<std::string>* order;
  std::string name;
  ~Witness() { order->push_back(name); }
};

struct RecordingService {
  std::vector<std::string>* order;
  ~RecordingService() { order->push_back("service"); }
};

TEST(EngineHooks, RunEveryFrameUntilTheirHandleGoesAndGoBeforeTheServices) {
  std::vector<std::string> order;
  int frames = 0;
  int fixed = 0;
  {
    HookHandle frameHook;  // outlives the engine
    engine::Engine e;
    e.services().set<RecordingService>(
        std::unique_ptr<RecordingService>(new RecordingService{&order}));
    auto witness = std::shared_ptr<Witness>(new Witness{&order, "hook"});
    frameHook = e.addFrameHook([&frames, witness] { ++frames; });
    witness.reset();  // the hook holds the only reference now
    HookHandle fixedHook = e.addFixedStepHook([&fixed](float dt) {
      EXPECT_FLOAT_EQ(dt, engine::Time::kFixedDelta);
      ++fixed;
    });
    e.frame(0.05f);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(fixed, 2);
    fixedHook.reset();
    e.frame(0.05f);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(fixed, 2);
    order.push_back("teardown");
    // The engine goes while frameHook still holds its hook: the engine drops the hook (and what
    // it captured) before its services.
  }
  EXPECT_EQ(order, (std::vector<std::string>{"teardown", "hook", "service"}));
}

}  // namespace
