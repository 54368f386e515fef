#pragma once

namespace engine {

// Frame timing as the game sees it. Filled by the engine at the start of every frame.
struct Time {
  static constexpr float kMaxDelta = 0.1f;     // seconds; longer frames are clamped
  static constexpr float kFixedDelta = 0.02f;  // seconds per fixed step
  static constexpr int kMaxFixedStepsPerFrame = 5;

  float deltaTime = 0.0f;  // seconds of the current frame, at most kMaxDelta
  // Seconds since the engine started (sum of deltaTime). Double, so a 1/60 s step still
  // counts after days of play (a float stops growing at 2^19 s).
  double time = 0.0;
  long frameCount = 0;       // number of the current frame (1 for the first); 0 before any
  int targetFrameRate = 60;  // cap the platform loop honours; 0 = no cap
};

}  // namespace engine
