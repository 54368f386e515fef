#include "content/game_statics.h"

#include "audio/music_list_manger.h"
#include "content/vehicles/vehicle_models.h"
#include "menu/settings_manager.h"
#include "progression/save_load.h"

#include "tunnel/generator.h"
#include "tunnel/player.h"

namespace content {

void resetGameStatics() {
  Generator::x = -1, Generator::v = 0, Generator::vv = 0, Generator::ii = 0;
  Player::resetStatics();
  MusicListManger::nClip = -1;
  SaveLoad::resetStatics();
  SettingsManager::resetStatics();
  resetVehicleGlowMaterials();
}

}  // namespace content
