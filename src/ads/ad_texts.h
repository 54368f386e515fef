#pragma once

#include "engine/language.h"

// Every text the menu's rewarded ad shows the player, in Spanish and English.
namespace AdTexts {

using engine::BilingualText;

// The cooldown after a reward: kWaitFor + a count + its unit, or the one-second line.
inline constexpr BilingualText kWaitFor{"Debes esperar ", "You must wait "};
inline constexpr BilingualText kMinutes{" minutos.", " minutes."};
inline constexpr BilingualText kSeconds{" segundos.", " seconds."};
inline constexpr BilingualText kOneSecond{"Debes esperar 1 segundo.", "You must wait 1 second."};
inline constexpr BilingualText kStillLoading{
    "El anuncio aún está cargando, por favor vuelve a intentarlo en breve.",
    "The ad is still loading, please try again later."};
inline constexpr BilingualText kFinishToGetReward{
    "Debes terminar de ver el anuncio para tener tu recompensa.",
    "You must finish watching the ad to get your reward."};
inline constexpr BilingualText kReward{"¡Recibiste +500 cubos!", "You received +500 cubes!"};

}  // namespace AdTexts
