#pragma once

#include <cstddef>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

// Reads one loaded clip for one voice: the position, looping, a short volume ramp, channel
// mapping and resampling to the output rate. render() never allocates or locks, so it may run
// on an audio thread; everything else is called while that thread does not render this voice.
class VoiceRenderer {
 public:
  static constexpr int kVolumeRampFrames = 128;  // a volume change glides over this many frames

  // Starts reading the clip (which must be loaded) at seconds.
  void start(std::shared_ptr<AudioClip> clip, double seconds);
  // Drops the clip.
  void reset();
  // Moves to seconds into the clip, clamped to [0, length], rounded to a whole frame.
  void seek(double seconds);

  bool active() const { return frames_ > 0 || clip_ != nullptr; }
  // True once a non-looping read has passed the clip's end.
  bool ended() const { return ended_; }
  // Seconds into the clip.
  double positionSeconds() const;
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  // Writes frames output frames (interleaved outChannels values each) into out, replacing what
  // was there: the clip at this volume, then silence after a non-looping end.
  void render(float* out, int frames, int outChannels, int outFrequency, float volume, bool loop);

 private:
  float sample(std::size_t frame, int channel) const;

  std::shared_ptr<AudioClip> clip_;
  const float* data_ = nullptr;
  std::size_t frames_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  double cursor_ = 0.0;  // clip frames
  float lastVolume_ = -1.0f;
  bool ended_ = false;
};

}  // namespace engine
