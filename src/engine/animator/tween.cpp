/*
 * Builds Tween descriptions and computes the easing curves. Each factory fills in a kind, the one
 * target pointer that goes with it and an end value, then returns the tween by value; the target's
 * property is not changed here. Fields a factory leaves alone keep the defaults of Tween, and
 * after() or eased() can adjust the result.
 */
#include "engine/animator/tween.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

Tween onTransform(TweenKind kind, Transform& transform, glm::vec3 to, float duration) {
  Tween t;
  t.kind = kind;
  t.transform = &transform;
  t.to = to;
  t.duration = duration;
  return t;
}

}  // namespace

Tween Tween::slide(RectTransform& rect, glm::vec2 to, float duration) {
  Tween t;
  t.kind = TweenKind::AnchoredPosition;
  t.rect = &rect;
  t.to = {to, 0.0f};
  t.duration = duration;
  return t;
}

Tween Tween::move(Transform& transform, glm::vec3 to, float duration) {
  return onTransform(TweenKind::LocalPosition, transform, to, duration);
}

Tween Tween::rotateTo(Transform& transform, glm::vec3 eulerDegrees, float duration) {
  return onTransform(TweenKind::LocalRotation, transform, eulerDegrees, duration);
}

Tween Tween::scaleTo(Transform& transform, glm::vec3 scale, float duration) {
  return onTransform(TweenKind::LocalScale, transform, scale, duration);
}

Tween Tween::fade(CanvasGroup& group, float alpha, float duration) {
  Tween t;
  t.kind = TweenKind::Alpha;
  t.group = &group;
  t.alpha = alpha;
  t.duration = duration;
  return t;
}

Tween Tween::fade(GameObject& object, float alpha, float duration) {
  // A missing group is added while the tween is being built, so the object has one even if the
  // tween never runs.
  CanvasGroup* g = object.getComponent<CanvasGroup>();
  if (g == nullptr) g = &object.addComponent<CanvasGroup>();
  return fade(*g, alpha, duration);
}

Tween Tween::show(GameObject& object, bool active, float delay) {
  Tween t;
  t.kind = TweenKind::Active;
  t.object = &object;
  t.active = active;
  // Replaces the 0.25 s default: a flag has nothing to blend, so only the delay matters.
  t.duration = 0.0f;
  t.delay = delay;
  return t;
}

Tween Tween::spin(Transform& transform, glm::vec3 axis, float degreesPerSecond) {
  Tween t;
  t.kind = TweenKind::Spin;
  t.transform = &transform;
  t.axis = axis;
  t.degreesPerSecond = degreesPerSecond;
  t.duration = 0.0f;
  return t;
}

// Clamping first makes overshoot land exactly on 1. At t = 0.25, InOut gives 0.0625 * 2.5 =
// 0.15625 and Out gives 1 - 0.75 * 0.75 = 0.4375.
float easeValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InOut:
      return t * t * (3.0f - 2.0f * t);
    case Ease::Out:
      return 1.0f - (1.0f - t) * (1.0f - t);
  }
  return t;
}

}  // namespace engine
