/*
 * Applies the stored menu settings to the picture and stores new choices as they are made. awake
 * settles the language; start then derives the bloom from the quality value, lets
 * updatePostProcessing set the effects and their toggles from the preferences, and posts the
 * flashing-light notice once. The Toggle methods change an effect and write its key together, so
 * the next updatePostProcessing finds the same state. Effects, toggles and the slider are
 * optional, and steps for absent ones are skipped.
 */
#include "menu/settings_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/io/ascii_case.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/pref_store.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/glow_effect.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "engine/render/post_process_volume.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "progression/game_state.h"
#include "progression/pref_keys.h"

// A reference to the game state's own field, not a copy, so a write through either name is seen by
// both. It is bound during static initialisation, so gameState() has to work that early.
std::string& SettingsManager::language = gameState().menu.language;

namespace {

// The slider's value as the mapping uses it: 0..1, NaN as the fresh-install 1.
float qualityOf(float v) {
  // NaN is tested first because it compares false with both limits and would come out of
  // std::clamp unchanged.
  return std::isnan(v) ? PrefKeys::kPVal.whenAbsent : std::clamp(v, 0.0f, 1.0f);
}

// "es", "es_ES", "es-MX.UTF-8", "Spanish": the system speaks Spanish.
bool systemIsSpanish(const std::string& code) {
  const std::string lower = engine::io::lowerAscii(code);
  if (lower == "spanish") {
    return true;
  }
  // What follows "es" must be the end or a separator, so "est", the code for Estonian, does not
  // count. "es-MX.UTF-8" is lowered to "es-mx.utf-8" and passes on the '-' at index 2.
  return lower.rfind("es", 0) == 0 &&
         (lower.size() == 2 || lower[2] == '_' || lower[2] == '-' || lower[2] == '.');
}

}  // namespace

// Intensity falls as quality rises: 0 gives 7, 0.5 gives 5.5 and 1 gives 4.
float SettingsManager::bloomIntensityFor(float v) { return engine::lerp(7.0f, 4.0f, qualityOf(v)); }

float SettingsManager::bloomThresholdFor(float v) {
  return engine::lerp(0.45f, 0.75f, qualityOf(v));
}

// Diffusion moves in whole steps: 0.5 gives 4.5, cut to 4, and 0.9 gives 6.5, cut to 6.
float SettingsManager::bloomDiffusionFor(float v) {
  return std::trunc(engine::lerp(2.0f, 7.0f, qualityOf(v)));
}

std::string SettingsManager::chooseLanguage(engine::PrefStore& prefs,
                                            const std::string& systemLanguage,
                                            std::string* logLine) {
  const char* key = PrefKeys::kLanguage.name;
  if (!prefs.hasKey(key)) {
    const std::string chosen =
        systemIsSpanish(systemLanguage) ? PrefKeys::kSpanish : PrefKeys::kEnglish;
    // Stored at once, so the system's language decides only while the key is absent; a later
    // change of it has no effect on the menu.
    prefs.setString(key, chosen);
    return chosen;
  }
  if (const std::optional<std::string> stored = PrefKeys::stored(prefs, PrefKeys::kLanguage)) {
    if (*stored == PrefKeys::kSpanish || *stored == PrefKeys::kEnglish) {
      return *stored;
    }
    // At most 40 bytes of the stored value are quoted, which keeps a damaged entry from filling
    // the log.
    if (logLine != nullptr) {
      *logLine = "the stored language \"" + stored->substr(0, 40) +
                 "\" is neither Spanish nor English; showing English";
    }
  } else if (logLine != nullptr) {
    *logLine = "the stored language is not a text; showing English";
  }
  // Left as it is: the player's next choice in the settings overwrites it.
  return PrefKeys::kLanguage.whenAbsent;
}

void SettingsManager::pickLanguage(engine::Engine& engine) {
  std::string systemLanguage;
  if (auto* system = engine.services().get<engine::SystemServices>()) {
    systemLanguage = system->systemLanguage();
  }
  std::string problem;
  language = chooseLanguage(engine.prefs(), systemLanguage, &problem);
  if (!problem.empty()) {
    engine.log().warning("SettingsManager: " + problem);
  }
}

// Done in awake because SettingsMain::start already draws its captions in this language.
void SettingsManager::awake() { pickLanguage(scene().engine()); }

void SettingsManager::start() {
  if (bloomProfile != nullptr) {
    bloomm = bloomProfile->tryGetBloom();
    float v = 1.0f;
    engine::PrefStore& prefs = scene().prefs();
    if (prefs.hasKey(PrefKeys::kPVal.name) && sliderQuality != nullptr) {
      sliderQuality->setValue(PrefKeys::read(prefs, PrefKeys::kPVal));
      // Read back from the slider, so the bloom is computed from the value the slider settled on.
      v = sliderQuality->value();
    } else if (prefs.hasKey(PrefKeys::kPVal.name)) {
      v = PrefKeys::read(prefs, PrefKeys::kPVal);
    } else if (sliderQuality != nullptr) {
      sliderQuality->setValueWithoutNotify(v);
    }
    // With a bloom present this also writes the quality key, so a first run stores the default 1
    // and later starts take the branches that read it.
    ChangeBloomAtRuntime(v);
  }
  updatePostProcessing();
  if (tellAboutFlashing && !scene().prefs().hasKey(PrefKeys::kFlashNoticeShown.name)) {
    scene().engine().notices().post(
        {"flashing-light",
         "This game shows flashing lights and colours that pulse with the music. If flashing "
         "light bothers you, switch on \"Reduce flashing\" in the settings.",
         "Este juego muestra luces que destellan y colores que laten con la música. Si te "
         "molestan, activa \"Reducir destellos\" en los ajustes."});
    // Set as soon as the notice is posted, so later starts do not post it again.
    scene().prefs().setInt(PrefKeys::kFlashNoticeShown.name, 1);
  }
}

void SettingsManager::ChangeBloomAtRuntime(float valuei) {
  if (bloomm == nullptr) {
    return;
  }
  // The three mappings limit the value to 0..1, but the number stored below is not limited: 1.2
  // looks like 1 and is stored as 1.2.
  bloomm->intensity = bloomIntensityFor(valuei);
  bloomm->threshold = bloomThresholdFor(valuei);
  bloomm->diffusion = bloomDiffusionFor(valuei);
  // The store keeps finite numbers only: a NaN is stored as the value it was read as.
  scene().prefs().setFloat(PrefKeys::kPVal.name,
                           std::isnan(valuei) ? PrefKeys::kPVal.whenAbsent : valuei);
}

void SettingsManager::updatePostProcessing() {
  engine::PrefStore& prefs = scene().prefs();
  if (playerAccelerometer != nullptr) {
    *playerAccelerometer = PrefKeys::readFlag(prefs, PrefKeys::kAcel);
  }

  // Without a stored choice the fast glow starts on, and that default is written, so the next call
  // takes the first branch.
  if (prefs.hasKey(PrefKeys::kPostGlowFast.name)) {
    const bool on = PrefKeys::readFlag(prefs, PrefKeys::kPostGlowFast);
    if (fastPPToggle != nullptr) {
      fastPPToggle->setIsOn(on);
    }
    if (glowEffect != nullptr) {
      glowEffect->setEnabled(on);
    }
  } else {
    if (glowEffect != nullptr) {
      glowEffect->setEnabled(true);
    }
    if (fastPPToggle != nullptr) {
      fastPPToggle->setIsOn(true);
    }
    prefs.setInt(PrefKeys::kPostGlowFast.name, 1);
  }

  // Here the default is off and no key is written, so the choice stays absent until
  // ToggleMobileBloom stores one.
  if (prefs.hasKey(PrefKeys::kPostGlowFast2.name)) {
    const bool on = PrefKeys::readFlag(prefs, PrefKeys::kPostGlowFast2);
    if (fastPPToggle2 != nullptr) {
      fastPPToggle2->setIsOn(on);
    }
    if (mobileBloomEffect != nullptr) {
      mobileBloomEffect->setEnabled(on);
    }
  } else {
    if (mobileBloomEffect != nullptr) {
      mobileBloomEffect->setEnabled(false);
    }
    if (fastPPToggle2 != nullptr) {
      fastPPToggle2->setIsOnWithoutNotify(false);
    }
  }

  // Volume and layer are switched as a pair: if either is missing, the other and the toggle are
  // left as they are.
  if (m_Volume != nullptr && m_Layer != nullptr) {
    if (prefs.hasKey(PrefKeys::kPost.name)) {
      const bool on = PrefKeys::readFlag(prefs, PrefKeys::kPost);
      m_Volume->setEnabled(on);
      m_Layer->setEnabled(on);
      if (postProcesingToggle != nullptr) {
        postProcesingToggle->setIsOn(on);
      }
    } else {
      if (postProcesingToggle != nullptr) {
        postProcesingToggle->setIsOnWithoutNotify(false);
      }
      m_Volume->setEnabled(false);
      m_Layer->setEnabled(false);
    }
  }

  const bool steady = PrefKeys::readFlag(prefs, PrefKeys::kReduceFlashing);
  if (reduceFlashingToggle != nullptr) {
    reduceFlashingToggle->setIsOnWithoutNotify(steady);
  }
  applyReduceFlashing(steady);

  const bool sharp = PrefKeys::read(prefs, PrefKeys::kSharpPicture) != 0;
  // Only the toggle matching the stored choice is switched on; the other one is not touched here.
  if (engine::Toggle* shown = sharp ? sharpPictureToggle : smoothMotionToggle) {
    shown->setIsOnWithoutNotify(true);
  }
}

void SettingsManager::ToggleValueChanged(bool change) {
  // Volume and layer are checked separately here, so one without the other still follows the
  // toggle, and the choice is stored even with neither.
  if (m_Volume != nullptr) {
    m_Volume->setEnabled(change);
  }
  if (m_Layer != nullptr) {
    m_Layer->setEnabled(change);
  }
  scene().prefs().setInt(PrefKeys::kPost.name, change ? 1 : 0);
}

void SettingsManager::ToggleFasterGlow(bool change) {
  if (glowEffect != nullptr) {
    glowEffect->setEnabled(change);
  }
  scene().prefs().setInt(PrefKeys::kPostGlowFast.name, change ? 1 : 0);
}

void SettingsManager::ToggleMobileBloom(bool change) {
  if (mobileBloomEffect != nullptr) {
    mobileBloomEffect->setEnabled(change);
  }
  scene().prefs().setInt(PrefKeys::kPostGlowFast2.name, change ? 1 : 0);
}

void SettingsManager::ToggleReduceFlashing(bool change) {
  applyReduceFlashing(change);
  scene().prefs().setInt(PrefKeys::kReduceFlashing.name, change ? 1 : 0);
}

// Only stores the choice; nothing on screen changes here.
void SettingsManager::ChooseSharpPicture(bool sharp) {
  scene().prefs().setInt(PrefKeys::kSharpPicture.name, sharp ? 1 : 0);
}

void SettingsManager::applyReduceFlashing(bool on) {
  // A calmer glow on screen at once; the music-driven light follows the key from the next
  // frame, the distortions read it when their scene starts.
  if (glowEffect == nullptr) {
    return;
  }
  // A negative value means the normal intensity has not been captured yet. It is taken once,
  // before any scaling, so switching repeatedly does not compound: 2.0 goes to 1.5 and back to
  // 2.0, and a second "on" gives 1.5 again, not 1.125.
  if (normalGlowIntensity_ < 0.0f) {
    normalGlowIntensity_ = glowEffect->glowIntensity;
  }
  glowEffect->glowIntensity = on ? normalGlowIntensity_ * 0.75f : normalGlowIntensity_;
}
