#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Small numeric helpers the game needs in many places: a broken value (NaN or infinite) must
// never reach a transform, a material or a speed.
namespace engine {

inline bool finite(float v) { return std::isfinite(v); }
inline bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(const glm::vec4& v) { return finite(glm::vec3(v)) && std::isfinite(v.w); }
inline bool finite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// v, or fallback when v is NaN or infinite.
inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// a + (b - a) * t, the same bits on every machine (std::lerp may round differently).
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
