/*
 * Checks that the values the game keeps across scenes live in one GameState object, although game
 * code reaches them through class-level names. One test compares addresses to show that name and
 * field are the same storage. The others write through the names as a session would, then look for
 * start values again, first after resetGameState() and then after a second HeadlessGame is built.
 * Because the state outlives a single game object, what one test leaves behind could otherwise
 * reach the next.
 */
#include "progression/game_state.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/music_list_manger.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/render/material.h"
#include "menu/loading_overlay.h"
#include "menu/settings_manager.h"
#include "progression/color_custom.h"
#include "progression/save_load.h"
#include "progression/vehicle_select.h"
#include "support/headless_game.h"
#include "tunnel/generator.h"
#include "tunnel/player.h"

namespace {

using testing_support::HeadlessGame;

// Every class-level name of a value kept across scenes, with where it must live in the state.
struct Binding {
  const char* name;
  const void* byName;
  const void* inState;
};

// Holds addresses, not values, as const void* so that floats, vectors and strings fit one table. A
// kept value without a row here goes unchecked by the address test.
std::vector<Binding> bindings() {
  GameState& s = gameState();
  return {
      {"Player::distanceTraveled", &Player::distanceTraveled, &s.run.distanceTraveled},
      {"Player::lengthAS", &Player::lengthAS, &s.run.lengthAS},
      {"Player::accelerometer", &Player::accelerometer, &s.run.accelerometer},
      {"Generator::x", &Generator::x, &s.tunnel.x},
      {"Generator::v", &Generator::v, &s.tunnel.v},
      {"Generator::vv", &Generator::vv, &s.tunnel.vv},
      {"Generator::ii", &Generator::ii, &s.tunnel.ii},
      {"SaveLoad::overallCubesQ", &SaveLoad::overallCubesQ, &s.save.overallCubesQ},
      {"SaveLoad::unlockedShips", &SaveLoad::unlockedShips, &s.save.unlockedShips},
      {"SaveLoad::unlockedLevels", &SaveLoad::unlockedLevels, &s.save.unlockedLevels},
      {"VehicleSelect::active", &VehicleSelect::active, &s.garage.active},
      {"VehicleSelect::n", &VehicleSelect::n, &s.garage.n},
      {"VehicleSelect::price", &VehicleSelect::price, &s.garage.price},
      {"ColorCustom::colorsRestored", &ColorCustom::colorsRestored, &s.colours.colorsRestored},
      {"SettingsManager::language", &SettingsManager::language, &s.menu.language},
      {"LoadingOverlay::templateName", &LoadingOverlay::templateName, &s.menu.loadingStyle},
      {"MusicListManger::nClip", &MusicListManger::nClip, &s.menu.nClip},
  };
}

TEST(GameState, EveryKeptNameIsAFieldOfTheOneState) {
  for (const Binding& b : bindings()) {
    // Pointers are compared, so two separate copies that happen to hold equal values still fail.
    // EXPECT lets the remaining rows run after a mismatch.
    EXPECT_EQ(b.byName, b.inState) << b.name;
  }
}

// Everything a session changes, written through the names the game uses.
void playASession() {
  // These values must differ from the start values, or the tests below would pass even if nothing
  // were reset.
  Player::distanceTraveled = 412.5f;
  Player::lengthAS = 187.0f;
  Player::accelerometer = true;
  Generator::x = 40, Generator::v = 3, Generator::vv = 2, Generator::ii = 5;
  SaveLoad::overallCubesQ = 900;
  SaveLoad::unlockedShips = std::vector<int32_t>{1, 1, 0, 0};
  SaveLoad::unlockedLevels = std::vector<int32_t>{1, 0, 0};
  SaveLoad::useStorage({.dataFolder = "/nowhere"});
  VehicleSelect::active = 2, VehicleSelect::n = 3, VehicleSelect::price = 500;
  ColorCustom::colorsRestored = true;
  SettingsManager::language = "Spanish";
  LoadingOverlay::templateName = "Stock_Style_Other";
  MusicListManger::nClip = 4;
}

TEST(GameState, ResetBringsBackEveryProgramStartValue) {
  playASession();
  resetGameState();
  EXPECT_EQ(Player::distanceTraveled, 0.0f);
  EXPECT_EQ(Player::lengthAS, Player::kInitialTrackLength);
  EXPECT_FALSE(Player::accelerometer);
  EXPECT_EQ(Generator::x, -1);
  // The session left 3 + 2 + 5 = 10, all positive, so a single field left unreset makes the sum
  // non-zero.
  EXPECT_EQ(Generator::v + Generator::vv + Generator::ii, 0);
  EXPECT_EQ(SaveLoad::overallCubesQ, 0);
  // The start value is no list at all, which is distinct from an empty list.
  EXPECT_FALSE(SaveLoad::unlockedShips.has_value());
  EXPECT_FALSE(SaveLoad::unlockedLevels.has_value());
  EXPECT_EQ(gameState().save.storage.dataFolder, "");  // no storage: nothing is read or written
  EXPECT_EQ(VehicleSelect::active + VehicleSelect::n + VehicleSelect::price, 0);
  EXPECT_FALSE(ColorCustom::colorsRestored);
  EXPECT_EQ(SettingsManager::language, "English");
  EXPECT_EQ(LoadingOverlay::templateName, LoadingOverlay::kVirtualStyle);
  EXPECT_EQ(MusicListManger::nClip, -1);
}

TEST(GameState, EachGameFixtureStartsFreshAndOffersTheStateAsAService) {
  {
    // The inner scope destroys the first game before the second is built, so the two never
    // overlap.
    HeadlessGame first;
    playASession();
    content::vehicleGlowMaterials(1)[1]->setColor("_MKGlowTexColor", glm::vec4(0.1f));
  }
  HeadlessGame second;
  EXPECT_EQ(second.engine().services().get<GameState>(), &gameState());
  EXPECT_EQ(Player::distanceTraveled, 0.0f);
  EXPECT_EQ(SaveLoad::overallCubesQ, 0);
  EXPECT_EQ(SettingsManager::language, "English");
  // The colour was changed through a material of the first game; seeing it here would mean that
  // edit had carried over.
  EXPECT_NE(content::vehicleGlowMaterials(1)[1]->color("_MKGlowTexColor"), glm::vec4(0.1f));
  EXPECT_EQ(content::allVehicleGlowMaterials().size(), 2u * content::kVehicleCount);
}

}  // namespace
