#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// The hooks use events without a null check, so it must be set before the first of them runs.
// seenInAwake starts at -1 to tell "awake has not run" from "awake saw the default 0".
struct Recorder : engine::Component {
  std::vector<std::string>* events = nullptr;
  std::string id;
  int configured = 0;
  int seenInAwake = -1;
  void awake() override {
    seenInAwake = configured;
    events->push_back(id + ":awake");
  }
  void start() override { events->push_back(id + ":start"); }
  void update() override { events->push_back(id + ":update"); }
  void onDestroy() override { events->push_back(id + ":destroy"); }
};

TEST(Lifecycle, CreationThenStartThenUpdates) {
  std::vector<std::string> events;  // outlives the engine, whose teardown still records
  HeadlessEngine h;
  // A scene set-up is a build: the creation hook waits until the fields are set.
  h.scene().beginBuild();
  auto& o = h.scene().createObject("o");
  auto& r = o.addComponent<Recorder>();
  r.events = &events;
  r.id = "r";
  r.configured = 3;
  EXPECT_TRUE(events.empty());
  // Closing the build runs awake at once, with the fields in place; start still waits for a frame.
  h.scene().endBuild();
  EXPECT_EQ(r.seenInAwake, 3);
  h.frames(2);
  // start and the first update share a frame, so two frames give one start and two updates.
  EXPECT_EQ(events, (std::vector<std::string>{"r:awake", "r:start", "r:update", "r:update"}));

  // Outside a build the hook runs inside addComponent.
  struct Awoken : engine::Component {
    bool awoke = false;
    void awake() override { awoke = true; }
  };
  // The flag is read as soon as addComponent returns, with no frame in between.
  EXPECT_TRUE(h.scene().createObject("late").addComponent<Awoken>().awoke);
}

TEST(Lifecycle, TemplateHooksSeeConfiguredFields) {
  std::vector<std::string> events;  // outlives the engine, whose teardown still records
  HeadlessEngine h;
  // The factory only builds and returns the root. If awake ran inside addComponent here, it would
  // go through a null events pointer.
  engine::Template tmpl{"item", [&events](engine::Scene& s) -> engine::GameObject& {
                          auto& root = s.createObject("item");
                          auto& r = root.addComponent<Recorder>();
                          r.events = &events;
                          r.id = "item";
                          r.configured = 7;
                          auto& child = s.createObject("child", &root.transform());
                          // This recorder keeps an empty id, so its entries read ":awake",
                          // ":start" and ":update".
                          child.addComponent<Recorder>().events = &events;
                          return root;
                        }};
  auto& parent = h.scene().createObject("parent");
  auto& item = h.scene().instantiate(tmpl, &parent.transform());
  EXPECT_EQ(item.transform().parent(), &parent.transform());
  EXPECT_EQ(item.getComponent<Recorder>()->seenInAwake, 7);
  EXPECT_EQ(events.size(), 2u);  // both creation hooks, no start yet
  h.frames(1);
  // The child was created after the root, so its update comes last in the frame.
  EXPECT_EQ(events.back(), ":update");
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  std::vector<std::string> events;  // outlives the engine, whose teardown still records
  HeadlessEngine h;
  h.scene().beginBuild();
  auto& parent = h.scene().createObject("segment");
  for (int i = 0; i < 5; ++i) {
    auto& child = h.scene().createObject("item" + std::to_string(i), &parent.transform());
    auto& r = child.addComponent<Recorder>();
    r.events = &events;
    r.id = std::to_string(i);
  }
  h.scene().endBuild();
  // A loop by index over the children reaches all of them because nothing leaves yet.
  for (int i = 0; i < parent.transform().childCount(); ++i) {
    // If children left at once, the count would shrink while i grew: of five, indices 0, 1 and 2
    // would be destroyed and the loop would stop at i = 3 with two left.
    h.scene().destroy(parent.transform().child(i)->gameObject());
  }
  EXPECT_EQ(parent.transform().childCount(), 5);
  h.frames(1);
  EXPECT_EQ(parent.transform().childCount(), 0);
  // Only the segment is left; it was not destroyed itself.
  EXPECT_EQ(h.scene().objectCount(), 1u);
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.ends_with(":destroy"); }),
            5);
}

TEST(Lifecycle, ChildrenGoWithTheirParentAndDelayedDestroyWaits) {
  HeadlessEngine h;
  auto& root = h.scene().createObject("root");
  h.scene().createObject("child", &root.transform());
  auto& effect = h.scene().createObject("effect");
  h.scene().destroy(effect, 0.5f);
  h.scene().destroy(root);
  h.frames(1);
  EXPECT_EQ(h.scene().find("child"), nullptr);
  EXPECT_NE(h.scene().find("effect"), nullptr);
  // 25 frames of 0.02 s make up the 0.5 s delay by themselves.
  h.frames(25, 0.02f);  // 0.5 s after the call, counting the first frame
  EXPECT_EQ(h.scene().find("effect"), nullptr);
}

// On its destroy hook, destroys another object or removes another component.
struct Chain : engine::Component {
  std::vector<std::string>* events = nullptr;
  engine::GameObject* destroyNext = nullptr;
  engine::Component* removeNext = nullptr;
  void onDestroy() override {
    events->push_back("chain:destroy");
    if (destroyNext != nullptr) scene().destroy(*destroyNext);
    if (removeNext != nullptr) removeNext->gameObject().removeComponent(*removeNext);
  }
};

// Whatever way a component or object is sent off, and however often, its destroy hook runs
// once and it is freed once; what goes from inside a destroy hook goes at the next frame's end.
TEST(Lifecycle, EachLeavesOnceWhicheverWayItIsSentOff) {
  std::vector<std::string> events;  // outlives the engine, whose teardown still records
  HeadlessEngine h;
  auto record = [&](engine::GameObject& o, const std::string& id) -> Recorder& {
    auto& r = o.addComponent<Recorder>();
    r.events = &events;
    r.id = id;
    return r;
  };
  const auto count = [&events](const std::string& e) {
    return std::count(events.begin(), events.end(), e);
  };
  h.scene().beginBuild();  // the recorders' creation hooks run once their fields are set
  auto& parent = h.scene().createObject("parent");
  auto& child = h.scene().createObject("child", &parent.transform());
  record(parent, "parent");
  auto& childRecorder = record(child, "child");
  auto& keeper = h.scene().createObject("keeper");
  auto& lone = record(keeper, "lone");
  record(keeper, "kept");
  auto& later = h.scene().createObject("later");
  record(later, "later");
  auto& laterKeeper = h.scene().createObject("laterKeeper");
  auto& removedLater = record(laterKeeper, "removedLater");
  auto& chain = h.scene().createObject("chain").addComponent<Chain>();
  chain.events = &events;
  chain.destroyNext = &later;
  chain.removeNext = &removedLater;
  h.scene().endBuild();
  h.frames(1);
  events.clear();

  h.scene().destroy(child);  // and again with its parent
  h.scene().destroy(parent);
  child.removeComponent(childRecorder);  // removed and destroyed in the same frame
  keeper.removeComponent(lone);          // the object stays
  h.scene().destroy(chain.gameObject());
  h.frames(1);
  for (const char* e : {"parent:destroy", "child:destroy", "lone:destroy", "chain:destroy"}) {
    EXPECT_EQ(count(e), 1) << e;
  }
  EXPECT_EQ(count("later:destroy"), 0) << "sent off from a destroy hook: next frame";
  EXPECT_EQ(count("removedLater:destroy"), 0);
  EXPECT_EQ(h.scene().find("parent"), nullptr);
  EXPECT_EQ(h.scene().find("child"), nullptr);
  EXPECT_EQ(keeper.components().size(), 1u);
  EXPECT_EQ(count("kept:update"), 1);
  h.frames(1);
  EXPECT_EQ(count("later:destroy"), 1);
  EXPECT_EQ(count("removedLater:destroy"), 1);
  EXPECT_EQ(h.scene().find("later"), nullptr);
  EXPECT_TRUE(laterKeeper.components().empty());
  EXPECT_EQ(count("kept:update"), 2);
  h.frames(1);
  EXPECT_EQ(count("later:destroy"), 1);
  EXPECT_EQ(count("removedLater:destroy"), 1);
}

TEST(Lifecycle, ObjectsWithoutComponentsAreFreedToo) {
  HeadlessEngine h;
  auto& bare = h.scene().createObject("bare");
  h.scene().createObject("bareChild", &bare.transform());
  const size_t before = h.scene().objectCount();
  h.scene().destroy(bare);
  h.frames(1);
  // The object and its child make two. Comparing with the earlier count avoids assuming that the
  // scene started empty.
  EXPECT_EQ(h.scene().objectCount(), before - 2);
  EXPECT_EQ(h.scene().find("bareChild"), nullptr);
}

TEST(Lifecycle, InactiveObjectsAndDisabledComponentsDoNotUpdate) {
  std::vector<std::string> events;  // outlives the engine, whose teardown still records
  HeadlessEngine h;
  h.scene().beginBuild();
  auto& parent = h.scene().createObject("parent");
  auto& child = h.scene().createObject("child", &parent.transform());
  auto& r = child.addComponent<Recorder>();
  r.events = &events;
  h.scene().endBuild();
  parent.setActive(false);
  h.frames(1);
  // start is held back too while the parent is inactive, otherwise there would be two entries.
  EXPECT_TRUE(events.size() == 1u);  // just the creation hook
  parent.setActive(true);
  r.setEnabled(false);
  h.frames(1);
  // An active object is not enough: the disabled component gets neither start nor update.
  EXPECT_EQ(events.size(), 1u);
  r.setEnabled(true);
  h.frames(1);
  // Start and update both run in this frame, and the update is the later entry.
  EXPECT_EQ(events.back(), ":update");
}

struct Thrower : engine::Component {
  int updates = 0;
  int after = 0;
  void update() override {
    // Counted before the throw, so the number shows how often the hook was entered.
    ++updates;
    throw std::runtime_error("boom");
    ++after;  // never reached: the rest of the hook does not run
  }
};

struct Counter : engine::Component {
  int updates = 0;
  void update() override { ++updates; }
};

TEST(Lifecycle, AFailingHookIsLoggedAndTheFrameGoesOn) {
  HeadlessEngine h;
  auto& bad = h.scene().createObject("bad").addComponent<Thrower>();
  // Created after the thrower, so its update comes later in the frame and shows that the exception
  // did not cut the phase short.
  auto& good = h.scene().createObject("good").addComponent<Counter>();
  h.frames(3);
  // Throwing does not take a component out of the updates: it is called again in each of the three
  // frames, which also gives three failures.
  EXPECT_EQ(bad.updates, 3);
  EXPECT_EQ(bad.after, 0);
  EXPECT_EQ(good.updates, 3);
  EXPECT_TRUE(h.logContains("Thrower.update on \"bad\" failed: boom"));
  EXPECT_EQ(h.engine().failureCount(), 3);
}

TEST(Lifecycle, FindByNameAndTagAndKeptObjects) {
  HeadlessEngine h;
  auto& a = h.scene().createObject("Ads");
  a.setTag("AudioAnalizer");
  h.scene().dontDestroyOnLoad(a);
  h.engine().scenes().registerScene("Next", [](engine::Scene& s) { s.createObject("n"); });
  h.scene().createObject("goes");
  // The scene is switched inside this call, so the checks below need no frame.
  ASSERT_TRUE(h.engine().scenes().activateNow("Next"));
  EXPECT_EQ(h.scene().find("goes"), nullptr);
  // Comparing addresses shows that the same object was carried over, not a copy.
  EXPECT_EQ(h.scene().find("Ads"), &a);
  EXPECT_EQ(h.scene().findWithTag("AudioAnalizer"), &a);
  EXPECT_NE(h.scene().find("n"), nullptr);
}

}  // namespace

namespace {

// Logs every phase it runs in.
struct Ordered : engine::Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  void start() override { log->push_back("start " + id); }
  void update() override { log->push_back("update " + id); }
  void lateUpdate() override { log->push_back("late " + id); }
  void fixedUpdate() override { log->push_back("fixed " + id); }
};

// Returns the ids logged for one phase, in log order. The match is tied to the start of the line
// and includes the space, so "update c" gives "c" for "update".
std::vector<std::string> phase(const std::vector<std::string>& log, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : log) {
    if (line.rfind(name + " ", 0) == 0) {
      out.push_back(line.substr(name.size() + 1));
    }
  }
  return out;
}

TEST(UpdateOrder, LowerValuesRunFirstAndEqualValuesKeepTheirCreationOrder) {
  // In the second row the orders are a 0, b -5, c 0, d 3, e -5. The two at -5 run first as b, e,
  // then a, c at 0, then d.
  const struct {
    std::vector<int> orders;  // one component per entry, created in this order: a, b, c, ...
    std::vector<std::string> expected;
  } cases[] = {
      {{0, 0, 0}, {"a", "b", "c"}},
      {{0, -5, 0, 3, -5}, {"b", "e", "a", "c", "d"}},
      {{2, 1, 0}, {"c", "b", "a"}},
      {{-1, 0, -1, 0}, {"a", "c", "b", "d"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    HeadlessEngine h;
    for (size_t i = 0; i < c.orders.size(); ++i) {
      // Each on its own object, some as siblings of earlier ones: objects do not decide.
      auto& o = h.scene().createObject("o" + std::to_string(i));
      auto& r = o.addComponent<Ordered>();
      r.log = &log;
      r.id = std::string(1, static_cast<char>('a' + i));
      // The order is set after the component has been added, so the engine must sort by the value
      // it finds when the phase runs, not by the one at creation.
      r.setUpdateOrder(c.orders[i]);
    }
    // The frame lasts exactly one fixed step, so fixedUpdate runs once per component and its list
    // can be compared like the others.
    h.frames(1, engine::Time::kFixedDelta);
    for (const char* name : {"start", "fixed", "update", "late"}) {
      EXPECT_EQ(phase(log, name), c.expected) << name << " with " << c.orders.size();
    }
  }
}

TEST(UpdateOrder, AChangeOrANewComponentTakesEffectFromTheNextPhase) {
  std::vector<std::string> log;
  HeadlessEngine h;
  // Setting the log after addComponent is fine here, outside a build, because Ordered has no awake
  // hook.
  auto make = [&](const std::string& id, int order) -> Ordered& {
    auto& r = h.scene().createObject(id).addComponent<Ordered>();
    r.log = &log;
    r.id = id;
    r.setUpdateOrder(order);
    return r;
  };
  make("a", 0);
  Ordered& b = make("b", 0);
  h.frames(1, 0.001f);
  EXPECT_EQ(phase(log, "update"), (std::vector<std::string>{"a", "b"}));
  log.clear();
  b.setUpdateOrder(-1);
  make("c", -2);  // not started yet: runs its start now, its updates with the others
  h.frames(1, 0.001f);
  EXPECT_EQ(phase(log, "update"), (std::vector<std::string>{"c", "b", "a"}));

  // A component added by an update joins on the next frame, wherever its order puts it.
  struct Spawner : engine::Component {
    std::function<void()> spawn;
    void update() override {
      if (spawn) {
        // The member is emptied before the call, so later frames find no function and spawn
        // nothing more.
        std::exchange(spawn, nullptr)();
      }
    }
  };
  h.scene().createObject("spawner").addComponent<Spawner>().spawn = [&] { make("d", -9); };
  log.clear();
  h.frames(1, 0.001f);  // the spawner starts and spawns d during the updates: d waits
  EXPECT_EQ(phase(log, "update"), (std::vector<std::string>{"c", "b", "a"}));
  log.clear();
  h.frames(1, 0.001f);
  // With order -9, d now runs ahead of c at -2. The spawner writes nothing to the log, so it does
  // not show in these lists.
  EXPECT_EQ(phase(log, "update"), (std::vector<std::string>{"d", "c", "b", "a"}));
}

}  // namespace
