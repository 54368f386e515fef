/*
 * Drives the animator through parameters and triggers and checks which state it picks and what its
 * tweens do to positions, rotations, scales and visibility. States are listed in order of priority
 * with their conditions, and one without conditions serves as the fallback; setting a bool picks
 * the state at once, while tweens move as frames pass. Tests add states between beginBuild and
 * endBuild, so the animator has its full list when it takes up its initial state. Triggers start
 * tweens without a state, and the last test covers the easing curves alone.
 */
#include "engine/animator/animator.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_builder.h"
#include "support/headless_engine.h"

namespace {

using engine::Animator;
using engine::Tween;
using engine::UiPlace;
using testing_support::HeadlessEngine;

// Fixed step for all timed runs. run() rounds to whole frames, so 0.3 s is 15 frames even if the
// float division lands just below 15.
constexpr float kDt = 0.02f;

class Animators : public ::testing::Test {
 protected:
  // The order of these members matters: the builder needs the engine's scene, and the canvas needs
  // the builder.
  HeadlessEngine h;
  engine::UiBuilder b{h.scene()};
  engine::GameObject& canvas = b.canvas("Canvas").gameObject();

  // Runs frames for about this many seconds.
  void run(float seconds) { h.frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }
};

// The main menu's screen: "Left" true slides it off to the left, false brings it back.
TEST_F(Animators, BooleanSlidesAScreenOutAndBack) {
  h.scene().beginBuild();
  auto& screen = b.node(canvas, "Principal", UiPlace::fill());
  auto& rect = *screen.getComponent<engine::RectTransform>();
  auto& anim = screen.addComponent<Animator>();
  anim.addState("Out", {{"Left", true}}, {Tween::slide(rect, {-1280, 0}, 0.5f)});
  // Has no conditions, so it matches whenever "Left" is false. It must come after "Out", or it
  // would win every time.
  anim.addState("In", {}, {Tween::slide(rect, {0, 0}, 0.5f)});
  h.scene().endBuild();
  EXPECT_EQ(anim.currentState(), "In");

  anim.setBool("Left", true);
  // No frame has run: the state changes inside setBool, and just the movement takes time.
  EXPECT_EQ(anim.currentState(), "Out");
  // 12 of the 25 frames the slide lasts. The wide limits below check that it is under way without
  // tying the test to one easing curve.
  run(0.24f);
  const float midway = rect.anchoredPosition.x;
  EXPECT_LT(midway, -100.0f);
  EXPECT_GT(midway, -1180.0f);
  run(0.3f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, -1280.0f);
  EXPECT_EQ(anim.runningTweens(), 0u);

  // Reversing half-way starts from where the screen is, without a jump.
  anim.setBool("Left", false);
  run(0.2f);
  anim.setBool("Left", true);
  // Read after the direction changed but before any frame, so it is the exact turning point.
  const float turnedAt = rect.anchoredPosition.x;
  h.frames(1, kDt);
  EXPECT_LT(rect.anchoredPosition.x, turnedAt);
  // One frame may move the screen by less than 60 units. Restarting from the "In" position would
  // move it right instead of left.
  EXPECT_GT(rect.anchoredPosition.x, turnedAt - 60.0f);
  run(0.6f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, -1280.0f);
}

// The vehicle: "right" set before "left" is cleared must still end banked right.
TEST_F(Animators, FirstMatchingStateWinsWhateverTheOrderOfWrites) {
  h.scene().beginBuild();
  auto& body = h.scene().createObject("Vehicle");
  auto& anim = body.addComponent<Animator>();
  auto& t = body.transform();
  // The order of these calls is the priority: "Die" beats a steering state, and "Left" beats
  // "Right" while both are set.
  anim.addState("Die", {{"Die", true}}, {Tween::scaleTo(t, {0, 0, 0}, 0.2f)});
  anim.addState("Left", {{"left", true}}, {Tween::rotateTo(t, {0, 0, 25}, 0.2f)});
  anim.addState("Right", {{"right", true}}, {Tween::rotateTo(t, {0, 0, -25}, 0.2f)});
  anim.addState("Idle", {},
                {Tween::rotateTo(t, {0, 0, 0}, 0.2f), Tween::scaleTo(t, {1, 1, 1}, 0.2f)});
  h.scene().endBuild();

  anim.setBool("left", true);
  run(0.3f);
  // For a moment both are true and "Left" still wins; clearing it then lets "Right" through.
  anim.setBool("right", true);
  anim.setBool("left", false);
  run(0.3f);
  EXPECT_EQ(anim.currentState(), "Right");
  EXPECT_TRUE(engine::rotationsEqual(t.localRotation(), engine::euler({0, 0, -25})));

  // "right" is still true here, so this also shows that "Die" comes before it.
  anim.setBool("Die", true);
  run(0.3f);
  EXPECT_EQ(anim.currentState(), "Die");
  EXPECT_NEAR(t.localScale().x, 0.0f, 1e-6f);
  anim.setBool("Die", false);
  anim.setBool("right", false);
  run(0.3f);
  EXPECT_EQ(anim.currentState(), "Idle");
  EXPECT_TRUE(engine::rotationsEqual(t.localRotation(), engine::euler({0, 0, 0})));
  // The steering states leave the scale alone, so it is "Idle" that brings the body back from
  // zero.
  EXPECT_NEAR(t.localScale().x, 1.0f, 1e-6f);
}

// The loading screen: "Show" fades in a hidden object, "Hide" fades out and hides it.
TEST_F(Animators, TriggersFadeAndShowOrHide) {
  h.scene().beginBuild();
  auto& screen = b.node(canvas, "LoadingScreen", UiPlace::fill());
  auto& anim = screen.addComponent<Animator>();
  // Made before the CanvasGroup is looked up below, where the result is dereferenced unchecked, so
  // the group has to exist by then.
  Tween fadeIn = Tween::fade(screen, 1.0f, 0.3f);
  auto& group = *screen.getComponent<engine::CanvasGroup>();
  group.alpha = 0.0f;
  anim.onTrigger("Show", {Tween::show(screen, true), fadeIn});
  // The hiding step waits 0.3 s, as long as the fade lasts. Without that delay the screen would
  // vanish at once and the fade would not be seen.
  anim.onTrigger("Hide", {Tween::fade(group, 0.0f, 0.3f), Tween::show(screen, false, 0.3f)});
  h.scene().endBuild();
  screen.setActive(false);

  anim.setTrigger("Show");
  EXPECT_TRUE(screen.activeSelf());  // at once, although the animator's object was hidden
  run(0.1f);
  EXPECT_GT(group.alpha, 0.0f);
  EXPECT_LT(group.alpha, 1.0f);
  run(0.3f);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);

  anim.setTrigger("Hide");
  // 0.2 s into the 0.3 s fade: fainter, but still active.
  run(0.2f);
  EXPECT_TRUE(screen.activeSelf());
  EXPECT_GT(group.alpha, 0.0f);
  run(0.2f);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_FALSE(screen.activeSelf());
}

TEST_F(Animators, UnknownNamesAreLoggedOnceAndIgnored) {
  auto& o = h.scene().createObject("Black");
  auto& anim = o.addComponent<Animator>();
  anim.addBool("active");
  anim.setBool("Nope", true);
  // A repeated write to the same unknown name adds no further warning, so code that sets it every
  // frame does not flood the log.
  anim.setBool("Nope", false);
  anim.setTrigger("Boom");
  // Writing true to an unknown name must not create it. These reads come before the count below,
  // so they may not log the name either.
  EXPECT_FALSE(anim.getBool("Nope"));
  EXPECT_FALSE(anim.hasParameter("Nope"));
  anim.setBool("active", true);
  EXPECT_TRUE(anim.getBool("active"));
  int warnings = 0;
  for (const auto& line : h.logLines()) {
    if (line.find("\"Nope\"") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(h.logContains("no trigger \"Boom\""));
}

TEST_F(Animators, SnapsToTheInitialStateWhenCreated) {
  h.scene().beginBuild();
  auto& popup = b.node(canvas, "Ventana", UiPlace::centered({400, 300}));
  auto& anim = popup.addComponent<Animator>();
  anim.addState("Shown", {{"Show", true}},
                {Tween::show(popup, true), Tween::scaleTo(popup.transform(), {1, 1, 1}, 0.2f)});
  // Entering this state at creation applies the end values directly, including the step that is
  // normally delayed by 0.2 s.
  anim.addState(
      "Hidden", {},
      {Tween::scaleTo(popup.transform(), {0, 0, 1}, 0.2f), Tween::show(popup, false, 0.2f)});
  h.scene().endBuild();
  // Hidden at once: no frame has run.
  EXPECT_FALSE(popup.activeSelf());
  EXPECT_FLOAT_EQ(popup.transform().localScale().x, 0.0f);

  anim.setBool("Show", true);
  // Showing has no delay, so the popup is active before its scale starts to grow.
  EXPECT_TRUE(popup.activeSelf());
  run(0.3f);
  EXPECT_FLOAT_EQ(popup.transform().localScale().x, 1.0f);
}

TEST_F(Animators, DisabledAnimatorsPauseAndSpinsBelongToTheirState) {
  h.scene().beginBuild();
  auto& ufo = h.scene().createObject("UFO_body");
  auto& anim = ufo.addComponent<Animator>();
  anim.addState("Spinning", {{"active", true}}, {Tween::spin(ufo.transform(), {0, 0, 1}, 90.0f)});
  anim.addState("Still", {}, {});
  h.scene().endBuild();

  anim.setBool("active", true);
  run(0.5f);
  // 90 degrees per second for half a second.
  EXPECT_NEAR(ufo.transform().localEulerAngles().z, 45.0f, 0.5f);
  anim.setEnabled(false);
  run(0.5f);
  // Without the pause the angle would be 90 by now.
  EXPECT_NEAR(ufo.transform().localEulerAngles().z, 45.0f, 0.5f);
  anim.setEnabled(true);
  anim.setBool("active", false);
  run(0.5f);
  // "Still" has no tweens of its own. The spin ends with its state, and the body keeps the angle
  // it had reached.
  EXPECT_NEAR(ufo.transform().localEulerAngles().z, 45.0f, 0.5f);
  EXPECT_EQ(anim.runningTweens(), 0u);
}

TEST_F(Animators, DelaysAndFinish) {
  h.scene().beginBuild();
  auto& o = h.scene().createObject("Mover");
  auto& anim = o.addComponent<Animator>();
  // The move waits 0.5 s and then takes 1 s, so it covers the time from 0.5 to 1.5 s after the
  // trigger.
  anim.onTrigger(
      "Go", {Tween::move(o.transform(), {10, 0, 0}, 1.0f).after(0.5f).eased(engine::Ease::Linear)});
  h.scene().endBuild();
  anim.setTrigger("Go");
  run(0.4f);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0.0f);
  run(0.6f);  // 0.5 s into the move: half-way on a linear ease
  // At 10 units per second one frame is 0.2 units, so the tolerance allows for being about one
  // frame early or late.
  EXPECT_NEAR(o.transform().localPosition().x, 5.0f, 0.25f);
  // Jumps to the end values and leaves nothing running, without waiting for the remaining half
  // second.
  anim.finish();
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 10.0f);
  EXPECT_EQ(anim.runningTweens(), 0u);
}

TEST(Easing, EndsMeetAndCurvesStayInRange) {
  for (auto e : {engine::Ease::Linear, engine::Ease::InOut, engine::Ease::Out}) {
    EXPECT_FLOAT_EQ(engine::easeValue(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(engine::easeValue(e, 1.0f), 1.0f);
    // Progress beyond the end is held at 1, so a late frame cannot overshoot the target.
    EXPECT_FLOAT_EQ(engine::easeValue(e, 2.0f), 1.0f);
    // Adding 0.1 repeatedly is inexact and may miss 1, which is why both ends are checked
    // separately above.
    for (float t = 0.0f; t <= 1.0f; t += 0.1f) {
      EXPECT_GE(engine::easeValue(e, t), 0.0f);
      EXPECT_LE(engine::easeValue(e, t), 1.0f);
    }
  }
  EXPECT_FLOAT_EQ(engine::easeValue(engine::Ease::InOut, 0.5f), 0.5f);
  // "Out" moves fast at first, so it is past the middle at half time, where "InOut" is exactly
  // there.
  EXPECT_GT(engine::easeValue(engine::Ease::Out, 0.5f), 0.5f);
}

}  // namespace
