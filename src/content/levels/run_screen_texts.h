#pragma once

#include "engine/language.h"

// The captions the level scene builds into a run's screens, in Spanish and English (what the
// run writes there later is in tunnel/run_texts.h).
namespace RunScreenTexts {

using engine::BilingualText;

// The end panel's controls.
inline constexpr BilingualText kMenu{"MENÚ", "MENU"};
inline constexpr BilingualText kContinue{"CONTINUAR", "CONTINUE"};
inline constexpr BilingualText kRetry{"REINTENTAR", "RETRY"};
// The continue offer's controls and its no-more line.
inline constexpr BilingualText kWatchAd{"VER ANUNCIO", "WATCH AD"};
inline constexpr BilingualText kGoOn{"¡CONTINUAR!", "GO ON!"};
inline constexpr BilingualText kNoContinuesLeft{"No quedan continuaciones", "No continues left"};
// The steering hint at a run's start, for a gamepad and for the keyboard.
inline constexpr BilingualText kSteerGamepad{"Gira con la cruceta o la palanca izquierda",
                                             "Steer with the d-pad or the left stick"};
inline constexpr BilingualText kSteerKeys{"Gira con las teclas ← → (o A y D)",
                                          "Steer with the ← → keys (or A and D)"};

}  // namespace RunScreenTexts
