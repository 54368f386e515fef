#pragma once

#include <string>

namespace engine {

// Chooses the share of the window's size the 3D scene is drawn at, from the frame times: down
// when frames run over the budget (as many steps at once as their time asks for: at first as if
// the cost followed the drawn area, then from the times at the last two sizes, which tell apart
// the part of a frame that does not shrink), or a step when many frames in a stretch miss it
// though most make it (at the smallest sizes, a few); up a step only after a long run of frames
// well under it (hysteresis, so the picture does not pump). The interface is always drawn at
// full size.
//
// With the sharp picture first, the size stops at sharpFloor while frames come every vblank:
// below it the frames come every other vblank (half the frame rate, twice the budget), and only
// when even that budget is missed does the size fall further. At the lower rate the size rises
// no higher than sharpFloor, where a stretch of frames that would have held the full rate with a
// margin brings it back (each failed try waiting longer, as for a size that stuttered).
class DynamicResolution {
 public:
  // What gives first when the frames run long: the frame rate (SharpPicture) or the size.
  enum class Priority { SmoothMotion, SharpPicture };

  struct Settings {
    double budgetMs = 1000.0 / 60.0;  // the frame time to hold
    double lowerAbove = 0.92;         // of the budget: frames slower than this lower the scale
    double raiseBelow = 0.6;          // of the budget: frames faster than this may raise it
    // Of the budget: the mean frame a step down aims at. The slowest frames in a hundred run
    // about a third over the mean, and they too must make the budget.
    double aimBelow = 0.75;
    int lowerAfterFrames = 12;   // slow frames in a row (on average) before stepping down
    int raiseAfterFrames = 120;  // fast frames in a row before stepping up
    int settleFrames = 30;       // frames after a change before the next
    // missesToLower frames over the budget within a stretch of missWindowFrames lower the scale
    // a step: the frames may mostly make it and still stutter every few.
    int missWindowFrames = 60;
    int missesToLower = 12;
    // At 3/8 of the size or less the picture is soft already and a steady frame rate is worth
    // more than what is left of it: there a few misses in a stretch lower it too.
    float holdBelow = 0.375f;
    int holdMisses = 2;
    float step = 0.125f;  // of the window's size per change (the sizes lie on its grid)
    // A fifth of the size is the last resort of a machine that cannot hold the budget at a
    // quarter: softer, but the tube's lattice and the items stay readable, the blocks stay even
    // (five pixels, on the common window sizes), and the HUD stays sharp.
    float minScale = 0.2f;
    float maxScale = 1.0f;
    // With the sharp picture first: the smallest size at the full frame rate, and the vblanks a
    // frame takes below it.
    float sharpFloor = 0.5f;
    int slowInterval = 2;
  };

  DynamicResolution() = default;
  explicit DynamicResolution(Settings settings) : settings_(settings), scale_(settings.maxScale) {}
  explicit DynamicResolution(Priority priority) { setPriority(priority); }

  // Takes one frame's time in ms (NaN, negative and huge values are ignored or capped). True
  // when the scale changed; why() then says why, for the log.
  bool addFrame(double frameMs);
  float scale() const { return scale_; }
  // Vblanks per frame: 1, or slowInterval while the sharp picture holds at a lower rate.
  int frameInterval() const { return interval_; }
  // The time a frame has at the current rate, in ms.
  double frameBudgetMs() const { return settings_.budgetMs * interval_; }
  const std::string& why() const { return why_; }

  // Switchable at any time (the player's setting). To the smooth motion: back to every vblank at
  // the current size. To the sharp picture below sharpFloor: every other vblank at the current
  // size, from where fast frames raise it. True when the frame rate changed (why() says so).
  bool setPriority(Priority priority);
  Priority priority() const { return priority_; }

 private:
  Settings settings_;
  Priority priority_ = Priority::SmoothMotion;
  float scale_ = 1.0f;
  int interval_ = 1;
  bool returnedToFullRate_ = false;  // once back at every vblank, a later drop backs off
  double slowAverage_ = 0.0;         // running mean of the frames since the last change
  int slowFrames_ = 0;
  int fastFrames_ = 0;
  int windowFrames_ = 0;  // frames of the current stretch
  int windowMisses_ = 0;  // of them over the budget
  int settle_ = 0;
  // Times raiseAfterFrames the fast frames a step up needs: doubles whenever the few-misses rule
  // steps down, up to kMaxRaiseBackoff.
  static constexpr int kMaxRaiseBackoff = 16;
  // Of the full rate's budget: the mean of a stretch at the lower rate that brings it back.
  static constexpr double kFullRateMean = 0.85;
  // The current stretch at the top of the lower rate.
  int fullRateFrames_ = 0;
  double fullRateSumMs_ = 0.0;
  int fullRateMisses_ = 0;  // of its frames over the full rate's budget
  int raiseBackoff_ = 1;
  // The scale stepped down from and its frames' mean, for the next step (0: none to go by).
  float lastScale_ = 0.0f;
  double lastAverage_ = 0.0;
  std::string why_;

  int raiseAfter() const;
  bool sharp() const { return priority_ == Priority::SharpPicture; }
  // The smallest and largest size at the current frame rate.
  float floorScale() const;
  float ceilingScale() const;
  // At the sharp floor every vblank: the next step down halves the frame rate instead.
  bool halvesRateNext() const;
  // Counts a frame at the top of the lower rate; true when a whole stretch would have held the
  // full rate.
  bool fullRateWouldHold(double frameMs);
  void setInterval(int interval);
  void startOver();
  // The scale whose frames would take targetMs, from the current slow average.
  double aimedScale(double targetMs) const;
};

}  // namespace engine
