#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// Records every hook it overrides; it has no lateUpdate or fixedUpdate of its own.
struct Ticker : engine::Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  void start() override { log->push_back(id + ":start"); }
  void update() override { log->push_back(id + ":update"); }
};

// Only a late hook: its update is the default one.
struct Follower : engine::Component {
  int late = 0;
  void lateUpdate() override { ++late; }
};

// Its hooks come from the base it derives from, none from itself.
struct QuietFollower : Follower {};

// No hook of its own at all.
struct Marker : engine::Component {
  int value = 0;
};

// Turns another component or object on or off in its update.
struct Switcher : engine::Component {
  engine::GameObject* target = nullptr;
  bool activate = false;
  void update() override {
    if (target != nullptr) target->setActive(activate);
  }
};

TEST(LiveComponents, ActiveStateFollowsFlagsAndParentsAsTheyChange) {
  HeadlessEngine h;
  auto& root = h.scene().createObject("root");
  auto& mid = h.scene().createObject("mid", &root.transform());
  auto& leaf = h.scene().createObject("leaf", &mid.transform());
  auto& other = h.scene().createObject("other");
  struct Step {
    const char* what;
    std::function<void()> change;
    bool leafActive;
  };
  const std::vector<Step> steps = {
      {"all active", [] {}, true},
      {"root off", [&] { root.setActive(false); }, false},
      {"leaf moved to an active root", [&] { leaf.transform().setParent(&other.transform()); },
       true},
      {"that root off", [&] { other.setActive(false); }, false},
      {"back under the inactive root", [&] { leaf.transform().setParent(&mid.transform()); },
       false},
      {"root on again", [&] { root.setActive(true); }, true},
      {"leaf itself off", [&] { leaf.setActive(false); }, false},
      {"leaf on, mid off",
       [&] {
         leaf.setActive(true);
         mid.setActive(false);
       },
       false},
      {"mid on", [&] { mid.setActive(true); }, true},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(leaf.activeInHierarchy(), s.leafActive) << s.what;
    EXPECT_EQ(mid.activeInHierarchy(), mid.activeSelf() && root.activeSelf()) << s.what;
  }
}

TEST(LiveComponents, ObjectsTurnedOnLaterStartOnceThenUpdateOnlyWhileActive) {
  std::vector<std::string> log;  // outlives the engine
  HeadlessEngine h;
  auto& holder = h.scene().createObject("holder");
  auto& o = h.scene().createObject("o", &holder.transform());
  auto& t = o.addComponent<Ticker>();
  t.log = &log;
  t.id = "t";
  holder.setActive(false);
  h.frames(3);
  EXPECT_TRUE(log.empty());
  holder.setActive(true);
  h.frames(2);
  holder.setActive(false);
  h.frames(2);
  holder.setActive(true);
  h.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"t:start", "t:update", "t:update", "t:update"}));
}

TEST(LiveComponents, TypesWithoutAHookStillRunTheHooksTheyHave) {
  HeadlessEngine h;
  auto& o = h.scene().createObject("o");
  auto& f = o.addComponent<Follower>();
  std::vector<std::string> log;
  auto& t = o.addComponent<Ticker>();
  t.log = &log;
  h.frames(5);
  EXPECT_EQ(f.late, 5);
  EXPECT_EQ(std::count(log.begin(), log.end(), ":update"), 5);
  // Off and on again: the type keeps its hooks.
  f.setEnabled(false);
  h.frames(2);
  f.setEnabled(true);
  h.frames(2);
  EXPECT_EQ(f.late, 7);
}

// Which hooks a type lacks is read from its declarations when it is added: a hook overridden
// only by a base in between still runs, and one with no hooks beside it changes nothing.
TEST(LiveComponents, HooksInheritedFromABaseRunLikeTheTypesOwn) {
  HeadlessEngine h;
  auto& o = h.scene().createObject("o");
  o.addComponent<Marker>();
  auto& inherited = o.addComponent<QuietFollower>();
  auto& own = o.addComponent<Follower>();
  std::vector<std::string> log;
  auto& t = h.scene().createObject("t").addComponent<Ticker>();
  t.log = &log;
  h.frames(4);
  EXPECT_EQ(inherited.late, 4);
  EXPECT_EQ(own.late, 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), ":update"), 4);
}

TEST(LiveComponents, AnObjectTurnedOffByAnEarlierUpdateSkipsItsOwnInThatFrame) {
  std::vector<std::string> log;  // outlives the engine
  HeadlessEngine h;
  auto& first = h.scene().createObject("first");
  auto& switcher = first.addComponent<Switcher>();
  auto& second = h.scene().createObject("second");
  auto& t = second.addComponent<Ticker>();
  t.log = &log;
  t.id = "t";
  h.frames(1);
  ASSERT_EQ(log, (std::vector<std::string>{"t:start", "t:update"}));
  switcher.target = &second;
  switcher.activate = false;
  h.frames(2);
  EXPECT_EQ(log.size(), 2u);
  // Turned on again by the earlier update: it joins from the next phase on.
  switcher.activate = true;
  h.frames(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "t:update"), 2);
  EXPECT_EQ(log.back(), "t:update");
}

TEST(LiveComponents, RowsUnderAnInactivePanelRunTheFrameItIsShown) {
  // Rows under an inactive panel are outside every list; the one ticking component still runs
  // each frame, and the rows join at the next frame once the panel is shown.
  std::vector<std::string> log;  // outlives the engine
  HeadlessEngine h;
  auto& panel = h.scene().createObject("panel");
  panel.setActive(false);
  for (int i = 0; i < 200; ++i) {
    auto& row = h.scene().createObject("row", &panel.transform());
    row.addComponent<Follower>();
  }
  auto& t = h.scene().createObject("ticker").addComponent<Ticker>();
  t.log = &log;
  h.frames(3);
  EXPECT_EQ(std::count(log.begin(), log.end(), ":update"), 3);
  panel.setActive(true);
  h.frames(1);
  int late = 0;
  for (engine::Transform* row : panel.transform().children()) {
    late += row->gameObject().getComponent<Follower>()->late;
  }
  EXPECT_EQ(late, 200);
}

}  // namespace
