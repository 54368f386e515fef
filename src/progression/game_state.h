#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "progression/game_save.h"
#include "progression/save_storage.h"

namespace engine {
class Material;
}

// Everything the game keeps from one scene to the next, with the values a fresh program starts
// from. There is one of it for the whole program (gameState()); the classes that use a value
// name it through a static reference (Player::distanceTraveled, SaveLoad::overallCubesQ, ...),
// so starting again is one assignment of a default GameState. The main thread and a scene
// building on the loading thread share it as they shared the class members it replaces.
struct GameState {
  static constexpr float kInitialTrackLength = 10.0f;  // seconds, before any track
  static constexpr const char* kVirtualLoadingStyle = "Stock_Style_Virtual";

  struct Run {                             // Player
    float distanceTraveled = 0.0f;         // half the path travelled
    float lengthAS = kInitialTrackLength;  // track length in seconds
    bool accelerometer = false;            // tilt steering on
  } run;

  struct TunnelCounters {  // Generator, counted over every run of the program
    int x = -1;            // filled segments, minus one
    int v = 0;             // next template of spawnVisual
    int vv = 0;            // next template of spawnVisualCentered
    int ii = 0;            // next template of generateWallOrdenado
  } tunnel;

  struct Save {  // SaveLoad: the three stored values and what it knows of their file
    int32_t overallCubesQ = 0;
    UnlockTable unlockedShips;
    UnlockTable unlockedLevels;
    SaveStorage storage;
    std::string lastError;
    std::string lastLogged;  // the last line logged, so a repeated problem is logged once
    bool toldReadOnly = false;
    bool unsaved = false;  // the values in memory hold changes the file lacks
  } save;

  struct Garage {        // VehicleSelect
    int32_t active = 0;  // the selected vehicle (used in runs)
    int32_t n = 0;       // the vehicle on show
    int32_t price = 0;   // price of the vehicle on show
  } garage;

  struct Colours {                // ColorCustom
    bool colorsRestored = false;  // the stored colours were applied once this program run
  } colours;

  struct Menu {
    std::string language = "English";                 // SettingsManager
    std::string loadingStyle = kVirtualLoadingStyle;  // LoadingOverlay::templateName
    int nClip = -1;  // MusicListManger: the selected row of the music list, -1 for none
  } menu;

  // The glow materials every vehicle model shares, two per vehicle; empty until the first model
  // is built (the vehicle models fill it under their own lock).
  std::vector<std::shared_ptr<engine::Material>> vehicleGlow;
};

// The program's one game state. Scenes may also reach it as a service of the engine.
GameState& gameState();

// Back to the values of a fresh program (tests, between cases).
inline void resetGameState() { gameState() = GameState{}; }
