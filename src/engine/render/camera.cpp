/*
 * Builds the view and projection matrices from the object's transform and the lens settings, and
 * maps points between world, viewport and pixels through them. The mappings share viewMatrix, so
 * the offset lateUpdate picks shifts picture and picking alike. Pixel results hold for the size
 * last given to setPixelSize.
 */
#include "engine/render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace engine {

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // The offset is turned by the rotation, so a shake moves the eye along the camera's own right
  // and up, whichever way it looks.
  const glm::vec3 eye = t.position() + t.rotation() * shakeOffset_;
  const glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(t.rotation());
  return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
  const float a = aspectRatio > 0.0f ? aspectRatio : 1.0f;
  // Equal planes or a near plane of 0 would break the projection's divisions, so near 0.3 with far
  // 0.1 becomes 0.3 and 0.6.
  const float nearPlane = nearClipPlane > 1e-5f ? nearClipPlane : 1e-5f;
  const float farPlane = farClipPlane > nearPlane ? farClipPlane : nearPlane * 2.0f;
  // Left-handed: +z in camera space is in front, mapped to depth -1 (near) .. 1 (far).
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearPlane, farPlane);
}

float Camera::aspect() const {
  return pixelSize_.y > 0 ? static_cast<float>(pixelSize_.x) / static_cast<float>(pixelSize_.y)
                          : 1.0f;
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  // w is 0 for a point level with the eye. Behind it w is negative and x and y come out mirrored,
  // so check z before using them.
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = worldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelSize_.x), v.y * static_cast<float>(pixelSize_.y), v.z};
}

Ray Camera::screenPointToRay(const glm::vec2& pixel) const {
  const glm::vec2 size = glm::max(glm::vec2(pixelSize_), glm::vec2(1.0f));
  const glm::vec2 ndc = pixel / size * 2.0f - 1.0f;
  const glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
  // Unprojected points carry a w other than 1 and must be divided by it before they are
  // subtracted. The ray starts on the near plane, not at the eye.
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray ray;
  ray.origin = glm::vec3(nearPoint);
  ray.direction = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
  return ray;
}

void Camera::shake(float seconds, float amplitude) {
  // A new shake replaces the time left of a running one; 0 or less ends it at the next lateUpdate.
  shakeLeft_ = seconds > 0.0f ? seconds : 0.0f;
  shakeAmplitude_ = amplitude;
}

void Camera::lateUpdate() {
  if (shakeLeft_ <= 0.0f) {
    shakeOffset_ = glm::vec3(0.0f);
    return;
  }
  shakeLeft_ -= scene().time().deltaTime;
  Random& r = scene().cosmeticRandom();
  shakeOffset_ =
      glm::vec3(r.floatRange(-1.0f, 1.0f), r.floatRange(-1.0f, 1.0f), 0.0f) * shakeAmplitude_;
}

Camera* Camera::main(const Scene& scene) {
  for (GameObject* o : scene.findAllWithTag("MainCamera")) {
    if (auto* c = o->getComponent<Camera>(); c != nullptr && c->isActiveAndEnabled()) {
      return c;
    }
  }
  Camera* c = scene.findObjectOfType<Camera>();
  return c != nullptr && c->isActiveAndEnabled() ? c : nullptr;
}

bool isFrontFacing(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  // With y up, (0,0), (0,1), (1,0) gives 0 * 0 - 1 * 1 = -1: clockwise, so front. A triangle
  // without area gives 0 and is not front.
  const float twiceArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  return twiceArea < 0.0f;
}

}  // namespace engine
