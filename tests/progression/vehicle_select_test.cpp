/*
 * Drives the garage screen in a headless game: paging through vehicles, going back, selecting,
 * buying, and reading the stored choice. VehicleSelect::n is the vehicle on show and active the
 * selected one; paging moves n alone, while Select copies the choice to active and to the NVehicle
 * preference. A test first calls saved to put the wallet and unlocks in place, then build, which
 * wires the scene and runs one frame. SaveLoad and VehicleSelect hold static state, so it outlives
 * a single build and has to be set or reset deliberately.
 */
#include "progression/vehicle_select.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/pref_store.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "progression/color_custom.h"
#include "progression/quantity.h"
#include "progression/save_load.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

// A garage of four models with its controls, switch effect and colour customisation, and a
// wallet that buys through it. The save file lives in a temporary folder.
class GarageTest : public ::testing::Test {
 protected:
  // Runs before the test body, so the SaveFile call in saved already goes to the temporary folder.
  void SetUp() override { SaveLoad::useStorage({.dataFolder = dir.path().string()}); }

  // Sets the static wallet and unlock lists and writes them out. Call it before build, so that the
  // garage starts from these values; ships holds one 0 or 1 per vehicle, in vehicle order.
  static void saved(int32_t cubes, std::vector<int32_t> ships) {
    SaveLoad::overallCubesQ = cubes;
    SaveLoad::unlockedShips = std::move(ships);
    SaveLoad::unlockedLevels = std::vector<int32_t>{1, 0, 0, 0, 0};
    SaveLoad::SaveFile();
  }

  // Creates the garage objects and wires their references between beginBuild and endBuild, then
  // runs a frame so the components have started before a test touches them. Calling it again
  // builds a new garage and redirects the fixture's pointers to it.
  void build() {
    auto& s = h.scene();
    s.beginBuild();
    auto& logic = s.createObject("Garage");
    garage = &logic.addComponent<VehicleSelect>();
    for (int v = 0; v < Quantity::cantidadNaves; ++v) {
      garage->vehicles.push_back(&s.createObject("Model" + std::to_string(v)));
    }
    auto& effect = s.createObject("Switch");
    garage->ps = &effect.addComponent<engine::ParticleSystem>();
    // With automatic start and looping off, a playing effect can be put down to a page turn.
    garage->ps->playOnAwake = false;
    garage->ps->loop = false;
    child =
        &s.createObject("SwitchSparks", &effect.transform()).addComponent<engine::ParticleSystem>();
    child->playOnAwake = false;
    child->loop = false;
    garage->unlockButton = &s.createObject("Unlock");
    garage->selectButton = &s.createObject("Select");
    garage->priceText = &s.createObject("Price").addComponent<engine::Text>();
    // Counts departures from the garage, so a test can tell one exit from none or two.
    garage->exitMain = [this] { ++exits; };
    colors = &logic.addComponent<ColorCustom>();
    // Two materials for each vehicle, so four vehicles need eight.
    for (int i = 0; i < 2 * Quantity::cantidadNaves; ++i) {
      colors->MaterialesNaves.push_back(std::make_shared<engine::Material>("glow"));
    }
    garage->colorCustom = colors;
    qty = &logic.addComponent<Quantity>();
    qty->vehicleSelect = garage;
    s.endBuild();
    h.frames(1);
  }

  // Which models show, as a text of 0 and 1 in vehicle order.
  std::string shown() const {
    std::string out;
    for (auto* m : garage->vehicles) {
      out += m->activeSelf() ? '1' : '0';
    }
    return out;
  }
  bool unlockShown() const { return garage->unlockButton->activeSelf(); }
  bool selectShown() const { return garage->selectButton->activeSelf(); }
  engine::PrefStore& prefs() { return h.engine().prefs(); }

  // Declared before the game so that it is destroyed after it: the folder outlives the engine that
  // may use it.
  testing_support::TempDir dir;
  HeadlessGame h;
  // These pointers do not own anything; the objects belong to the scene, and build must run before
  // they are used.
  VehicleSelect* garage = nullptr;
  ColorCustom* colors = nullptr;
  Quantity* qty = nullptr;
  engine::ParticleSystem* child = nullptr;
  int exits = 0;
};

TEST_F(GarageTest, PagingWrapsBothWaysAndPlaysTheSwitchEffect) {
  saved(0, {1, 1, 1, 1});
  build();
  EXPECT_EQ(shown(), "1000");
  // Starting at 0, ShowPrev wraps to 3 and then goes to 2; ShowNext climbs back to 3, wraps to 0
  // and reaches 1.
  const struct {
    bool next;
    int n;
    const char* shown;
  } steps[] = {{false, 3, "0001"}, {false, 2, "0010"}, {true, 3, "0001"},
               {true, 0, "1000"},  {true, 1, "0100"},  {false, 0, "1000"}};
  for (const auto& step : steps) {
    // Both effects are stopped first, otherwise one still playing from the previous step would
    // satisfy the checks below.
    garage->ps->stop(true);
    child->stop(true);
    step.next ? garage->ShowNext() : garage->ShowPrev();
    EXPECT_EQ(VehicleSelect::n, step.n);
    EXPECT_EQ(shown(), step.shown) << step.n;
    EXPECT_TRUE(garage->ps->isPlaying());
    EXPECT_TRUE(child->isPlaying());  // the effect's own child effects too
  }
  // Six page turns have left the selection where it was.
  EXPECT_EQ(VehicleSelect::active, 0);
  EXPECT_EQ(exits, 0);
}

TEST_F(GarageTest, BackRestoresTheSelectedVehicleWithoutWritingTheChoice) {
  saved(0, {1, 1, 0, 0});
  // The pass without a stored choice has to come first, because both passes share one preference
  // store and the key stays once it is set.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    if (stored) {
      prefs().setInt("NVehicle", 1);
    }
    build();
    const int selected = stored ? 1 : 0;
    EXPECT_EQ(VehicleSelect::active, selected);
    // Two pages lead from 0 to 2, or from 1 to 3; both targets are locked, so the unlock button
    // must show.
    garage->ShowNext();
    garage->ShowNext();
    EXPECT_TRUE(unlockShown());
    garage->Back();
    EXPECT_EQ(VehicleSelect::n, selected);
    EXPECT_EQ(VehicleSelect::active, selected);
    EXPECT_EQ(shown(), stored ? "0100" : "1000");
    // Back must not create the key when there was none, even though the selection reads as 0.
    EXPECT_EQ(prefs().hasKey("NVehicle"), stored);
    if (stored) {
      EXPECT_EQ(prefs().getInt("NVehicle"), 1);
    }
    EXPECT_EQ(exits, 1);
    exits = 0;
  }
}

TEST_F(GarageTest, SelectStoresTheVehicleOnShowAndLeaves) {
  saved(0, {1, 0, 1, 0});
  build();
  // Pages backwards from 0 through the locked vehicle 3 to the unlocked vehicle 2.
  garage->ShowPrev();
  garage->ShowPrev();
  ASSERT_EQ(VehicleSelect::n, 2);
  ASSERT_TRUE(selectShown());
  EXPECT_FALSE(unlockShown());
  garage->Select();
  EXPECT_EQ(VehicleSelect::active, 2);
  EXPECT_EQ(prefs().getInt("NVehicle", -1), 2);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(shown(), "0010");
}

TEST_F(GarageTest, BuyingSwapsTheControlsAtOnceButSelectsNothing) {
  saved(20000, {1, 0, 0, 0});
  build();
  garage->ShowNext();
  garage->ShowNext();
  EXPECT_TRUE(unlockShown());
  EXPECT_FALSE(selectShown());
  EXPECT_EQ(VehicleSelect::price, 15000);
  EXPECT_EQ(garage->priceText->text, "<size=60>□</size>x15000");
  // The purchase takes two steps, opening the panel and then accepting. It costs 15000 of the
  // 20000 cubes, which leaves 5000.
  qty->activateUnlockPanel();
  qty->acceptButton();
  EXPECT_FALSE(unlockShown());
  EXPECT_TRUE(selectShown());
  EXPECT_EQ(SaveLoad::overallCubesQ, 5000);
  EXPECT_EQ((*SaveLoad::unlockedShips)[2], 1);
  // Owning a vehicle is not choosing it: until Select is called, no preference is written and
  // vehicle 0 remains active.
  EXPECT_FALSE(prefs().hasKey("NVehicle"));
  EXPECT_EQ(VehicleSelect::active, 0);
  garage->Select();
  EXPECT_EQ(prefs().getInt("NVehicle", -1), 2);
}

TEST_F(GarageTest, AStoredChoiceOutsideTheListReadsAsVehicleZero) {
  saved(0, {1, 1, 1, 1});
  // With four vehicles 3 is the last valid index and 4 the first invalid one. The text and float
  // cases hold a 2 that would be in range, so it is the stored type that gets them rejected.
  const struct {
    const char* what;
    std::function<void(engine::PrefStore&)> store;
    int expected;
    bool logged;
  } cases[] = {
      {"3", [](engine::PrefStore& p) { p.setInt("NVehicle", 3); }, 3, false},
      {"4", [](engine::PrefStore& p) { p.setInt("NVehicle", 4); }, 0, true},
      {"-1", [](engine::PrefStore& p) { p.setInt("NVehicle", -1); }, 0, true},
      {"huge", [](engine::PrefStore& p) { p.setInt("NVehicle", 2147483647); }, 0, true},
      {"text", [](engine::PrefStore& p) { p.setString("NVehicle", "2"); }, 0, true},
      {"float", [](engine::PrefStore& p) { p.setFloat("NVehicle", 2.0f); }, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the static selection and the log, so that neither the previous case's vehicle nor its
    // message can decide this one.
    VehicleSelect::resetStatics();
    h.clearLog();
    c.store(prefs());
    build();
    EXPECT_EQ(VehicleSelect::active, c.expected);
    EXPECT_EQ(VehicleSelect::n, c.expected);
    EXPECT_EQ(h.logContains("NVehicle"), c.logged);
    std::string expectedShown = "0000";
    expectedShown[static_cast<size_t>(c.expected)] = '1';
    EXPECT_EQ(shown(), expectedShown);
    // The modulo covers the stored 3, which pages on to 0, while the fallback cases go from 0 to
    // 1.
    garage->ShowNext();  // pages from a valid index
    EXPECT_EQ(VehicleSelect::n, (c.expected + 1) % 4);
  }
}

}  // namespace
