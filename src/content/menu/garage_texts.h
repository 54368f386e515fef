#pragma once

#include "engine/language.h"

// The garage's texts in Spanish and English: each vehicle's name, and the mark of the one in use.
namespace GarageTexts {

using engine::BilingualText;

inline constexpr BilingualText kVehicleNames[] = {
    {"PLATILLO", "SAUCER"}, {"DARDO", "DART"}, {"GEMELOS", "TWIN RACER"}, {"CARGUERO", "HAULER"}};
inline constexpr BilingualText kInUse{"  <size=22><color=#35F2FF>EN USO</color></size>",
                                      "  <size=22><color=#35F2FF>IN USE</color></size>"};

}  // namespace GarageTexts
