#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/pcm_stream.h"

namespace engine {

class AudioBackend;

// Decoded PCM handed to a clip: interleaved float samples (frames * channels values, nominally
// in [-1, 1]), or the opener of a stream that decodes them while they play (a long track), or,
// when error is not empty, the reason decoding failed.
struct AudioData {
  std::shared_ptr<const float> samples;  // shared with the clip; may hold a decoder's buffer
  PcmStreamOpener stream;                // set instead of samples for a streamed clip
  std::size_t frames = 0;
  int channels = 0;
  int frequency = 0;  // frames per second
  std::string error;

  // Takes the vector's samples; shape errors (channels < 1, frequency < 1, a size that is not a
  // whole number of frames) give a failure instead. Non-finite samples become 0.
  static AudioData fromVector(std::vector<float> interleaved, int channels, int frequency);
  static AudioData failure(std::string message);
  // A streamed clip's shape (frames > 0) and the way to open its source once per voice.
  static AudioData streamed(PcmStreamOpener opener, std::size_t frames, int channels,
                            int frequency);
};

// A piece of audio: name, shape and samples, or the state of its background load. Shared by
// the sources that play it (std::shared_ptr). A clip loads once: Loading, then Loaded or
// Failed for good. The getters may be called from any thread.
class AudioClip {
 public:
  enum class LoadState { Loading, Loaded, Failed };

  // A clip still loading; a backend or loader completes it with finishLoading.
  explicit AudioClip(std::string name);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // A loaded clip from interleaved float PCM; a malformed shape gives a Failed clip.
  static std::shared_ptr<AudioClip> fromPcm(std::string name, int channels, int frequency,
                                            std::vector<float> interleaved);
  // A clip that the backend decodes from the file at a plain absolute path in the background;
  // Loading at first, so the frame loop keeps running.
  static std::shared_ptr<AudioClip> fromFile(AudioBackend& backend, const std::string& path);

  const std::string& name() const { return name_; }
  LoadState loadState() const { return state_.load(std::memory_order_acquire); }
  bool isLoaded() const { return loadState() == LoadState::Loaded; }
  // The failure message when Failed, empty otherwise.
  const std::string& error() const;
  // Shape of a loaded clip; 0 while loading or after a failure.
  int channels() const { return isLoaded() ? channels_ : 0; }
  int frequency() const { return isLoaded() ? frequency_ : 0; }
  // Sample frames (one value per channel each).
  std::size_t samples() const { return isLoaded() ? frames_ : 0; }
  // Seconds.
  float length() const;
  // Interleaved samples of a loaded clip (samples() * channels() values); nullptr while loading,
  // after a failure and for a streamed clip.
  const float* data() const { return isLoaded() ? data_.get() : nullptr; }
  // A loaded clip whose samples are decoded while it plays instead of held in memory.
  bool isStreamed() const { return isLoaded() && static_cast<bool>(opener_); }
  // A new stream over a streamed clip's source (one per voice), or nullptr with *error set.
  std::unique_ptr<PcmStream> openStream(std::string* error) const;

  // Publishes the result of a load once; later calls are ignored. Any thread.
  void finishLoading(AudioData data);

 private:
  std::string name_;
  std::atomic<LoadState> state_{LoadState::Loading};
  std::atomic<bool> finishing_{false};
  std::shared_ptr<const float> data_;
  PcmStreamOpener opener_;
  std::size_t frames_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  std::string error_;
};

}  // namespace engine
