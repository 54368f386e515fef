#pragma once

#include "engine/language.h"

// Every text the music browser and its scanner show the player, in Spanish and English.
namespace MusicTexts {

using engine::BilingualText;

// The display name of the scanner's help entry.
inline constexpr BilingualText kHelp{
    "¿No encuentras lo que buscas?\n-> En los ajustes puedes elegir la carpeta donde buscar la "
    "música.",
    "Can't find what you are looking for?\n-> In the settings you can choose the folder to "
    "search for music."};

// The loading line while a folder is walked (then the files found so far, then the unit),
// while a long list is prepared, and while tags are read (then done/total).
inline constexpr BilingualText kScanning{" Buscando música... ", " Scanning... "};
inline constexpr BilingualText kFilesUnit{" archivos", " files"};
inline constexpr BilingualText kPreparingList{" Preparando la lista...", " Preparing the list..."};
inline constexpr BilingualText kReadingTags{" Leyendo etiquetas ", " Reading tags "};

// Followed by the folder scanned, or the settings' no-folder caption.
inline constexpr BilingualText kFolderLine{"Buscar música en:\n", "Scan songs in:\n"};
// After the name of a track whose file has no audio.
inline constexpr BilingualText kNoAudio{"  <color=#FF004D>(sin audio)</color>",
                                        "  <color=#FF004D>(no audio)</color>"};

// A row's record line: each difficulty's word, then the best distance and stars.
inline constexpr BilingualText kRecordTrivial{"Mejor", "Best"};
inline constexpr BilingualText kRecordHard{"Difícil", "Hard"};

// The panel's questions before a run.
inline constexpr BilingualText kSourceQuestion{
    "¿Elegir desde el almacenamiento interno o jugar con la música predeterminada?",
    "Choose from internal storage or play with the default music?"};
inline constexpr BilingualText kDifficultyQuestion{"¿Modo trivial o modo difícil?",
                                                   "Trivial mode or hard mode?"};

// The file picker's title and load button, for a file and for a folder.
inline constexpr BilingualText kPickFile{"<< Seleccionar archivo >>", "<< Load File >>"};
inline constexpr BilingualText kPickFolder{"<< Seleccionar carpeta >>", "<< Load From Folder >>"};
inline constexpr BilingualText kLoad{"Cargar", "Load"};
inline constexpr BilingualText kLoadingData{"Cargando datos, puede que debas reiniciar el menú.",
                                            "Loading data, you may need to restart the menu."};

}  // namespace MusicTexts
