/*
 * Measures how loud the music is on every update, smooths that figure into newScale and applies it
 * to one effect chosen by outputType. The prefab bar is the one effect with set-up work: start()
 * creates it and finds the material to colour, and update() then drives it through barT and mat.
 * The other effects work directly on this object's transform, the listed objects or the assigned
 * material. oldScale and oldColorVal carry the previous frame's results, which the smoothing of
 * level and bar colour starts from.
 */
#include "audio/output_volume.h"

#include <algorithm>
#include <cmath>

#include "audio/loudness_level.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sample_level.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "progression/pref_keys.h"

// Doubles lower until the next step would pass n, then picks the closer neighbour. For 300 that is
// 256 (44 away) against 512 (212 away), so 256; for 384 both are 128 away and the strict
// comparison gives 512. The 1 << 29 limit keeps lower * 2 within int for large n.
int OutputVolume::nearestPowerOfTwo(int n) {
  if (n <= 1) {
    return 1;
  }
  int lower = 1;
  while (lower * 2 <= n && lower < (1 << 29)) {
    lower *= 2;
  }
  const int upper = lower * 2;
  return (n - lower) < (upper - n) ? lower : upper;
}

float OutputVolume::GetRMS(engine::AudioSource* source, int sampleSize, int channelUsed) {
  // Refilling with zeros removes the previous block, so a null source measures as silence instead
  // of repeating old samples.
  buffer_.assign(static_cast<size_t>(nearestPowerOfTwo(sampleSize)), 0.0f);
  if (source != nullptr) {
    source->getOutputData(buffer_.data(), static_cast<int>(buffer_.size()), channelUsed);
  }
  return engine::rms(buffer_);
}

float OutputVolume::GetRMS(int sampleSize, int channelUsed) {
  buffer_.assign(static_cast<size_t>(nearestPowerOfTwo(sampleSize)), 0.0f);
  engine::AudioListener::getOutputData(scene().engine(), buffer_.data(),
                                       static_cast<int>(buffer_.size()), channelUsed);
  return engine::rms(buffer_);
}

void OutputVolume::start() {
  steadyGlow = PrefKeys::readFlag(scene().prefs(), PrefKeys::kReduceFlashing);
  // Leaving here keeps bar, barT and mat null for the other output types, and update() checks
  // these pointers before using them.
  if (outputType != OutputType::PrefabBar || !prefab) {
    return;
  }
  bar = &scene().instantiate(prefab);
  bar->transform().setParent(&transform(), false);
  barT = &bar->transform();
  barT->setLocalPosition({0.0f, 0.0f, 0.0f});
  engine::GameObject* first = barT->childCount() > 0 ? &barT->child(0)->gameObject() : nullptr;
  if (first != nullptr && first->getComponent<engine::MeshRenderer>() != nullptr) {
    mat = &first->getComponent<engine::MeshRenderer>()->material();
  } else if (first != nullptr && first->getComponent<engine::Image>() != nullptr) {
    // The image gets its own material so the shared one is left alone.
    engine::Image* image = first->getComponent<engine::Image>();
    image->material = std::make_shared<engine::Material>(image->material ? *image->material
                                                                         : engine::Material("ui"));
    // mat is a plain pointer that owns nothing; the image's shared pointer keeps the material
    // alive.
    mat = image->material.get();
  } else {
    scene().log().warning(
        "Warning from OutputVolume: The Bar Prefab you're using doesn't have a Renderer or "
        "Image component as its first child. Dynamic colouring will not work.");
    // The bar itself stays, so update() still stretches it and skips only the colouring.
    materialColourCanBeUsed = false;
    return;
  }
  mat_ValId = 1;
  mat->setColor("_Color1", MinColor);
  mat->setColor("_Color2", MaxColor);
}

void OutputVolume::update() {
  steadyGlow = PrefKeys::readFlag(scene().prefs(), PrefKeys::kReduceFlashing);
  // While disabled, newValue keeps its last measurement, so the smoothed level settles on that
  // value instead of falling to silence.
  if (isEnabled) {
    newValue = sourceType == SourceType::AudioSource ? GetRMS(audioSource, sampleAmount, channel)
                                                     : GetRMS(sampleAmount, channel);
  }
  // Everything that moves with the music reads newScale: a non-finite value never gets in.
  if (!std::isfinite(newValue)) {
    newValue = 0.0f;
  }
  if (!std::isfinite(oldScale)) {
    oldScale = 0.0f;
  }
  const float damp = newValue > oldScale ? attackDamp : decayDamp;
  // Moves a fixed share of the remaining distance each frame. With the default factors, a level of
  // 0.2 and a new value of 1.0 give 0.2 + 0.8 * 0.75 = 0.8; a following 0.0 gives 0.8 - 0.8 * 0.25
  // = 0.6. A NaN factor would pass through clamp, so it counts as 0 and the level holds.
  newScale =
      oldScale + (newValue - oldScale) * (std::isnan(damp) ? 0.0f : std::clamp(damp, 0.0f, 1.0f));
  if (!std::isfinite(newScale)) {
    newScale = newValue;
  }
  oldScale = newScale;

  switch (outputType) {
    case OutputType::PrefabBar: {
      if (scalePrefab && barT != nullptr) {
        barT->setLocalScale({1.0f, newScale, 1.0f});
      }
      if (useColorGradient && materialColourCanBeUsed && mat != nullptr) {
        float v = colorCurve ? colorCurve(newScale) : newScale;
        if (!std::isfinite(v)) {
          v = 0.0f;
        }
        // Both tests compare with last frame's value, since oldColorVal changes only after them.
        // From 0.2 towards 0.6 with an attack factor of 0.5, v becomes 0.4, still above 0.2, so
        // the decay step leaves it alone. A factor of 1 takes the new value at once.
        if (v > oldColorVal && colorAttackDamp != 1.0f) {
          v = oldColorVal + (v - oldColorVal) * std::clamp(colorAttackDamp, 0.0f, 1.0f);
        }
        if (v <= oldColorVal && colorDecayDamp != 1.0f) {
          v = oldColorVal + (v - oldColorVal) * std::clamp(colorDecayDamp, 0.0f, 1.0f);
        }
        mat->setFloat("_Val", v);
        oldColorVal = v;
      }
      break;
    }
    case OutputType::ObjectPosition:
      transform().setLocalPosition(valueMultiplier * newScale);
      break;
    case OutputType::ObjectRotation:
      // Locked, the angle follows the level itself: the default -90 on z at level 0.5 gives -90 *
      // 0.5 * 2 = -90 degrees. Otherwise the level sets a turning speed that adds up over time,
      // and the length test keeps a zero axis away from normalize, which would divide by zero.
      if (LockedRotation) {
        transform().setLocalEulerAngles(valueMultiplier * newScale * 2.0f);
      } else if (glm::length(valueMultiplier) > 0.0f) {
        transform().rotate(glm::normalize(valueMultiplier),
                           speedd * 2.0f * newScale * scene().time().deltaTime);
      }
      break;
    case OutputType::ObjectScale: {
      const float u = steadyGlow ? 0.5f : loudnessLevel(newScale);
      const float s = outputScaleMin + (outputScaleMax - outputScaleMin) * u;
      for (engine::GameObject* o : prfabs) {
        if (o != nullptr) {
          o->transform().setLocalScale({s, s, s});
        }
      }
      break;
    }
    case OutputType::ColorMaterial: {
      if (!material) {
        break;
      }
      const float u = steadyGlow ? 0.5f : loudnessLevel(newScale);
      const float k = colorIntesityMin + (colorIntesityMax - colorIntesityMin) * u;
      // The intensity multiplies alpha as well. With the default colours and intensities, u = 0.5
      // gives c = (0.5, 0.5, 0.5, 1) and k = 3, so (1.5, 1.5, 1.5, 3) is written.
      const glm::vec4 c = MinColor + (MaxColor - MinColor) * u;
      writeMusicColour(*material, mkMat, c * k);
      break;
    }
  }
}

void writeMusicColour(engine::Material& material, bool glow, const glm::vec4& colour) {
  if (glow) {
    material.setColor("_MKGlowColor", colour);
    material.setColor("_MKGlowTexColor", colour);
  } else {
    material.setColor("_EmissionColor", colour);
  }
}
