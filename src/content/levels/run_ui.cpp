/*
 * Builds a run's screens in code and connects them to the run. Each helper makes its own canvas,
 * numbered 1, 3, 5, 6 and 7 from the HUD up to the countdown, and notes the widgets that must
 * change later in a shared RunUi. wireRunUi then copies most of those pointers into Player and
 * Avatar and binds the buttons to Player's methods. It reads the pointers unchecked, so it needs a
 * RunUi that buildRunUi has filled; the two ghost fields are left for the caller to hand on.
 */
#include "content/levels/run_ui.h"

#include "content/levels/run_screen_texts.h"
#include "content/neon_palette.h"
#include "engine/animator/animator.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"
#include "menu/progress_bar.h"
#include "tunnel/avatar.h"
#include "tunnel/player.h"
#include "tunnel/run_notice.h"

namespace content {
namespace {

using engine::UiPlace;

// Takes no language: its captions are the same in Spanish and English. Top-row panels are placed
// from the screen's corners. The distance panel ends at 24 + 260 = 284 and the ghost's starts at
// 300, leaving a gap of 16; widening the first means moving the second.
void buildHud(engine::UiBuilder& ui, engine::Scene& scene, RunUi& out) {
  engine::Canvas& canvas = ui.canvas("HUD", 1);
  canvas.navigation = false;  // the arrow keys steer during a run
  out.canvas = &canvas.gameObject();
  engine::GameObject& root = *out.canvas;

  ui.panel(root, "DistancePanel", UiPlace::at({0.0f, 1.0f}, {24, -20}, {260, 74}));
  ui.label(root, "DistanceCaption", "DIST", UiPlace::at({0.0f, 1.0f}, {40, -24}, {80, 30}), 18,
           engine::TextAnchor::MiddleLeft);
  out.distance =
      &ui.label(root, "DistanceTravel", "0", UiPlace::at({0.0f, 1.0f}, {40, -48}, {220, 44}), 40,
                engine::TextAnchor::MiddleLeft);
  out.distance->bold = true;
  // Shown by the ghost when there is one to race.
  engine::Image& ghostPanel =
      ui.panel(root, "GhostGapPanel", UiPlace::at({0.0f, 1.0f}, {300, -20}, {250, 74}));
  out.ghostGapPanel = &ghostPanel.gameObject();
  out.ghostGap =
      &ui.label(*out.ghostGapPanel, "GhostGap", "", UiPlace::fill(16.0f, 12.0f, 4.0f, 4.0f), 30,
                engine::TextAnchor::MiddleLeft);
  out.ghostGap->color = NeonPalette::kCyan;
  out.ghostGap->shrinkToFit = true;  // "Fantasma -1234 m" still fits
  // The text is a child of this panel, so switching the panel alone shows or hides both.
  out.ghostGapPanel->setActive(false);

  ui.panel(root, "CubesPanel", UiPlace::at({1.0f, 1.0f}, {-24, -20}, {200, 74}));
  ui.label(root, "CubeSign", "<color=#35F2FF>□</color>",
           UiPlace::at({1.0f, 1.0f}, {-160, -30}, {50, 54}), 44);
  // Right-aligned, so a growing count extends towards the sign while its last digit stays in
  // place.
  out.cubes = &ui.label(root, "Cubes", "0", UiPlace::at({1.0f, 1.0f}, {-40, -30}, {110, 54}), 40,
                        engine::TextAnchor::MiddleRight);
  out.cubes->bold = true;

  // Pause in the top quarter, between the two panels, out of the steering halves below.
  out.pause = &ui.button(root, "PauseButton", "II", UiPlace::at({0.5f, 1.0f}, {0, -24}, {84, 64}));

  // The bar: a dark track, the fill image "Bar" and the percentage "Text".
  engine::GameObject& bar =
      ui.node(root, "Progress", UiPlace::at({0.5f, 0.0f}, {0, 24}, {560, 26}));
  ui.image(bar, "Back", UiPlace::fill(), glm::vec4(0.05f, 0.06f, 0.12f, 0.8f)).cornerRadius = 13;
  // The inset of 2 on each side leaves 26 - 4 = 22 of height, and each radius is half its own
  // image's height (13 and 11), which keeps both ends fully round. Change height, inset and radii
  // together.
  engine::Image& fill = ui.image(bar, "Bar", UiPlace::fill(2), NeonPalette::kCyan);
  fill.fillMethod = engine::ImageFill::Horizontal;
  fill.cornerRadius = 11;
  fill.setFillAmount(0.0f);
  ui.label(bar, "Text", "0%", UiPlace::fill(), 18);

  // Between the bar and the vehicle: a message about the music (a song that cannot play).
  engine::Image& notice =
      ui.panel(root, "TrackNotice", UiPlace::at({0.5f, 0.0f}, {0, 58}, {720, 92}));
  engine::Text& noticeText = ui.label(notice.gameObject(), "TrackNoticeText", "",
                                      UiPlace::fill(12.0f, 12.0f, 6.0f, 6.0f), 22);
  noticeText.color = NeonPalette::kYellow;
  notice.gameObject().setActive(false);
  scene.beginBuild();
  // ProgressBar is handed no pointers to the fill or the percentage; it only sits on their parent,
  // so keep those children under it.
  out.progress = &bar.addComponent<ProgressBar>();
  out.trackNotice = &root.addComponent<RunNotice>();
  // RunNotice gets its panel and label before the build closes. buildLevelScene already has a
  // build open around this call, so the pair nests and must stay balanced.
  out.trackNotice->panel = &notice.gameObject();
  out.trackNotice->label = &noticeText;
  scene.endBuild();
}

void buildOverlay(engine::UiBuilder& ui, engine::Scene& scene, RunUi& out) {
  engine::Canvas& canvas = ui.canvas("Overlay", 3);
  canvas.navigation = false;
  engine::GameObject& black =
      ui.image(canvas.gameObject(), "Black", UiPlace::fill(), glm::vec4(0.0f, 0.0f, 0.02f, 1.0f))
          .gameObject();
  scene.beginBuild();
  auto& animator = black.addComponent<engine::Animator>();
  animator.addBool("active");
  // Fades to 0.62 rather than 1, so about 38% of the run's picture still shows through. "Clear"
  // has no condition and serves whenever "active" is false.
  animator.addState("Dark", {{"active", true}}, {engine::Tween::fade(black, 0.62f, 0.35f)});
  animator.addState("Clear", {}, {engine::Tween::fade(black, 0.0f, 0.35f)});
  scene.endBuild();
  engine::Tween::fade(black, 0.0f, 0.0f);  // adds the group; starts clear
  if (auto* group = black.getComponent<engine::CanvasGroup>()) {
    group->alpha = 0.0f;
    // This image fills the screen on a canvas above the HUD's; if it took raycasts, it would
    // swallow clicks meant for the pause button even while transparent.
    group->blocksRaycasts = false;
  }
  out.black = &animator;
}

void buildEndPanel(engine::UiBuilder& ui, RunUi& out, bool spanish) {
  engine::Canvas& canvas = ui.canvas("EndCanvas", 5);
  engine::GameObject& root = canvas.gameObject();
  // As wide as the continue offer, which covers it whole while it is open.
  engine::Image& panel = ui.panel(root, "GameOver", UiPlace::centered({720, 500}));
  // RunPauseKeys reads activeSelf on this very object to tell whether the panel is up, so show and
  // hide it here, not through its canvas.
  out.gameOver = &panel.gameObject();
  engine::GameObject& p = *out.gameOver;
  out.banner = &ui.label(p, "Banner", "", UiPlace::at({0.5f, 1.0f}, {0, -44}, {620, 70}), 46);
  out.banner->bold = true;
  // The distance lines side by side; the best line starts with a break, so it sits level with
  // the current distance.
  out.score = &ui.label(p, "Score", "", UiPlace::at({0.5f, 1.0f}, {-160, -140}, {300, 90}), 26);
  out.bestScore =
      &ui.label(p, "BestScore", "", UiPlace::at({0.5f, 1.0f}, {160, -140}, {300, 90}), 26);
  // The best line starts 140 down and is 90 high, so this one begins right below it, at 230.
  out.newBest = &ui.label(p, "NewBest", "", UiPlace::at({0.5f, 1.0f}, {160, -230}, {300, 34}), 24);
  out.newBest->bold = true;
  out.newBest->color = NeonPalette::kYellow;
  out.newBest->gameObject().setActive(false);
  out.statsFinal =
      &ui.label(p, "StatsFinal", "", UiPlace::at({0.5f, 1.0f}, {0, -270}, {560, 104}), 28);
  // Ends 350 + 36 = 386 below the panel's top. The buttons start at 500 - 40 - 66 = 394, so only 8
  // units are free for a taller line.
  out.songBest = &ui.label(p, "SongBest", "", UiPlace::at({0.5f, 1.0f}, {0, -350}, {660, 36}), 22);
  out.songBest->shrinkToFit = true;
  out.songBest->color = NeonPalette::kYellow;
  // Leave, go on, or the same level again.
  const glm::vec2 size{216, 66};
  // Button centres are 228 apart and 216 wide, which leaves gaps of 12. The row spans 672 of the
  // panel's 720, with 24 at either side.
  out.menuButton = &ui.button(p, "MenuButton", RunScreenTexts::kMenu.in(spanish),
                              UiPlace::at({0.5f, 0.0f}, {-228, 40}, size));
  out.continueButton = &ui.button(p, "ContinueButton", RunScreenTexts::kContinue.in(spanish),
                                  UiPlace::at({0.5f, 0.0f}, {0, 40}, size));
  out.retryButton = &ui.button(p, "RetryButton", RunScreenTexts::kRetry.in(spanish),
                               UiPlace::at({0.5f, 0.0f}, {228, 40}, size));
}

void buildContinueOffer(engine::UiBuilder& ui, RunUi& out, bool spanish) {
  engine::Canvas& canvas = ui.canvas("AdCanvas", 6);
  engine::GameObject& root = canvas.gameObject();
  // Modal: its shade, shown and hidden with it, keeps the end panel's lines from showing through.
  // Untinted, so the stopped run's black and white stays grey under it.
  engine::Image& shade =
      ui.image(root, "CanvasAd", UiPlace::fill(), glm::vec4(0.0f, 0.0f, 0.0f, 0.72f));
  // Escape checks this object before the end panel, so with both up it closes the offer first.
  out.canvasAd = &shade.gameObject();
  engine::GameObject& p =
      ui.panel(*out.canvasAd, "CanvasAdBox", UiPlace::centered({720, 540})).gameObject();
  out.adPopUpText =
      &ui.label(p, "AdPopUpText", "", UiPlace::at({0.5f, 1.0f}, {0, -150}, {640, 200}), 30);
  out.adPopUpText->shrinkToFit = true;
  out.continueButtonAd = &ui.button(p, "ContinueButtonAd", RunScreenTexts::kWatchAd.in(spanish),
                                    UiPlace::at({0.5f, 0.0f}, {0, 90}, {340, 80}))
                              .gameObject();
  // Shares its rectangle with the advert button, and the no-more line overlaps both, so only one
  // of the three can be readable at a time. They are kept as GameObjects so that each can be
  // switched whole.
  out.goButton = &ui.button(p, "GoButton", RunScreenTexts::kGoOn.in(spanish),
                            UiPlace::at({0.5f, 0.0f}, {0, 90}, {340, 80}))
                      .gameObject();
  out.noMore = &ui.label(p, "NoMore", RunScreenTexts::kNoContinuesLeft.in(spanish),
                         UiPlace::at({0.5f, 0.0f}, {0, 100}, {440, 60}), 30)
                    .gameObject();
  out.closeAd = &ui.button(p, "CloseAd", "X", UiPlace::at({1.0f, 1.0f}, {-20, -20}, {64, 64}));
}

// The highest canvas, so the digits are drawn over every other screen. The label starts empty.
void buildCountdown(engine::UiBuilder& ui, RunUi& out) {
  engine::Canvas& canvas = ui.canvas("CountdownCanvas", 7);
  canvas.navigation = false;
  out.contador = &ui.label(canvas.gameObject(), "Contador", "", UiPlace::centered({400, 300}), 200);
  out.contador->bold = true;
}

}  // namespace

RunUi buildRunUi(engine::Scene& scene, bool spanish) {
  engine::UiBuilder ui(scene);
  RunUi out;
  buildHud(ui, scene, out);
  buildOverlay(ui, scene, out);
  buildEndPanel(ui, out, spanish);
  buildContinueOffer(ui, out, spanish);
  buildCountdown(ui, out);
  // Returned by value, but it holds plain pointers: the widgets belong to the scene and the struct
  // must not be used after it is gone.
  return out;
}

// Call once per set of screens: listeners are added, not replaced, so a second call would run each
// action twice per click.
void wireRunUi(const RunUi& ui, Player& player, Avatar& avatar) {
  avatar.DistanceTravel = ui.distance;
  avatar.Cubos = ui.cubes;
  avatar.Score = ui.score;
  avatar.BestScore = ui.bestScore;
  avatar.NewBest = ui.newBest;
  player.Pb = ui.progress;
  player.trackNotice = ui.trackNotice;
  player.canvas = ui.canvas;
  player.gameOver = ui.gameOver;
  player.Banner = ui.banner;
  player.StatsFinal = ui.statsFinal;
  player.SongBest = ui.songBest;
  player.canvasAd = ui.canvasAd;
  player.AdPopUpText = ui.adPopUpText;
  player.ContinueButtonAd = ui.continueButtonAd;
  player.NoMore = ui.noMore;
  player.goButton = ui.goButton;
  player.Contador = ui.contador;
  player.black = ui.black;
  // The listeners keep this raw pointer, so the Player must live as long as the buttons can be
  // pressed.
  Player* p = &player;
  ui.pause->onClick.addListener([p] { p->Pause(); });
  // The same call Escape makes on the pause panel, so a change to resuming belongs in Player,
  // where both meet.
  ui.continueButton->onClick.addListener([p] { p->continueGamePopUp(); });
  ui.menuButton->onClick.addListener([p] { p->backToMenu(); });
  ui.retryButton->onClick.addListener([p] { p->retryLevel(); });
  ui.closeAd->onClick.addListener([p] { p->ExitContinueGamePopUp(); });
  // RunUi keeps this control as a GameObject, so its Button has to be looked up before a listener
  // can be added.
  if (auto* b = ui.continueButtonAd->getComponent<engine::Button>()) {
    b->onClick.addListener([p] { p->showAd(); });
  }
  if (auto* b = ui.goButton->getComponent<engine::Button>()) {
    b->onClick.addListener([p] { p->revivePlusCounter(); });
  }
}

}  // namespace content
