#pragma once

#include "engine/language.h"

// The wall-walking sandbox's texts in Spanish and English: the help panel and the readout.
namespace WallWalkTexts {

using engine::BilingualText;

inline constexpr BilingualText kHelp{
    "<size=30><b>CAMINAR POR <color=#00E5FF>PAREDES</color></b></size>\n"
    "<b>Flechas / WASD</b>  caminar    <b>Q / E</b> o arrastrar  girar    "
    "<b>Espacio</b>  saltar\n"
    "Salta mirando a una pared luminosa para caminar por ella\n"
    "<b>Esc</b>  volver al menú    <b>F3</b>  coordenadas\n"
    "<size=18><color=#8D9CC6>Mando: stick izquierdo camina, derecho gira, A salta, "
    "B vuelve</color></size>",
    "<size=30><b>WALL <color=#00E5FF>WALK</color></b></size>\n"
    "<b>Arrows / WASD</b>  walk    <b>Q / E</b> or drag  turn    <b>Space</b>  jump\n"
    "Jump facing a glowing wall to walk on it\n"
    "<b>Esc</b>  back to the menu    <b>F3</b>  coordinates\n"
    "<size=18><color=#8D9CC6>Gamepad: left stick walks, right stick turns, A jumps, "
    "B goes back</color></size>"};

// The surface line: kSurface + the surface's title (kNoSurface when in the air), then kJumping
// while a jump lasts.
inline constexpr BilingualText kSurface{"Superficie: ", "Surface: "};
inline constexpr BilingualText kNoSurface{"ninguna", "none"};
inline constexpr BilingualText kJumping{" (saltando)", " (jumping)"};

// What the player reads for each surface, by its object's name.
struct SurfaceTitle {
  const char* object;
  BilingualText title;
};
inline constexpr SurfaceTitle kSurfaceTitles[] = {
    {"Floor", {"Suelo", "Floor"}},
    {"NorthWall", {"Pared norte", "North wall"}},
    {"EastWall", {"Pared este", "East wall"}},
    {"WestWall", {"Pared oeste", "West wall"}},
    {"Ceiling", {"Techo", "Ceiling"}},
    {"Ramp", {"Rampa", "Ramp"}},
};

}  // namespace WallWalkTexts
