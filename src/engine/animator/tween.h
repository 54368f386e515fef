#pragma once

#include <glm/glm.hpp>

namespace engine {

class CanvasGroup;
class GameObject;
class RectTransform;
class Transform;

enum class TweenKind {
  AnchoredPosition,  // a RectTransform's anchored position (reference units)
  LocalPosition,     // a Transform's local position
  LocalRotation,     // a Transform's local rotation towards Euler angles (degrees)
  LocalScale,        // a Transform's local scale
  Alpha,             // a CanvasGroup's alpha
  Active,            // an object's active flag, set once the delay has passed
  Spin               // turns a Transform without end while its state is current
};

enum class Ease { Linear, InOut, Out };

// One change an animator makes: a property of a target moving from wherever it is when the
// tween begins (after its delay) to a value over a duration in seconds. Targets are not owned
// and must live as long as the animator (normally its own object or objects below it).
struct Tween {
  TweenKind kind = TweenKind::Active;
  RectTransform* rect = nullptr;
  Transform* transform = nullptr;
  CanvasGroup* group = nullptr;
  GameObject* object = nullptr;
  glm::vec3 to{0.0f};  // position, Euler angles or scale
  float alpha = 1.0f;
  bool active = true;
  glm::vec3 axis{0.0f, 0.0f, 1.0f};  // Spin: local axis
  float degreesPerSecond = 0.0f;     // Spin: speed
  float duration = 0.25f;
  float delay = 0.0f;
  Ease ease = Ease::InOut;

  // Slides a UI rectangle to an anchored position.
  static Tween slide(RectTransform& rect, glm::vec2 to, float duration);
  static Tween move(Transform& transform, glm::vec3 to, float duration);
  static Tween rotateTo(Transform& transform, glm::vec3 eulerDegrees, float duration);
  static Tween scaleTo(Transform& transform, glm::vec3 scale, float duration);
  static Tween fade(CanvasGroup& group, float alpha, float duration);
  // Fades the object's CanvasGroup, adding one if it has none.
  static Tween fade(GameObject& object, float alpha, float duration);
  // Shows or hides the object after delay seconds (at once with 0).
  static Tween show(GameObject& object, bool active, float delay = 0.0f);
  static Tween spin(Transform& transform, glm::vec3 axis, float degreesPerSecond);

  Tween& after(float seconds) {
    delay = seconds;
    return *this;
  }
  Tween& eased(Ease e) {
    ease = e;
    return *this;
  }
};

// The eased fraction for a linear fraction t in 0..1.
float easeValue(Ease ease, float t);

}  // namespace engine
