#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/render/render_texture.h"

namespace engine {

class Scene;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A ray in world space; direction is unit length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// Looks along its object's local +z with +y up and +x to the right (a left-handed view, so a
// triangle whose face normal (b - a) x (c - a) points at the viewer winds clockwise on screen and
// is the front face). Cameras draw in ascending depth order.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // world units
  float farClipPlane = 1000.0f;  // world units
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  glm::vec4 backgroundColor{0.05f, 0.05f, 0.1f, 1.0f};  // linear RGBA, used by SolidColor
  float depth = 0.0f;                                   // draw order among cameras
  uint32_t cullingMask = 0xFFFFFFFFu;                   // bit n set: objects on layer n are drawn
  // Where the camera draws; the screen unless an effect or the game points it at a target.
  RenderTexture targetTexture;

  // World to camera space (camera at the origin looking along +z); scale is ignored.
  glm::mat4 viewMatrix() const;
  // Camera space to GL clip space (x right, y up, depth -1 near .. 1 far) for width / height.
  glm::mat4 projectionMatrix(float aspect) const;
  glm::mat4 projectionMatrix() const { return projectionMatrix(aspect()); }

  // Size in pixels of what the camera last drew into (set by the renderer every frame).
  void setPixelSize(glm::ivec2 size) { pixelSize_ = size; }
  glm::ivec2 pixelSize() const { return pixelSize_; }
  float aspect() const;

  // World point to viewport coordinates: x, y in 0..1 from the bottom left, z = distance in
  // front of the camera (negative behind it).
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  // Same in pixels of pixelSize(), origin bottom left.
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  // The ray from the camera through a pixel (origin bottom left) of pixelSize().
  Ray screenPointToRay(const glm::vec2& pixel) const;

  // A short shake of the view: amplitude in world units, duration in seconds (cosmetic random).
  void shake(float seconds, float amplitude);
  glm::vec3 shakeOffset() const { return shakeOffset_; }
  void lateUpdate() override;

  // The camera tagged "MainCamera" (active scene first, then kept objects), else the first
  // active and enabled camera; nullptr when there is none.
  static Camera* main(const Scene& scene);

 private:
  glm::ivec2 pixelSize_{1280, 720};
  float shakeLeft_ = 0.0f;
  float shakeAmplitude_ = 0.0f;
  glm::vec3 shakeOffset_{0.0f};
};

// Winding of a triangle in window or clip-space x, y coordinates (y up): true when it is a front
// face for our cameras, i.e. it winds clockwise.
bool isFrontFacing(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c);

}  // namespace engine
