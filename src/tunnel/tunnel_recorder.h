#pragma once

namespace engine {
class GameObject;
struct Template;
}  // namespace engine

class Pipe;

// Listener for diagnostics tools that watch the tunnel being built. Callbacks only observe:
// they draw no random numbers and change nothing, so a recorded run equals an unrecorded one.
class TunnelRecorder {
 public:
  virtual ~TunnelRecorder() = default;
  // A segment is about to draw its new shape (Generate has started).
  virtual void generateStarted(Pipe& /*pipe*/) {}
  // A segment rebuilt its shape; destroyedChildren = children present when it cleared them.
  virtual void segmentGenerated(Pipe& /*pipe*/, int /*destroyedChildren*/) {}
  // A segment was placed after previous (AlignWith has finished).
  virtual void segmentAligned(Pipe& /*pipe*/, Pipe& /*previous*/) {}
  // GenerateItems has finished for pipe; fill is the flag it was given.
  virtual void itemsGenerated(Pipe& /*pipe*/, bool /*fill*/) {}
  // A layout or spawn operation of the generator started (e.g. "generateWall").
  virtual void patternStarted(const char* /*name*/) {}
  // A copy of tmpl was put on the segment through PipeItem::Position with these angles
  // (degrees). tmpl is the generator's own pool entry.
  virtual void itemPlaced(const engine::Template& /*tmpl*/, const char* /*by*/,
                          float /*curveRotation*/, float /*ringRotation*/,
                          engine::GameObject& /*item*/) {}
  // A decoration copy of tmpl was placed directly on the segment (no PipeItem angles); item
  // already has its final local pose.
  virtual void decorationPlaced(const engine::Template& /*tmpl*/, const char* /*by*/,
                                engine::GameObject& /*item*/) {}
};
