#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animator/tween.h"
#include "engine/component.h"

namespace engine {

// One requirement of a state: a boolean parameter with a value.
struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

// Boolean parameters and triggers by name driving tweens. States are tried in the order they
// were added and the first whose conditions all hold is current (one without conditions is
// the fallback); entering a state starts its tweens from wherever the targets are, replacing
// tweens of this animator on the same property. Triggers start their own tweens when set.
// Unknown parameter names are logged once and ignored. While the component is disabled the
// tweens pause.
class Animator : public Component {
 public:
  // Jump to the current state's end values when the animator is created.
  bool snapOnAwake = true;

  void addBool(const std::string& name, bool initial = false);
  void addTrigger(const std::string& name);
  // Declares the condition parameters as booleans (false) if they are new.
  void addState(std::string name, std::vector<AnimatorCondition> conditions,
                std::vector<Tween> tweens);
  void onTrigger(const std::string& trigger, std::vector<Tween> tweens);

  // Re-evaluates the states at once; the tweens then run frame by frame.
  void setBool(std::string_view name, bool value);
  // False for unknown names.
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  // Name of the current state ("" when no state holds).
  const std::string& currentState() const;
  // Tweens that have not finished (spins never finish).
  size_t runningTweens() const { return running_.size(); }
  // Jumps every running tween (but spins) to its end.
  void finish();

  void awake() override;
  void update() override;

 private:
  struct State {
    std::string name;
    std::vector<AnimatorCondition> conditions;
    std::vector<Tween> tweens;
  };
  struct Running {
    Tween tween;
    int state = -1;  // the state that started it; -1 for triggers
    float elapsed = 0.0f;
    bool begun = false;
    glm::vec3 from{0.0f};
    glm::vec4 fromRotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    float fromAlpha = 0.0f;
  };

  int matchingState() const;
  void enterState(int index, bool snap);
  void start(const Tween& t, int state, bool snap);
  // Advances one tween; false when it has finished.
  bool step(Running& r, float dt);
  void begin(Running& r);
  void apply(Running& r, float fraction);
  void unknown(std::string_view name, const char* what);

  std::map<std::string, bool, std::less<>> bools_;
  std::set<std::string, std::less<>> triggers_;
  std::vector<State> states_;
  std::map<std::string, std::vector<Tween>, std::less<>> triggerTweens_;
  std::vector<Running> running_;
  std::set<std::string, std::less<>> warned_;
  int current_ = -1;
  bool awoken_ = false;
};

}  // namespace engine
