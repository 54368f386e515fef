/*
 * Covers the engine's time-driven work: delayed calls on a component, coroutine routines and the
 * game clock beneath them. Both calls and routines belong to the component that started them,
 * advance as frames run and go away with it. Counters in small helper components show when
 * something ran and when its resources were released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// Target for delayed calls; fired tells how often the call arrived.
struct Countdown : engine::Component {
  int fired = 0;
  void tick() { ++fired; }
};

TEST(DelayedCalls, FireOnTheFirstFrameAtOrAfterTheDelay) {
  HeadlessEngine h;
  auto& c = h.scene().createObject("c").addComponent<Countdown>();
  c.invoke(&Countdown::tick, 1.0f);
  EXPECT_TRUE(c.isInvoking(&Countdown::tick));
  h.frames(9, 0.1f);  // 0.9 s
  EXPECT_EQ(c.fired, 0);
  // The sum of eleven frames is clearly past 1.0 s, whereas ten steps of 0.1f might land just
  // below it.
  h.frames(2, 0.1f);  // fires once it reaches 1.0 s (float sums allow one frame of slack)
  EXPECT_EQ(c.fired, 1);
  EXPECT_FALSE(c.isInvoking(&Countdown::tick));
  h.frames(10, 0.1f);
  EXPECT_EQ(c.fired, 1);
}

TEST(DelayedCalls, CancelledByNameAndWithTheComponent) {
  HeadlessEngine h;
  auto& c = h.scene().createObject("c").addComponent<Countdown>();
  c.invoke(&Countdown::tick, 0.1f);
  c.cancelInvoke(&Countdown::tick);
  auto& o = h.scene().createObject("d");
  auto& d = o.addComponent<Countdown>();
  d.invoke(&Countdown::tick, 0.1f);
  // The component goes with its object, so its own counter is not read afterwards; the scheduler's
  // timer count shows that the call was dropped.
  h.scene().destroy(o);
  h.frames(20, 0.1f);
  EXPECT_EQ(c.fired, 0);
  EXPECT_EQ(h.engine().scheduler().timerCount(), 0u);
}

// Bumps a counter on destruction. As a local of a routine it lives in the coroutine frame, so the
// count reveals when that frame is destroyed. The counter must outlive the routine.
struct Holder {
  int* released;
  ~Holder() { ++*released; }
};

struct Fader : engine::Component {
  std::vector<long> frames;
  int released = 0;
  engine::Routine everyFrame(int count) {
    Holder hold{&released};
    for (int i = 0; i < count; ++i) {
      frames.push_back(scene().time().frameCount);
      co_await engine::nextFrame();
    }
  }
  engine::Routine afterSeconds(float s, bool* done) {
    // The routine keeps its own copy of the pointer done, not of the flag, so the caller's
    // variable must last until the wait is over.
    co_await engine::seconds(s);
    *done = true;
  }
  engine::Routine waitFor(bool* flag, bool* done) {
    // Captures the pointer, so each check reads the flag's current value.
    co_await engine::until([flag] { return *flag; });
    *done = true;
  }
  // Holds a Holder counting into a counter outside the component, which outlives it.
  engine::Routine holdForever(int* releasedOutside) {
    Holder hold{releasedOutside};
    for (;;) {
      co_await engine::nextFrame();
    }
  }
  engine::Routine stopsItself(engine::RoutineHandle* self, int* steps) {
    for (;;) {
      ++*steps;
      if (*steps == 3) {
        // The routine stops itself while its body is running, so its frame is still in use during
        // this call. The first step runs before startRoutine has returned the handle, hence the
        // stop waits until step 3.
        stopRoutine(*self);
      }
      co_await engine::nextFrame();
    }
  }
};

TEST(Routines, RunAtOnceThenOncePerFrame) {
  HeadlessEngine h;
  auto& f = h.scene().createObject("f").addComponent<Fader>();
  // Moves the frame count to 1, the first value the routine records.
  h.frames(1);
  auto handle = f.startRoutine(f.everyFrame(3));
  EXPECT_EQ(f.frames, (std::vector<long>{1}));  // the first step ran inside startRoutine
  EXPECT_TRUE(f.routineRunning(handle));
  // Frames 2 and 3 add their entries, and frame 4 resumes the routine only to leave the loop and
  // finish. The fifth has nothing left to do.
  h.frames(5);
  EXPECT_EQ(f.frames, (std::vector<long>{1, 2, 3}));
  EXPECT_FALSE(f.routineRunning(handle));
  EXPECT_EQ(f.released, 1);
}

TEST(Routines, WaitForSecondsAndConditions) {
  HeadlessEngine h;
  auto& f = h.scene().createObject("f").addComponent<Fader>();
  bool timed = false;
  bool flag = false;
  bool waited = false;
  f.startRoutine(f.afterSeconds(0.5f, &timed));
  f.startRoutine(f.waitFor(&flag, &waited));
  // 0.4 s is short of the 0.5 s wait; the next two frames take it to 0.6 s.
  h.frames(4, 0.1f);
  EXPECT_FALSE(timed);
  h.frames(2, 0.1f);
  EXPECT_TRUE(timed);
  EXPECT_FALSE(waited);
  flag = true;
  h.frames(1);
  EXPECT_TRUE(waited);
}

TEST(Routines, StopByHandleAndOnDestroyReleaseWhatTheyHold) {
  HeadlessEngine h;
  auto& o = h.scene().createObject("f");
  auto& f = o.addComponent<Fader>();
  auto a = f.startRoutine(f.everyFrame(100));
  h.frames(2);
  // The routine is suspended with most of its 100 rounds left. Stopping destroys its frame within
  // the call, so the Holder is released without another frame.
  f.stopRoutine(a);
  EXPECT_FALSE(a);  // the handle is cleared
  EXPECT_EQ(f.released, 1);
  f.stopRoutine(a);  // a stale handle does nothing

  engine::RoutineHandle self;
  int steps = 0;
  // Passed by address because the handle does not exist yet when the routine's arguments are made.
  self = f.startRoutine(f.stopsItself(&self, &steps));
  h.frames(10);
  EXPECT_EQ(steps, 3);

  // Destroying the component frees the routine's frame, and with it what the routine holds,
  // even though nobody kept its handle.
  auto& o2 = h.scene().createObject("g");
  auto& g = o2.addComponent<Fader>();
  // Kept outside the component, since a member could not be read once g is destroyed.
  int released = 0;
  g.startRoutine(g.holdForever(&released));
  h.frames(3);
  EXPECT_EQ(released, 0);
  // The two earlier routines were stopped, so this one alone remains.
  EXPECT_EQ(h.engine().scheduler().routineCount(), 1u);
  h.scene().destroy(o2);
  h.frames(1);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(h.engine().scheduler().routineCount(), 0u);
}

}  // namespace

namespace {

// After days of play a 1/60 s frame still moves the clock, delayed calls and routine waits.
TEST(GameClock, KeepsCountingLongRunsAndIgnoresBrokenSteps) {
  // A float near 524288 has steps of 0.0625 s, and near 3 million of 0.25 s, so adding 1/60 s
  // would be rounded away. These starts pass only if the clock and the due times keep more
  // precision.
  for (const double start : {0.0, 524288.0, 3.0e6}) {
    HeadlessEngine h;
    // Set before invoke, as the delay counts from the current time.
    h.engine().time().time = start;
    auto& c = h.scene().createObject("c").addComponent<Countdown>();
    c.invoke(&Countdown::tick, 0.5f);
    // 29/60 is about 0.483 s, just short of the delay; two more frames make 0.517 s.
    h.frames(29, 1.0f / 60.0f);
    EXPECT_EQ(c.fired, 0) << start;
    h.frames(2, 1.0f / 60.0f);
    EXPECT_EQ(c.fired, 1) << start;
    EXPECT_NEAR(h.engine().time().time - start, 31.0 / 60.0, 1e-6) << start;

    const double before = h.engine().time().time;
    // A NaN or negative step counts as a frame of zero length. One NaN added to the clock would
    // otherwise stay in it for good.
    for (const float broken : {std::nanf(""), -1.0f}) {
      h.engine().frame(broken);
      EXPECT_EQ(h.engine().time().deltaTime, 0.0f) << start;
    }
    EXPECT_EQ(h.engine().time().time, before) << start;
  }
}

}  // namespace
