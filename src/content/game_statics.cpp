/*
 * Resets some statics by direct assignment and leaves the rest to their owners' reset functions. A
 * new static that outlives a scene load needs a line here or in one of those functions, or its
 * value leaks into the next simulated run.
 */
#include "content/game_statics.h"

#include "audio/music_list_manger.h"
#include "content/vehicles/vehicle_models.h"
#include "menu/loading_overlay.h"
#include "menu/settings_manager.h"
#include "progression/color_custom.h"
#include "progression/save_load.h"
#include "progression/vehicle_select.h"

#include "tunnel/generator.h"
#include "tunnel/player.h"

namespace content {

void resetGameStatics() {
  Generator::x = -1, Generator::v = 0, Generator::vv = 0, Generator::ii = 0;
  Player::resetStatics();
  MusicListManger::nClip = -1;
  SaveLoad::resetStatics();
  SettingsManager::resetStatics();
  VehicleSelect::resetStatics();
  ColorCustom::resetStatics();
  LoadingOverlay::templateName = LoadingOverlay::kVirtualStyle;
  resetVehicleGlowMaterials();
}

}  // namespace content
