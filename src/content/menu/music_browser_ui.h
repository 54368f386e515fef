#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class AME;
class LocalizedTexts;
class MusicListManger;
class Quantity;

namespace content {

// What buildMusicBrowser made, for the menu that places it and for tests.
struct MusicBrowserUi {
  AME* scanner = nullptr;
  MusicListManger* browser = nullptr;  // on the object named "MusicListManger"
  // The question window and the track list, each with its window-wide shade (animator "Show").
  engine::GameObject* dialog = nullptr;
  engine::GameObject* trackList = nullptr;
  engine::GameObject* folderLine = nullptr;  // the label showing the scanned folder
};

// The level scenes in level-button order.
std::vector<std::string> levelSceneNames();

// Builds the menu's music library under parent (a full-screen UI object): the scanner, the
// browser, the storage-or-default / trivial-or-hard window and the track list with its search,
// rows, add-a-file, choose-folder, confirm and exit controls, all wired. Level buttons call
// browser->ShowOptionsMusic(level slot). qty (may be null) shows the folder pick's loading
// message. Part of a scene build; the captions are in the current language and follow its
// changes through localized when given.
MusicBrowserUi buildMusicBrowser(engine::Scene& scene, engine::GameObject& parent,
                                 Quantity* qty = nullptr, LocalizedTexts* localized = nullptr);

}  // namespace content
