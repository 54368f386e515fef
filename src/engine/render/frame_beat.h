#pragma once

namespace engine {

// The even beat frames are presented on while they come every other vblank (or less often) and
// nothing else paces them (no vsync): a frame ready early waits for its beat, one a little late
// goes at once and the beat keeps its grid, one late by more than half a beat starts the grid
// again from itself. Times in ms on any steady clock.
class FrameBeat {
 public:
  // interval: vblanks per frame (1: no beat, the frame cap paces as before); periodMs: the time
  // a frame has at that interval. A change starts a new grid with the next frame.
  void setInterval(int interval, double periodMs);
  int interval() const { return interval_; }

  // How long a frame ready at nowMs waits before it is presented (0 without a beat).
  double waitBefore(double nowMs) const;
  // The frame went out at atMs: the next beat is a period on.
  void presented(double atMs);

 private:
  int interval_ = 1;
  double periodMs_ = 0.0;
  bool onGrid_ = false;
  double nextMs_ = 0.0;
};

}  // namespace engine
