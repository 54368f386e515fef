#include "audio/music_react_optimized.h"

#include <algorithm>
#include <cmath>

#include "audio/output_volume.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace {

// A broken level (NaN or infinite) reads as silence: no transform or material ever gets one.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// The doubled level that reduced flashing holds the light at: half way.
constexpr float kSteadyLevel = 0.5f;

// clamp(v, 0, 1) that also survives a NaN parameter.
float unit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const glm::vec4& v) { return finite(glm::vec3(v)) && std::isfinite(v.w); }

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
  if (outputType == OutputType::ThresholdActivate) {
    setSpriteShown(false);
  }
}

void MusicReactOptimized::update() {
  if (!findFollower()) {
    return;  // tried again next frame
  }
  const float v = 2.0f * finiteOrZero(OutputVolume->newScale);
  // Reduced flashing: what lights, swells or switches with the music stays as at a middle level
  // (the colour half way); what only moves keeps moving.
  const float lightLevel = OutputVolume->steadyGlow ? kSteadyLevel : v;
  switch (outputType) {
    case OutputType::ObjectRotation:
      if (LockedRotation) {
        const glm::vec3 angles = valueMultiplier * v;
        if (finite(angles)) {
          transform().setLocalEulerAngles(angles);
        }
      } else {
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
      const float s = outputScaleMin + (outputScaleMax - outputScaleMin) * unit(lightLevel);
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
      const float u = unit(lightLevel);
      const float k = colorIntesityMin + (colorIntesityMax - colorIntesityMin) * u;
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
