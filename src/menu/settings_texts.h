#pragma once

#include "engine/language.h"

// Texts of the menu's own components, in Spanish and English: the loading overlay and the
// settings' ad panel. (The settings' captions are SettingsMain::captions.)
namespace SettingsTexts {

using engine::BilingualText;

inline constexpr BilingualText kLoading{"Cargando...", "Loading..."};
inline constexpr BilingualText kHeadphones{"UTILIZA AURICULARES PARA UNA MEJOR EXPERIENCIA",
                                           "USE HEADPHONES FOR THE BEST EXPERIENCE"};
inline constexpr BilingualText kWatchAdForCubes{"¡Mira un anuncio completo y obtén +500 cubos!",
                                                "Watch a whole ad and get +500 cubes!"};

}  // namespace SettingsTexts
