#pragma once

#include "engine/language.h"

// Every text a run shows the player, in Spanish and English: the tutorial's hints, the HUD's
// distance, the pause and end panels, the continue offer and the unplayable-track notice.
namespace RunTexts {

using engine::BilingualText;

// The tutorial panel: its heading (the same in both languages), then one hint.
inline constexpr const char* kTutorialHead = "<size=35>Tutorial:</size>\n";
inline constexpr BilingualText kAvoid{"Esquiva los obstáculos grandes o perderás puntos.",
                                      "Avoid big obstacles or you will lose points."};
inline constexpr BilingualText kGrab{"Trata de agarrar la mayor cantidad de cubos.",
                                     "Try to grab as many small cubes as you can."};
inline constexpr BilingualText kAlways{
    "Siempre esquiva los obstáculos grandes o perderás los cubos que agarraste.",
    "Always avoid big obstacles or you will lose what you have picked up."};
inline constexpr BilingualText kMustAvoid{
    "<color=#FF004D>¡Debes esquivar los obstáculos grandes, te quitan puntos!</color>",
    "<color=#FF004D>You must avoid the big obstacles, they take away points!</color>"};
inline constexpr BilingualText kMoreYouHit{
    "<color=#FF004D>Entre más choques con obstáculos grandes, más puntos perderás.</color>",
    "<color=#FF004D>The more you hit big obstacles, the more points you lose.</color>"};
inline constexpr BilingualText kKeepGoing{"¡Muy bien, estos cubos te dan puntos!",
                                          "Keep it up, these cubes give you points!"};
inline constexpr BilingualText kUnlock{
    "Los cubos se usan para desbloquear cosas, ¡toma lo máximo que puedas!",
    "Small cubes are used to unlock things, grab as many as you can!"};
inline constexpr BilingualText kRay{
    "<color=#FF004D>¡Estos rayos te quitan energía, trata de esquivarlos!</color>",
    "<color=#FF004D>These rays drain your energy, avoid them!</color>"};

// The distance panel: heading and current distance, then the best, then the record line.
inline constexpr BilingualText kDistance{"<size=20><b>Distancia:</b></size> \nActual: ",
                                         "<size=20><b>Distance:</b></size> \nCurrent: "};
inline constexpr BilingualText kBest{"\nMejor: ", "\nBest: "};
inline constexpr BilingualText kNewBest{"¡NUEVO RÉCORD!", "NEW BEST!"};
// The HUD's gap to the ghost of the best run, followed by the signed metres.
inline constexpr BilingualText kGhost{"Fantasma", "Ghost"};

// The banner and the end panel: the cubes, then the score.
inline constexpr BilingualText kPause{"PAUSA", "PAUSE"};
inline constexpr BilingualText kTrackCompleted{"PISTA COMPLETADA", "TRACK COMPLETED"};
inline constexpr BilingualText kResultCubes{"<size=20><b>Resultado:</b></size> \nCubos: ",
                                            "<size=20><b>Result:</b></size> \nCubes: "};
inline constexpr BilingualText kResultScore{"\nPuntuación: ", "\nScore: "};
// The end panel's record of the song: the distance, then the score, then the stars.
inline constexpr BilingualText kBestOnThisSong{"Mejor en esta canción: ", "Best on this song: "};
inline constexpr BilingualText kRecordScore{"puntuación ", "score "};

// The continue offer after a crash; the offer ends with the continues left.
inline constexpr BilingualText kWatchAdToContinue{
    "¿Quieres ver un anuncio para poder continuar donde te quedaste? Intentos restantes: ",
    "Watch an ad to continue where you left off? Attempts left: "};
inline constexpr BilingualText kNoMoreAttempts{"Lo sentimos, ya no tienes más intentos.",
                                               "Sorry, you don't have any more attempts."};
inline constexpr BilingualText kAdWatched{
    "¡Felicidades! Ahora puedes presionar el botón de abajo para continuar.",
    "Congratulations! Now you can press the button below to continue."};
inline constexpr BilingualText kAdSkipped{
    "Omitiste el anuncio: tienes que terminar de verlo para continuar donde te quedaste.",
    "You skipped the ad: you have to finish watching it to continue where you left off."};
// Followed by the ad service's reason and a full stop.
inline constexpr BilingualText kAdFailed{"No se pudo cargar el anuncio: ", "Failed to load ad: "};

// The notice for a chosen track that cannot be played: the heading, the file's name in bold,
// then what plays instead.
inline constexpr BilingualText kTrackUnplayable{"Esta canción no se puede reproducir:\n<b>",
                                                "This song cannot be played:\n<b>"};
inline constexpr BilingualText kLevelMusicInstead{"Suena la música del nivel.",
                                                  "The level's own music plays instead."};
inline constexpr BilingualText kNoMusicInstead{"La partida sigue sin música.",
                                               "The run goes on without music."};

}  // namespace RunTexts
