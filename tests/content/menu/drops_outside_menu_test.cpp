#include "content/menu/drops_outside_menu.h"

#include <gtest/gtest.h>

#include "audio/music_list_manger.h"
#include "engine/input.h"
#include "support/headless_game.h"

namespace {

TEST(DropsOutsideMenu, ADropWhereNoBrowserTakesItIsToldOnceBackInTheMenu) {
  testing_support::HeadlessGame h;
  const engine::HookHandle hook = content::installDropsOutsideTheMenu(h.engine());
  engine::Input& input = h.engine().input();
  input.beginFrame();
  input.addDroppedFile("/music/Albums/");
  input.addDroppedFile("/music/b.ogg");
  h.frames(1);
  std::vector<engine::PlayerNotice> told = h.engine().notices().take();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(
      told[0].english,
      "Files and folders can be dropped on the main menu only; \"Albums\" (+1) was not used.");
  EXPECT_EQ(told[0].spanish,
            "Los archivos y carpetas solo se pueden soltar en el menú principal; \"Albums\" (+1) "
            "no se usó.");
  // A frame without a drop says nothing; a scene with the music browser takes drops itself
  // (here refusing a file that is not there, with its own message).
  input.beginFrame();
  h.frames(1);
  h.scene().beginBuild();
  h.scene().createObject("MusicListManger").addComponent<MusicListManger>();
  h.scene().endBuild();
  input.addDroppedFile("/music/c.ogg");
  h.frames(1);
  told = h.engine().notices().take();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].english, "\"c.ogg\" cannot be found or read, so it was not used.");
}

}  // namespace
