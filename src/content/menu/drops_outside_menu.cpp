/*
 * Registers a per-frame hook that reads the dropped files and, when the active scene has no
 * MusicListManger, logs and posts one notice naming the first.
 */
#include "content/menu/drops_outside_menu.h"

#include <string>

#include "audio/music_list_manger.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace content {

engine::HookHandle installDropsOutsideTheMenu(engine::Engine& engine) {
  // The hook holds the engine by reference, so the engine must outlive it.
  return engine.addFrameHook([&engine] {
    const std::vector<std::string>& dropped = engine.input().droppedFiles();
    if (dropped.empty() || engine.activeScene().findObjectOfType<MusicListManger>() != nullptr) {
      return;
    }
    const std::string name = MusicListManger::shownName(dropped.front());
    // Three dropped files give the first one's name plus " (+2)"; a single file gets no suffix.
    const std::string more =
        dropped.size() > 1 ? " (+" + std::to_string(dropped.size() - 1) + ")" : "";
    engine.log().info("dropped \"" + name + "\"" + more + " not used: dropped outside the menu");
    engine.notices().post(
        {"drop-outside-menu-" + std::to_string(engine.time().frameCount),
         "Files and folders can be dropped on the main menu only; \"" + name + "\"" + more +
             " was not used.",
         "Los archivos y carpetas solo se pueden soltar en el menú principal; \"" + name + "\"" +
             more + " no se usó."});
  });
}

}  // namespace content
