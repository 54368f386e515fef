#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/template.h"

namespace engine {
class AudioSource;
class GameObject;
class Material;
class Transform;
}  // namespace engine

// Turns the music into one number: once per frame the RMS of the latest output block, smoothed
// with one factor for rising and one for falling loudness, published in newScale. It can also
// drive one visual effect of its own (a bar, a position, a rotation, scales or a colour).
class OutputVolume : public engine::Component {
 public:
  enum class SourceType { AudioSource = 0, AudioListener = 1 };

  // Runs before the components that read newScale (the run controller, the music-reactive
  // objects), so they all see this frame's level wherever the scene created them.
  static constexpr int kUpdateOrder = -100;
  OutputVolume() { setUpdateOrder(kUpdateOrder); }

  enum class OutputType {
    PrefabBar = 0,
    ObjectPosition = 1,
    ObjectRotation = 2,
    ObjectScale = 3,
    ColorMaterial = 4
  };

  bool isEnabled = true;
  bool mkMat = false;
  SourceType sourceType = SourceType::AudioSource;
  engine::AudioSource* audioSource = nullptr;
  int sampleAmount = 256;
  int channel = 0;
  float attackDamp = 0.75f;  // per frame, while the level rises
  float decayDamp = 0.25f;   // per frame, while it falls or stays
  OutputType outputType = OutputType::PrefabBar;
  glm::vec3 valueMultiplier{0.0f, 0.0f, -90.0f};
  bool LockedRotation = false;
  float speedd = 5.0f;
  float outputScaleMin = 1.0f;
  float outputScaleMax = 1.5f;
  std::vector<engine::GameObject*> prfabs;
  engine::Template prefab;
  bool scalePrefab = true;
  bool useColorGradient = false;
  glm::vec4 MinColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 MaxColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::function<float(float)> colorCurve;
  float colorAttackDamp = 1.0f;
  float colorDecayDamp = 1.0f;
  std::shared_ptr<engine::Material> material;
  float colorIntesityMin = 1.0f;
  float colorIntesityMax = 5.0f;
  // Reduced flashing: the light that follows the music (glow colours, the halos' breathing,
  // the lamps) is held as at a middle level, by this follower and by the music-reactive objects
  // that read it. Read from "ReduceFlashing" every frame, so the switch shows at once.
  bool steadyGlow = false;

  // Run-time.
  engine::GameObject* bar = nullptr;
  engine::Transform* barT = nullptr;
  float newValue = 0.0f;
  float oldScale = 0.0f;
  float oldColorVal = 0.0f;
  engine::Material* mat = nullptr;
  int mat_ValId = 0;
  bool materialColourCanBeUsed = true;
  float newScale = 0.0f;  // the smoothed level, 0 at silence

  float outputValue() const { return oldScale; }

  // RMS of the latest output of one source / of the whole mix, over the power of two nearest
  // to sampleSize.
  float GetRMS(engine::AudioSource* source, int sampleSize, int channelUsed);
  float GetRMS(int sampleSize, int channelUsed);

  void start() override;
  void update() override;

  // The power of two nearest to n (ties go up; at least 1).
  static int nearestPowerOfTwo(int n);

 private:
  std::vector<float> buffer_;
};

// Writes a music-driven colour: the two glow properties ("_MKGlowColor", "_MKGlowTexColor") when
// glow is true, the emission colour otherwise.
void writeMusicColour(engine::Material& material, bool glow, const glm::vec4& colour);
