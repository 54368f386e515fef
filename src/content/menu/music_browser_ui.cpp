/*
 * Builds the menu's music picker around one MusicListManger. Two windows are made under parent,
 * the track list and the question window, each a full-size holder that carries the animator and,
 * below it, a shade that the animator shows and hides. Control runs both ways: the browser is
 * given pointers to the widgets it works with, while the buttons and the search field call its
 * methods. Callers reach the result through the returned MusicBrowserUi.
 */
#include "content/menu/music_browser_ui.h"

#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "audio/music_panel.h"
#include "content/menu/menu_texts.h"
#include "content/neon_palette.h"
#include "engine/animator/animator.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"
#include "menu/localized_texts.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"

namespace content {
namespace {

using engine::UiPlace;

// An animator on holder whose "Show" parameter shows or hides window with a short fade.
engine::Animator& showAnimator(engine::GameObject& holder, engine::GameObject& window) {
  // The animator goes on holder and not on the window it hides, so hiding the window leaves the
  // animator's own object alone and "Show" can bring the window back.
  auto& anim = holder.addComponent<engine::Animator>();
  anim.addBool("Show", false);
  anim.addState("Shown", {{"Show", true}},
                {engine::Tween::show(window, true), engine::Tween::fade(window, 1.0f, 0.2f)});
  // The hide carries the same 0.15 as the fade, so the window goes away once it has faded out;
  // hiding it at once would cut the fade off.
  anim.addState(
      "Hidden", {},
      {engine::Tween::fade(window, 0.0f, 0.15f), engine::Tween::show(window, false, 0.15f)});
  return anim;
}

}  // namespace

std::vector<std::string> levelSceneNames() {
  return {"Level1", "Level2", "Level3", "Level4", "Level5"};
}

MusicBrowserUi buildMusicBrowser(engine::Scene& scene, engine::GameObject& parent, Quantity* qty,
                                 LocalizedTexts* localized) {
  const MenuTexts t = MenuTexts::current(localized);
  engine::UiBuilder ui(scene);
  // Opens the build that endBuild closes just before the return. An early return added in between
  // would leave it open.
  scene.beginBuild();
  MusicBrowserUi out;

  out.scanner = &scene.createObject("AME").addComponent<AME>();
  engine::GameObject& holder = scene.createObject("MusicListManger");
  MusicListManger& b = holder.addComponent<MusicListManger>();
  out.browser = &b;
  b.AME = out.scanner;
  b.MusicPanel = MusicPanel::rowTemplate();
  b.SceneNames = levelSceneNames();
  b.qty = qty;
  auto& group = holder.addComponent<engine::ToggleGroup>();
  // Rows start off; no row is chosen until the player taps one.
  group.allowSwitchOff = true;
  b.toggleGroup = &group;

  // The track list, a modal window: its shade hides the level choice behind it. It sits below
  // the balance at the top right, which stays readable.
  engine::GameObject& listHolder = ui.node(parent, "AllMusic", UiPlace::fill());
  // The panel is a child of the shade, so the single object given to the animator and to
  // out.trackList switches both together.
  engine::GameObject& listShade =
      ui.image(listHolder, "AllMusicShade", UiPlace::fill(), NeonPalette::kShade).gameObject();
  engine::Image& listPanel =
      ui.panel(listShade, "AllMusicPanel", UiPlace::centered({960.0f, 580.0f}, {0.0f, -50.0f}));
  engine::GameObject& list = listPanel.gameObject();
  out.trackList = &listShade;
  t.label(ui, list, "Title", "Elige una canción", "Choose a song",
          UiPlace::at({0.5f, 1.0f}, {0.0f, -16.0f}, {700.0f, 44.0f}), 32.0f);
  engine::InputField& search =
      t.inputField(ui, list, "Search", UiPlace::at({0.0f, 1.0f}, {24.0f, -70.0f}, {560.0f, 48.0f}),
                   "Buscar...", "Search...");
  // Capturing b by reference binds to the component itself and not to the local name, so this
  // callback and the ones below stay valid after the function returns, for as long as the
  // component lives.
  search.onValueChanged.addListener([&b](const std::string& s) { b.Search(s); });
  // Heights inside the 580-high panel: the list starts 130 below the top and is 320 high, so it
  // ends 130 above the bottom. The folder line takes 84 to 128 and the buttons 20 to 76, so a
  // taller list means moving those too.
  engine::ScrollRect& scroll =
      ui.scrollList(list, "Tracks", UiPlace::at({0.5f, 1.0f}, {0.0f, -130.0f}, {912.0f, 320.0f}),
                    {880.0f, 60.0f}, {0.0f, 6.0f}, 1);
  // scrollList must have put a GridLayout on its content, since the pointer is used directly.
  scroll.content->gameObject().getComponent<engine::GridLayout>()->fitContent = false;
  b.scrollRect = &scroll;
  b.Content = scroll.content;
  b.contentPanel = scroll.content;
  // This label and the folder line start empty and use the plain ui.label: the browser supplies
  // their text, and a registered language pair would overwrite it on a switch.
  b.LoadingText =
      &ui.label(list, "Loading", "", UiPlace::at({1.0f, 1.0f}, {-24.0f, -74.0f}, {320.0f, 40.0f}),
                22.0f, engine::TextAnchor::MiddleRight);
  engine::Text& folder = ui.label(list, "DefaultFolder", "",
                                  UiPlace::at({0.0f, 0.0f}, {24.0f, 84.0f}, {900.0f, 44.0f}), 18.0f,
                                  engine::TextAnchor::MiddleLeft);
  folder.ellipsis = true;  // a deep folder's path
  b.DefaultFolder = &folder;
  out.folderLine = &folder.gameObject();
  t.button(ui, list, "AddFile", "Agregar archivo", "Add a file",
           UiPlace::at({0.0f, 0.0f}, {24.0f, 20.0f}, {270.0f, 56.0f}),
           [&b] { b.ChooseInternal(); });
  t.button(ui, list, "ChooseFolder", "Elegir carpeta", "Choose folder",
           UiPlace::at({0.0f, 0.0f}, {310.0f, 20.0f}, {270.0f, 56.0f}),
           [&b] { b.ChooseInternalFolder(); });
  t.button(ui, list, "UseTrack", "Usar", "Use",
           UiPlace::at({1.0f, 0.0f}, {-24.0f, 20.0f}, {200.0f, 56.0f}), [&b] { b.useTrack(); });
  ui.button(list, "ExitAllMusic", "X", UiPlace::at({1.0f, 1.0f}, {-12.0f, -12.0f}, {48.0f, 48.0f}),
            [&b] { b.ExitAllMusic(); });
  b.animAllMusic = &showAnimator(listHolder, listShade);

  // The question window, modal too: a level card's price must not show through the question.
  engine::GameObject& dialogHolder = ui.node(parent, "MusicDialog", UiPlace::fill());
  engine::GameObject& dialogShade =
      ui.image(dialogHolder, "VentanaShade", UiPlace::fill(), NeonPalette::kShade).gameObject();
  engine::Image& dialogPanel =
      ui.panel(dialogShade, "Ventana", UiPlace::centered({820.0f, 340.0f}));
  engine::GameObject& dialog = dialogPanel.gameObject();
  out.dialog = &dialogShade;
  b.PanelText = &ui.label(dialog, "PanelText", "",
                          UiPlace::at({0.5f, 1.0f}, {0.0f, -30.0f}, {700.0f, 150.0f}), 28.0f);
  b.PanelText->shrinkToFit = true;
  const glm::vec2 size{300.0f, 64.0f};
  // Both pairs of buttons share two places, 170 left and right of the centre. At 300 wide they
  // span -320 to -20 and 20 to 320, leaving a gap of 40. Only one pair may be active at a time,
  // which is why Easy and Hard are switched off further down.
  b.FoldersMusic =
      &t.button(ui, dialog, "FoldersMusic", "Mi música", "My music",
                UiPlace::at({0.5f, 0.0f}, {-170.0f, 40.0f}, size), [&b] { b.ShowAllMusic(); })
           .gameObject();
  b.DefaultMusic =
      &t.button(ui, dialog, "DefaultMusic", "Música del juego", "Game music",
                UiPlace::at({0.5f, 0.0f}, {170.0f, 40.0f}, size), [&b] { b.useDefault(); })
           .gameObject();
  b.Easy = &t.button(ui, dialog, "Easy", "Trivial", "Trivial",
                     UiPlace::at({0.5f, 0.0f}, {-170.0f, 40.0f}, size), [&b] { b.Play(0); })
                .gameObject();
  b.Hard = &t.button(ui, dialog, "Hard", "Difícil", "Hard",
                     UiPlace::at({0.5f, 0.0f}, {170.0f, 40.0f}, size), [&b] { b.Play(1); })
                .gameObject();
  // Made before the corner button because that button's callback captures it. The button clears
  // "Show" directly, whereas the track list's X goes through the browser's ExitAllMusic.
  engine::Animator& dialogAnim = showAnimator(dialogHolder, dialogShade);
  b.animVentana = &dialogAnim;
  b.PanelButtonExitEsquina = &ui.button(dialog, "PanelButtonExitEsquina", "X",
                                        UiPlace::at({1.0f, 1.0f}, {-12.0f, -12.0f}, {48.0f, 48.0f}),
                                        [&dialogAnim] { dialogAnim.setBool("Show", false); })
                                  .gameObject();
  // The browser's window shares the wallet's button set; these three stay hidden here.
  for (auto* slot : {&b.PanelButtonExit, &b.PanelButtonAccept, &b.PanelButtonOk}) {
    *slot = &ui.node(dialog, "Unused", UiPlace::centered({1.0f, 1.0f}));
    (*slot)->setActive(false);
  }
  b.Easy->setActive(false);
  b.Hard->setActive(false);
  if (localized != nullptr) {
    // The help row, the folder line and the question are written by the browser itself.
    localized->follow([&b](bool) { b.refreshTexts(); });
  }
  scene.endBuild();
  return out;
}

}  // namespace content
