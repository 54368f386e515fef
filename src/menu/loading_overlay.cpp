/*
 * Hides a scene change behind an overlay. LoadScene builds the widgets among the kept objects,
 * starts the load with activation held back and stores it in the overlay. From then on update
 * drives everything: it shows progress, allows activation once the minimum time is over, and when
 * the load is done finishLoad drops it and starts the fade, after which the object destroys
 * itself. fading_ marks the switch between the two phases; update no longer looks at load_ once it
 * is set.
 */
#include "menu/loading_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/language.h"
#include "engine/launch_time.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"
#include "menu/loading_circle.h"
#include "menu/percent_text.h"
#include "menu/settings_texts.h"
#include "progression/pref_keys.h"

namespace {

using engine::UiPlace;

// The entry for kVirtualStyle must stay, because LoadScene falls back to it and counts on finding
// it. The two hint lists may differ in length, since one is chosen by language before a hint is
// drawn.
const LoadingOverlayStyle kStyles[] = {
    {.name = LoadingOverlay::kVirtualStyle,
     .spanishHints =
         {
             "Cada cubo que recoges se suma a tu saldo.",
             "La velocidad sigue el volumen de la canción: las partes fuertes van más rápido.",
             "En modo difícil un obstáculo termina la partida.",
             "Elige tu propia música desde el almacenamiento interno.",
             "Con los cubos puedes comprar naves y niveles nuevos.",
             "Cuanto más lejos llegues, más estrellas tendrá el nivel.",
             "Un video te puede dar otra oportunidad.",
         },
     .englishHints =
         {
             "Every cube you collect is added to your balance.",
             "Speed follows the loudness of the song: loud parts go faster.",
             "In hard mode one obstacle ends the run.",
             "Choose your own music from internal storage.",
             "Spend cubes on new vehicles and levels.",
             "The farther you fly, the more stars the level shows.",
             "A video can give you another chance.",
         },
     .hintSeconds = 3.0f,
     .minSeconds = 0.3f,
     .fadeSeconds = 0.3f},
};

// Builds the overlay's widgets among the kept objects; the overlay component goes on the root.
LoadingOverlay& buildOverlay(engine::Scene& kept) {
  engine::UiBuilder ui(kept);
  kept.beginBuild();
  engine::Canvas& canvas = ui.canvas("LoadingOverlay", 100);
  canvas.navigation = false;  // nothing here to focus; the loading scene keeps its own focus
  engine::GameObject& root = canvas.gameObject();
  // On the root, so its alpha and raycast flag reach every widget below.
  auto& group = root.addComponent<engine::CanvasGroup>();

  ui.image(root, "Backdrop", UiPlace::fill(), ui.theme().backdrop);
  // A soft ring behind the title and the radial progress around it.
  engine::Image& halo = ui.image(root, "Halo", UiPlace::centered({300, 300}, {0, 70}),
                                 glm::vec4(0.549f, 0.361f, 1.0f, 0.18f), "circle");
  (void)halo;
  engine::Image& track = ui.image(root, "RadialTrack", UiPlace::centered({260, 260}, {0, 70}),
                                  ui.theme().track, "ring");
  track.ringWidth = 10.0f;
  engine::Image& radial =
      ui.image(root, "Radial", UiPlace::centered({260, 260}, {0, 70}), ui.theme().accent, "ring");
  radial.ringWidth = 10.0f;
  radial.fillMethod = engine::ImageFill::Radial360;
  radial.setFillAmount(0.0f);
  // An arc turning round the ring: the game is busy even while the progress stands still.
  engine::Image& spinner = ui.image(root, "Spinner", UiPlace::centered({292, 292}, {0, 70}),
                                    ui.theme().highlight, "ring");
  spinner.ringWidth = 4.0f;
  spinner.fillMethod = engine::ImageFill::Radial360;
  // A fifth of the circle, an arc of 72 degrees; at 292 across, its rectangle reaches 16 units
  // beyond the 260 ring on each side.
  spinner.setFillAmount(0.2f);
  spinner.gameObject().addComponent<LoadingCircle>();
  engine::Text& title = ui.label(root, "Title", "TORUSONIC",
                                 UiPlace::centered({LoadingOverlay::kTitleWidth, 70}, {0, 70}), 40);
  title.bold = true;
  title.shadow = true;
  title.shrinkToFit = true;

  engine::Text& description =
      ui.label(root, "Description", "", UiPlace::centered({900, 50}, {0, -110}), 34);
  description.bold = true;
  engine::Text& second =
      ui.label(root, "Headphones", "", UiPlace::centered({1000, 40}, {0, -155}), 22);
  second.color = ui.theme().highlight;

  engine::GameObject& bar = ui.node(root, "Progress", UiPlace::centered({640, 22}, {0, -205}));
  // Half the height rounds the ends fully: 22 / 2 = 11 here, and 9 for the fill, which is inset by
  // 2 on each side and so 18 high.
  ui.image(bar, "Back", UiPlace::fill(), ui.theme().track).cornerRadius = 11;
  engine::Image& fill = ui.image(bar, "Bar", UiPlace::fill(2), ui.theme().accent);
  fill.fillMethod = engine::ImageFill::Horizontal;
  fill.cornerRadius = 9;
  fill.setFillAmount(0.0f);
  engine::Text& percent =
      ui.label(root, "Percent", "0%", UiPlace::centered({200, 40}, {0, -240}), 24);
  engine::Slider& slider =
      ui.slider(root, "ProgressSlider", UiPlace::centered({10, 10}, {0, 0}), 0.0f, 1.0f, 0.0f);
  slider.gameObject().setActive(false);  // holds the value only; the ring shows it

  engine::Text& hint =
      ui.label(root, "Hint", "", UiPlace::at({0.5f, 0.0f}, {0, 40}, {1100, 60}), 24);
  hint.color = ui.theme().textDim;

  auto& overlay = root.addComponent<LoadingOverlay>();
  overlay.descriptionText = &description;
  overlay.secondLineText = &second;
  overlay.hintText = &hint;
  overlay.percentText = &percent;
  overlay.barFill = &fill;
  overlay.slider = &slider;
  overlay.radial = &radial;
  overlay.group = &group;
  kept.dontDestroyOnLoad(root);
  kept.endBuild();
  return overlay;
}

}  // namespace

// A reference into the game state, so setting it changes menu.loadingStyle directly and the choice
// holds for later loads. It is bound during static initialization, when gameState() must already
// work.
std::string& LoadingOverlay::templateName = gameState().menu.loadingStyle;

const LoadingOverlayStyle* findLoadingOverlayStyle(const std::string& name) {
  for (const LoadingOverlayStyle& s : kStyles) {
    if (s.name == name) {
      return &s;
    }
  }
  return nullptr;
}

LoadingOverlay* LoadingOverlay::current(engine::Engine& engine) {
  return engine.persistentScene().findObjectOfType<LoadingOverlay>();
}

LoadingOverlay* LoadingOverlay::LoadScene(engine::Engine& engine, const std::string& sceneName) {
  // A fading overlay has let go of its load and does not block the next one.
  if (LoadingOverlay* busy = current(engine); busy != nullptr && !busy->fading()) {
    engine.log().warning("loading \"" + busy->sceneName() + "\" already; \"" + sceneName +
                         "\" is not loaded");
    return nullptr;
  }
  const LoadingOverlayStyle* style = findLoadingOverlayStyle(templateName);
  if (style == nullptr) {
    engine.log().warning("no loading overlay style \"" + templateName + "\"; using \"" +
                         kVirtualStyle + "\"");
    style = findLoadingOverlayStyle(kVirtualStyle);
  }
  // Checked before building, so an unknown name leaves no overlay behind.
  if (!engine.scenes().has(sceneName)) {
    engine.scenes().loadSceneAsync(sceneName);  // refused; the scene manager logs the name
    return nullptr;
  }
  // Built before the new scene's builder starts on its thread, which may look through the kept
  // objects (the menu looks there for a music analyser).
  LoadingOverlay& overlay = buildOverlay(engine.persistentScene());
  std::shared_ptr<engine::SceneLoad> load = engine.scenes().loadSceneAsync(sceneName);
  load->allowSceneActivation = false;
  overlay.style_ = *style;
  overlay.sceneName_ = sceneName;
  overlay.load_ = std::move(load);
  engine.log().info("loading \"" + sceneName + "\" behind the overlay");
  return &overlay;
}

void LoadingOverlay::start() {
  // Read once and before nextHint, which needs it; a language changed during the load does not
  // reach this overlay.
  spanish_ = engine::isSpanish(PrefKeys::read(scene().prefs(), PrefKeys::kLanguage));
  if (descriptionText != nullptr) {
    descriptionText->text = SettingsTexts::kLoading.in(spanish_);
  }
  if (secondLineText != nullptr) {
    secondLineText->text = SettingsTexts::kHeadphones.in(spanish_);
  }
  nextHint();
  showProgress(load_ ? load_->progress() : 0.0f);
}

void LoadingOverlay::nextHint() {
  const std::vector<std::string>& hints =
      engine::inLanguage(spanish_, style_.spanishHints, style_.englishHints);
  if (hintText == nullptr || hints.empty()) {
    return;
  }
  // Indexing relies on intRange leaving out its upper bound: 7 hints give 0 to 6. The same hint
  // can come twice in a row.
  const int i = scene().cosmeticRandom().intRange(0, static_cast<int>(hints.size()));
  hintText->text = hints[static_cast<size_t>(i)];
  hintElapsed_ = 0.0f;
}

void LoadingOverlay::showProgress(float p) {
  // clamp would let NaN through, so a value that is not finite counts as 0; 1.3 is shown as 1.
  shown_ = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
  if (slider != nullptr) {
    slider->setValueWithoutNotify(shown_);
  }
  // The ring reads the value back from the slider, so without a slider it is not updated, while
  // the bar and the text are.
  if (radial != nullptr && slider != nullptr) {
    radial->setFillAmount(slider->value());
  }
  if (barFill != nullptr) {
    barFill->setFillAmount(shown_);
  }
  if (percentText != nullptr) {
    percentText->text = percentCeil(shown_);
  }
}

void LoadingOverlay::update() {
  const float dt = scene().time().deltaTime;
  hintElapsed_ += dt;
  // Comes before the fade branch, so hints keep changing while the overlay fades.
  if (hintElapsed_ >= style_.hintSeconds) {
    nextHint();
  }
  if (fading_) {
    fadeElapsed_ += dt;
    // With 0.3 s to fade, 0.15 s gives t 0.5 and alpha 0.5. A fade time of 0 counts as finished at
    // once instead of dividing by zero.
    const float t = style_.fadeSeconds > 0.0f ? fadeElapsed_ / style_.fadeSeconds : 1.0f;
    if (group != nullptr) {
      group->alpha = std::max(0.0f, 1.0f - t);
    }
    if (t >= 1.0f) {
      scene().destroy(gameObject());
    }
    return;
  }
  // Stops counting when the fade starts, so the logged time leaves the fade out.
  elapsed_ += dt;
  if (!load_) {
    fading_ = true;
    return;
  }
  showProgress(load_->progress());
  // A finished load is taken at once, whatever the minimum time; the minimum only delays
  // activation. Because of the else, the end is noticed in a later frame than the release.
  if (load_->isDone()) {
    finishLoad();
  } else if (elapsed_ >= style_.minSeconds) {
    load_->allowSceneActivation = true;
  }
}

void LoadingOverlay::finishLoad() {
  fading_ = true;
  if (group != nullptr) {
    group->blocksRaycasts = false;  // the new scene takes input while the overlay fades
  }
  // A failed load fades the overlay in the same way; only the log line differs.
  if (load_->failed()) {
    scene().log().warning("\"" + sceneName_ + "\" could not be loaded; staying where we were");
  } else if (!reported_) {
    reported_ = true;
    std::string line = "\"" + sceneName_ + "\" interactive";
    if (const auto* launch = scene().engine().services().get<engine::LaunchTime>()) {
      line += " after " + std::to_string(static_cast<long>(launch->millisecondsSince())) +
              " ms of the process";
    }
    line += " (" + std::to_string(static_cast<long>(elapsed_ * 1000.0f)) + " ms on the overlay)";
    scene().log().info(line);
  }
  // Comes last, because failed() above still needs the load.
  load_.reset();
}

// Lets go of a load still under way if the overlay is destroyed early; after finishLoad it is
// already empty.
void LoadingOverlay::onDestroy() { load_.reset(); }
