#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/stream_buffer.h"

namespace engine {

// Reads one loaded clip for one voice: the position, looping, a short volume ramp, channel
// mapping and resampling to the output rate. A streamed clip is read through a StreamBuffer of
// its own, fed as the renderer was built to (inline for a mixer on the frame loop, by a thread
// for a real-time audio thread); when its frames are late the output holds silence and the
// position waits. render() and seek() never allocate or lock, so they may run on an audio
// thread; everything else is called while that thread does not render this voice.
class VoiceRenderer {
 public:
  static constexpr int kVolumeRampFrames = 128;  // a volume change glides over this many frames

  explicit VoiceRenderer(StreamBuffer::Feed feed = StreamBuffer::Feed::Inline) : feed_(feed) {}

  // Starts reading the clip (which must be loaded) at seconds. A streamed clip whose source
  // cannot be opened ends at once, with error() saying why.
  void start(std::shared_ptr<AudioClip> clip, double seconds);
  // Drops the clip.
  void reset();
  // Moves to seconds into the clip, clamped to [0, length], rounded to a whole frame.
  void seek(double seconds);

  bool active() const { return frames_ > 0 || clip_ != nullptr; }
  // True once a non-looping read has passed the clip's end.
  bool ended() const { return ended_; }
  // Why the last start could not play its clip; empty when it could.
  const std::string& error() const { return error_; }
  // Seconds into the clip.
  double positionSeconds() const;
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  // Writes frames output frames (interleaved outChannels values each) into out, replacing what
  // was there: the clip at this volume, then silence after a non-looping end.
  void render(float* out, int frames, int outChannels, int outFrequency, float volume, bool loop);

 private:
  float sample(std::size_t frame, int channel) const;

  StreamBuffer::Feed feed_;
  std::shared_ptr<AudioClip> clip_;
  std::unique_ptr<StreamBuffer> stream_;
  const float* data_ = nullptr;
  std::size_t frames_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  double cursor_ = 0.0;           // clip frames
  std::uint64_t lapBase_ = 0;     // the stream's number for frame 0 of the current lap
  std::uint64_t readyUntil_ = 0;  // stream frames below this are known to be readable
  float lastVolume_ = -1.0f;
  bool ended_ = false;
  std::string error_;
};

}  // namespace engine
