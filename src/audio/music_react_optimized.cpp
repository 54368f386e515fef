/*
 * Applies one music-driven effect per object each frame. The update first makes sure it has a
 * follower, then derives two levels from its newScale: a doubled one for turns, moves and the
 * switch, and a loudness level for scales and colours. The chosen effect maps one of them to a
 * transform, a material or a sprite. Results that are not finite are dropped, so the object keeps
 * its last good state.
 */
#include "audio/music_react_optimized.h"

#include <algorithm>
#include <cmath>

#include "audio/loudness_level.h"
#include "audio/output_volume.h"
#include "engine/game_object.h"
#include "engine/math_util.h"
#include "engine/render/material.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace {

using engine::finite;

// The doubled level that reduced flashing holds the light at: half way.
constexpr float kSteadyLevel = 0.5f;

}  // namespace

bool MusicReactOptimized::findFollower() {
  if (OutputVolume == nullptr) {
    if (engine::GameObject* tagged = scene().findWithTag(kAnalyzerTag)) {
      OutputVolume = tagged->getComponent<::OutputVolume>();
    }
  }
  return OutputVolume != nullptr;
}

void MusicReactOptimized::setSpriteShown(bool shown) {
  if (ObjetoThreshold != nullptr) {
    ObjetoThreshold->setEnabled(shown);
  }
}

void MusicReactOptimized::start() {
  findFollower();
  // Matches activo, which starts false: update touches the sprite only on a change, so one left
  // visible would stay lit until the first switch off.
  if (outputType == OutputType::ThresholdActivate) {
    setSpriteShown(false);
  }
}

void MusicReactOptimized::update() {
  if (!findFollower()) {
    return;  // tried again next frame
  }
  const float v = 2.0f * engine::finiteOr(OutputVolume->newScale, 0.0f);
  // Reduced flashing: what lights, swells or switches with the music stays as at a middle level
  // (the colour half way); what only moves keeps moving.
  const float lightLevel = OutputVolume->steadyGlow ? kSteadyLevel : v;
  const float shownLevel =
      OutputVolume->steadyGlow ? kSteadyLevel : loudnessLevel(OutputVolume->newScale);
  switch (outputType) {
    case OutputType::ObjectRotation:
      if (LockedRotation) {
        // Set afresh from the level, not added up: with the default multiplier, v = 0.5 gives 45
        // degrees about x.
        const glm::vec3 angles = valueMultiplier * v;
        if (finite(angles)) {
          transform().setLocalEulerAngles(angles);
        }
      } else {
        // Here the multiplier gives only the axis, since its length is divided out; with v = 0.5,
        // RotationSpeed 90 and a 0.02 s frame the turn is 0.9 degrees.
        const float length = glm::length(valueMultiplier);
        const float degrees = v * scene().time().deltaTime * RotationSpeed;
        // No direction to turn about (a zero or broken axis) means no turn.
        if (length > 0.0f && std::isfinite(length) && std::isfinite(degrees)) {
          transform().rotate(valueMultiplier / length, degrees);
        }
      }
      break;
    case OutputType::ObjectScale:
    case OutputType::ObjectScaleNormal: {
      // A linear blend: limits 1 and 3 at level 0.5 give 2.
      const float s = outputScaleMin + (outputScaleMax - outputScaleMin) * shownLevel;
      if (!std::isfinite(s)) {
        break;
      }
      if (outputType == OutputType::ObjectScaleNormal) {
        transform().setLocalScale({s, s, s});
        break;
      }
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
      const float u = shownLevel;
      const float k = colorIntesityMin + (colorIntesityMax - colorIntesityMin) * u;
      // The level counts twice, in the blend and in the intensity, and alpha is scaled too. From
      // black to white with intensities 0 and 2, u = 0.5 gives k = 1 and a half grey.
      const glm::vec4 c = (MinColor + (MaxColor - MinColor) * u) * k;
      if (!finite(c)) {
        break;
      }
      writeMusicColour(*material, mkMat, c);
      break;
    }
    case OutputType::PrefabBar:
      break;
    case OutputType::ObjectPosition: {
      const glm::vec3 p = valueMultiplier * v;
      if (finite(p)) {
        transform().setLocalPosition(p);
      }
      break;
    }
    case OutputType::ThresholdActivate:
      // Between valD and valA the sprite keeps its state, which stops flicker. With 0.8 and 0.5,
      // newScale 0.41 (0.82 doubled) switches it on, 0.3 leaves it on and 0.24 switches it off.
      // The steady level 0.5 passes neither strict comparison, so the state then stays.
      if (!activo && lightLevel > valA) {
        setSpriteShown(true);
        activo = true;
      } else if (activo && lightLevel < valD) {
        setSpriteShown(false);
        activo = false;
      }
      break;
  }
}
