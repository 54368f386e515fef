#pragma once

#include "engine/language.h"

// Every text the shop's panel shows the player, in Spanish and English: the purchase question,
// its refusals and the credits.
namespace ShopTexts {

using engine::BilingualText;

// The purchase question: kSure, a new line, then kBuy + item + kFor + the price + "?".
inline constexpr BilingualText kSure{"¿Estás seguro?", "Are you sure?"};
inline constexpr BilingualText kBuy{"¿Comprar ", "Buy "};
inline constexpr BilingualText kFor{" por ", " for "};
inline constexpr BilingualText kNotEnoughCubes{"No tienes suficientes cubos.",
                                               "You don't have enough cubes."};
// Followed by a number from 1: a vehicle without a name, a level slot.
inline constexpr BilingualText kVehicle{"Nave ", "Vehicle "};
inline constexpr BilingualText kLevel{"Nivel ", "Level "};
inline constexpr BilingualText kNoSuchVehicle{"Esa nave no existe.", "There is no such vehicle."};
inline constexpr BilingualText kUnlockedUnsaved{
    "Desbloqueado para esta sesión, pero no se pudo guardar: tus cubos y desbloqueos se "
    "mantienen mientras el juego siga abierto.",
    "Unlocked for this session, but it could not be saved: your cubes and unlocks are kept "
    "while the game stays open."};
// Followed by one line per built-in track.
inline constexpr BilingualText kCredits{
    "Créditos:\n"
    "Torusonic - diseño, código, sintetizador y música del equipo de Torusonic\n"
    "Naves 3D - modeladas en código por el equipo de Torusonic, libres para compartir (CC0)\n"
    "Música:",
    "Credits:\n"
    "Torusonic - game design, code, synthesizer and music by the Torusonic team\n"
    "3D vehicles - modelled in code by the Torusonic team, free to share (CC0)\n"
    "Music:"};

}  // namespace ShopTexts
