/*
 * Checks which vehicle model a holder places from the stored choice, and how the copy is attached.
 * Preferences must be written before HolderRun::build(), because the copy is expected as soon as
 * the build ends, without a frame being run.
 */
#include "progression/ins_vehicle.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

// Model v: a root turned 30 × (v + 1) degrees about y, scaled 0.5, with one child part.
engine::Template model(int v) {
  // The builder captures v by value, since it runs after this function has returned. The index
  // goes into the name and the angle, so a test can tell which model was placed.
  return {"Model" + std::to_string(v), [v](engine::Scene& s) -> engine::GameObject& {
            auto& root = s.createObject("Model" + std::to_string(v));
            root.transform().setLocalRotation(
                engine::angleAxis(30.0f * static_cast<float>(v + 1), {0.0f, 1.0f, 0.0f}));
            root.transform().setLocalScale(glm::vec3(0.5f));
            root.transform().setLocalPosition({4.0f, 5.0f, 6.0f});  // ignored: placed at origin
            s.createObject("Part", &root.transform());
            return root;
          }};
}

struct HolderRun {
  HeadlessGame h;
  engine::GameObject* holder = nullptr;
  InsVehicle* placement = nullptr;

  // The run's vehicle holder, away from the origin, turned and scaled.
  void build() {
    auto& s = h.scene();
    s.beginBuild();
    auto& parent = s.createObject("Seat");
    parent.transform().setLocalPosition({1.0f, -2.0f, 3.0f});
    // The holder ends up at (1, -1.5, 3) in the world, so a copy placed at the world origin would
    // be noticed.
    holder = &s.createObject("Holder", &parent.transform());
    holder->transform().setLocalPosition({0.0f, 0.5f, 0.0f});
    holder->transform().setLocalScale(glm::vec3(2.0f));
    placement = &holder->addComponent<InsVehicle>();
    for (int v = 0; v < 4; ++v) {
      // The list is filled before endBuild(), so it is complete when the choice is looked up.
      placement->Vehicles.push_back(model(v));
    }
    s.endBuild();
  }
};

TEST(InsVehicle, PlacesTheChosenModelAtTheHoldersOriginWithItsOwnRotationAndScale) {
  HolderRun run;
  run.h.engine().prefs().setInt("NVehicle", 2);
  run.build();
  engine::GameObject* copy = run.placement->placed();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Model2");
  ASSERT_EQ(copy->transform().parent(), &run.holder->transform());
  // Exactly one copy, and none of the other three models, hangs under the holder.
  EXPECT_EQ(run.holder->transform().childCount(), 1);
  const engine::Transform& t = copy->transform();
  // The model set (4, 5, 6) as its own position; it must be replaced by zero relative to the
  // holder.
  EXPECT_NEAR(glm::length(t.localPosition()), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::length(t.position() - run.holder->transform().position()), 0.0f, 1e-5f);
  // The local scale stays 0.5, so the holder's factor of 2 applies on top of it and is not folded
  // in.
  EXPECT_NEAR(glm::length(t.localScale() - glm::vec3(0.5f)), 0.0f, 1e-6f);
  // Model 2 is turned by 30 × (2 + 1) = 90 degrees.
  EXPECT_TRUE(engine::rotationsEqual(t.rotation(), engine::angleAxis(90.0f, {0.0f, 1.0f, 0.0f})));
  EXPECT_NE(t.find("Part"), nullptr);
}

// With four models the usable choices are 0 to 3, and 4 is the first one past the end. A missing
// key is normal and stays silent, while an unusable one is logged by name.
TEST(InsVehicle, AFreshInstallOrABadChoiceUsesTheFirstVehicle) {
  const struct {
    const char* what;
    void (*store)(engine::PrefStore&);
    const char* expected;
    bool logged;
  } cases[] = {
      {"absent", [](engine::PrefStore&) {}, "Model0", false},
      {"last", [](engine::PrefStore& p) { p.setInt("NVehicle", 3); }, "Model3", false},
      {"past the list", [](engine::PrefStore& p) { p.setInt("NVehicle", 4); }, "Model0", true},
      {"negative", [](engine::PrefStore& p) { p.setInt("NVehicle", -7); }, "Model0", true},
      {"text", [](engine::PrefStore& p) { p.setString("NVehicle", "1"); }, "Model0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own game, so neither a stored choice nor a log line carries over.
    HolderRun run;
    c.store(run.h.engine().prefs());
    run.build();
    ASSERT_NE(run.placement->placed(), nullptr);
    EXPECT_EQ(run.placement->placed()->name(), c.expected);
    EXPECT_EQ(run.h.logContains("NVehicle"), c.logged);
    // A bad choice is handled inside the component and must not count as an engine failure.
    EXPECT_EQ(run.h.engine().failureCount(), 0);
  }
}

}  // namespace
