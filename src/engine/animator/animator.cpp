/*
 * Keeps named booleans and triggers, picks the first state whose conditions hold, and runs tweens
 * that move, scale, turn, fade or show their targets. setBool() and awake() go through
 * matchingState() to enterState(), while setTrigger() leads straight to start(). Both paths put
 * unfinished tweens into running_, which update() steps and thins out as they end. Within a tween,
 * begin() reads the starting value from the target and apply() writes the blend, so begin() has to
 * come first.
 */
#include "engine/animator/animator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Tweens on the same property of the same target replace each other.
bool sameChannel(const Tween& a, const Tween& b) {
  // A spin and a rotation tween both turn the transform, so they share a channel and the newer one
  // replaces the other.
  auto channel = [](TweenKind k) { return k == TweenKind::Spin ? TweenKind::LocalRotation : k; };
  if (channel(a.kind) != channel(b.kind)) return false;
  switch (a.kind) {
    case TweenKind::AnchoredPosition:
      return a.rect == b.rect;
    case TweenKind::Alpha:
      return a.group == b.group;
    case TweenKind::Active:
      return a.object == b.object;
    default:
      return a.transform == b.transform;
  }
}

bool hasTarget(const Tween& t) {
  switch (t.kind) {
    case TweenKind::AnchoredPosition:
      return t.rect != nullptr;
    case TweenKind::Alpha:
      return t.group != nullptr;
    case TweenKind::Active:
      return t.object != nullptr;
    default:
      return t.transform != nullptr;
  }
}

glm::vec4 toVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The glm constructor takes w first, while the vector keeps it last.
glm::quat toQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

}  // namespace

void Animator::addBool(const std::string& name, bool initial) { bools_[name] = initial; }

void Animator::addTrigger(const std::string& name) { triggers_.insert(name); }

void Animator::addState(std::string name, std::vector<AnimatorCondition> conditions,
                        std::vector<Tween> tweens) {
  for (const auto& c : conditions) {
    // A parameter named only in a condition starts as false; one already added keeps its value.
    bools_.try_emplace(c.parameter, false);
  }
  states_.push_back({std::move(name), std::move(conditions), std::move(tweens)});
}

void Animator::onTrigger(const std::string& trigger, std::vector<Tween> tweens) {
  triggers_.insert(trigger);
  auto& list = triggerTweens_[trigger];
  list.insert(list.end(), tweens.begin(), tweens.end());
}

bool Animator::hasParameter(std::string_view name) const {
  return bools_.find(name) != bools_.end() || triggers_.find(name) != triggers_.end();
}

void Animator::unknown(std::string_view name, const char* what) {
  if (warned_.insert(std::string(name)).second) {
    scene().log().warning("Animator on \"" + gameObject().name() + "\": no " + what + " \"" +
                          std::string(name) + "\"; ignored");
  }
}

void Animator::setBool(std::string_view name, bool value) {
  auto it = bools_.find(name);
  if (it == bools_.end()) {
    unknown(name, "boolean parameter");
    return;
  }
  if (it->second == value) return;
  it->second = value;
  if (!awoken_) return;  // the creation hook snaps to whatever state holds then
  const int next = matchingState();
  if (next != current_) enterState(next, false);
}

bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::setTrigger(std::string_view name) {
  if (triggers_.find(name) == triggers_.end()) {
    unknown(name, "trigger");
    return;
  }
  auto it = triggerTweens_.find(name);
  if (it == triggerTweens_.end()) return;
  for (const Tween& t : std::vector<Tween>(it->second)) {
    // The -1 marks a tween that belongs to no state, so a spin started this way survives changes
    // of state.
    start(t, -1, false);
  }
}

const std::string& Animator::currentState() const {
  static const std::string kNone;
  return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNone;
}

// The first match in the order of addState() wins, so a state without conditions hides those added
// after it.
int Animator::matchingState() const {
  for (size_t i = 0; i < states_.size(); ++i) {
    bool all = true;
    for (const auto& c : states_[i].conditions) {
      all = all && getBool(c.parameter) == c.value;
    }
    if (all) return static_cast<int>(i);
  }
  return -1;
}

// Only spins are dropped on a change of state; finite tweens of the old state run on unless a new
// one takes their channel. An index of -1 stops the spins owned by states and starts nothing.
void Animator::enterState(int index, bool snap) {
  // Endless tweens belong to the state that started them.
  std::erase_if(running_, [index](const Running& r) {
    return r.tween.kind == TweenKind::Spin && r.state >= 0 && r.state != index;
  });
  current_ = index;
  if (index < 0) return;
  for (const Tween& t : states_[static_cast<size_t>(index)].tweens) {
    start(t, index, snap);
  }
}

void Animator::start(const Tween& t, int state, bool snap) {
  if (!hasTarget(t)) {
    scene().log().warning("Animator on \"" + gameObject().name() + "\": tween without a target");
    return;
  }
  // The replaced tween stops where it is and the new one reads its starting value from there, so
  // the target does not jump back first.
  std::erase_if(running_, [&t](const Running& r) { return sameChannel(r.tween, t); });
  Running r{t, state};
  // Snapping ignores delay and duration: the tween is applied in full and does not enter running_.
  if (snap && t.kind != TweenKind::Spin) {
    begin(r);
    apply(r, 1.0f);
    return;
  }
  // Work that is due at once (showing an object) happens now, so an animator on a hidden
  // object can bring it back.
  if (step(r, 0.0f)) running_.push_back(r);
}

// Runs when the tween first acts, not when it is queued, so changes made to the target during the
// delay are picked up.
void Animator::begin(Running& r) {
  r.begun = true;
  const Tween& t = r.tween;
  switch (t.kind) {
    case TweenKind::AnchoredPosition:
      r.from = {t.rect->anchoredPosition, 0.0f};
      break;
    case TweenKind::LocalPosition:
      r.from = t.transform->localPosition();
      break;
    case TweenKind::LocalScale:
      r.from = t.transform->localScale();
      break;
    case TweenKind::LocalRotation:
      r.fromRotation = toVec(t.transform->localRotation());
      break;
    case TweenKind::Alpha:
      r.fromAlpha = t.group->alpha;
      break;
    case TweenKind::Active:
    case TweenKind::Spin:
      break;
  }
}

void Animator::apply(Running& r, float fraction) {
  const Tween& t = r.tween;
  const float e = easeValue(t.ease, fraction);
  switch (t.kind) {
    case TweenKind::AnchoredPosition:
      t.rect->anchoredPosition = glm::mix(glm::vec2(r.from), glm::vec2(t.to), e);
      break;
    case TweenKind::LocalPosition:
      t.transform->setLocalPosition(glm::mix(r.from, t.to, e));
      break;
    case TweenKind::LocalScale:
      t.transform->setLocalScale(glm::mix(r.from, t.to, e));
      break;
    case TweenKind::LocalRotation:
      t.transform->setLocalRotation(nlerp(toQuat(r.fromRotation), euler(t.to), e));
      break;
    case TweenKind::Alpha:
      t.group->alpha = r.fromAlpha + (t.alpha - r.fromAlpha) * e;
      break;
    case TweenKind::Active:
      t.object->setActive(t.active);
      break;
    case TweenKind::Spin:
      break;
  }
}

// Advances one tween and returns true while it must stay in running_, which for a spin is always.
// With delay 0.5, duration 1 and steps of 0.3, it waits at 0.3, begins at 0.6 with elapsed set
// back to 0.5 and fraction 0, and reaches fraction 0.3 one step later.
bool Animator::step(Running& r, float dt) {
  r.elapsed += dt;
  const Tween& t = r.tween;
  if (r.elapsed < t.delay) return true;
  if (!r.begun) {
    begin(r);
    // The first frame of a delayed tween starts at its beginning.
    if (dt > 0.0f && t.kind != TweenKind::Spin) r.elapsed = t.delay;
  }
  if (t.kind == TweenKind::Spin) {
    t.transform->rotate(t.axis, t.degreesPerSecond * dt);
    return true;
  }
  const float run = r.elapsed - t.delay;
  // A duration of 0 completes on the first step instead of dividing by zero.
  const float fraction = t.duration > 0.0f ? run / t.duration : 1.0f;
  apply(r, std::min(fraction, 1.0f));
  return fraction < 1.0f;
}

void Animator::finish() {
  for (Running& r : running_) {
    if (r.tween.kind == TweenKind::Spin) continue;
    // A tween still waiting for its delay has not read a starting value yet.
    if (!r.begun) begin(r);
    apply(r, 1.0f);
  }
  std::erase_if(running_, [](const Running& r) { return r.tween.kind != TweenKind::Spin; });
}

void Animator::awake() {
  // From here on setBool() changes states itself; earlier calls only stored values, and the next
  // line picks the state that fits them.
  awoken_ = true;
  enterState(matchingState(), snapOnAwake);
}

void Animator::update() {
  const float dt = scene().time().deltaTime;
  // Steps may start nothing new, but an Active tween may hide this very object; keep going.
  std::vector<Running> still;
  still.reserve(running_.size());
  for (Running& r : running_) {
    if (step(r, dt)) still.push_back(r);
  }
  // Replaces the list with the survivors, so a tween added to running_ during the loop would be
  // lost.
  running_.swap(still);
}

}  // namespace engine
