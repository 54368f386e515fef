#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

class OutputVolume;

// Makes one decorative object move with the music: every frame it reads the shared loudness
// follower's newScale (measuring nothing itself) and spins, turns, scales, moves or recolours an
// object, or switches a sprite on and off with hysteresis. Many of these share one follower.
// While the follower holds the light steady (reduced flashing), scales, colours and switches
// stay as at a middle level; turns and moves go on.
class MusicReactOptimized : public engine::Component {
 public:
  // The effect (not the follower's enumeration of the same name).
  enum class OutputType {
    ObjectRotation = 0,
    ObjectScale = 1,
    ObjectScaleNormal = 2,
    ColorMaterial = 3,
    PrefabBar = 4,
    ObjectPosition = 5,
    ThresholdActivate = 6
  };

  // The object tagged with this carries the follower that unwired objects find.
  static constexpr const char* kAnalyzerTag = "AudioAnalizer";

  OutputType outputType = OutputType::ObjectRotation;
  // Source of newScale; looked up by tag at start-up and every frame while missing.
  ::OutputVolume* OutputVolume = nullptr;
  bool LockedRotation = false;                   // ObjectRotation: absolute angles instead of spin
  std::vector<engine::GameObject*> prfabs;       // ObjectScale: the objects scaled
  bool mkMat = true;                             // ColorMaterial: the two glow colours
  std::shared_ptr<engine::Material> material;    // ColorMaterial: shared, so all users change
  glm::vec4 MinColor{0.0f, 0.0f, 0.0f, 0.0f};    // colour at silence
  glm::vec4 MaxColor{0.0f, 0.0f, 0.0f, 0.0f};    // colour at full level
  glm::vec3 valueMultiplier{90.0f, 0.0f, 0.0f};  // axis, degrees or offset per unit of level
  float outputScaleMin = 0.0f;
  float outputScaleMax = 0.0f;
  float RotationSpeed = 0.0f;  // ObjectRotation: degrees per second per unit of level
  float colorIntesityMin = 0.0f;
  float colorIntesityMax = 0.0f;
  float valA = 0.8f;  // ThresholdActivate: switched on above this
  float valD = 0.5f;  // ThresholdActivate: switched off below this
  bool activo = false;
  // ThresholdActivate: the sprite's renderer (a mesh renderer or a UI image), enabled and
  // disabled.
  engine::Component* ObjetoThreshold = nullptr;

  void start() override;
  void update() override;

 private:
  // Finds the follower on the tagged object; true when one is set.
  bool findFollower();
  void setSpriteShown(bool shown);
};
