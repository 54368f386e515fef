/*
 * Turns decoded samples, or the opener of a stream, into a clip that other threads can read
 * without a lock. Results arrive as AudioData and go through finishLoading(), which fills the
 * plain fields first and stores the state last with release order. Readers load the state with
 * acquire order before touching those fields, so they see them complete or not at all. fromPcm()
 * does this at once, while fromFile() leaves it to the backend.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <exception>

#include "engine/audio/audio_backend.h"

namespace engine {

AudioData AudioData::fromVector(std::vector<float> interleaved, int channels, int frequency) {
  if (channels < 1) {
    return failure("audio data needs at least one channel (got " + std::to_string(channels) + ")");
  }
  if (frequency < 1) {
    return failure("audio data needs a positive sample rate (got " + std::to_string(frequency) +
                   ")");
  }
  // Seven samples in 2 channels leave a remainder of 1 and are refused; eight make 4 frames. The
  // channel check above keeps the divisor from being 0. An empty vector passes, as a clip of 0
  // frames.
  if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
    return failure(std::to_string(interleaved.size()) + " samples do not make whole frames of " +
                   std::to_string(channels) + " channels");
  }
  for (float& s : interleaved) {
    if (!std::isfinite(s)) {
      s = 0.0f;  // one NaN would otherwise poison the whole mix and every loudness read
    }
  }
  AudioData data;
  data.frames = interleaved.size() / static_cast<std::size_t>(channels);
  data.channels = channels;
  data.frequency = frequency;
  auto owned = std::make_shared<std::vector<float>>(std::move(interleaved));
  // Points at the samples but shares ownership of the vector, so the buffer lives as long as the
  // last copy of this pointer.
  data.samples = std::shared_ptr<const float>(owned, owned->data());
  return data;
}

AudioData AudioData::failure(std::string message) {
  AudioData data;
  // An empty error means success, so a failure must carry some text.
  data.error = message.empty() ? std::string("unknown audio error") : std::move(message);
  return data;
}

AudioData AudioData::streamed(PcmStreamOpener opener, std::size_t frames, int channels,
                              int frequency) {
  if (!opener || frames == 0 || channels < 1 || frequency < 1) {
    return failure("a streamed track needs a source, frames, channels and a sample rate");
  }
  AudioData data;
  data.stream = std::move(opener);
  data.frames = frames;
  data.channels = channels;
  data.frequency = frequency;
  return data;
}

AudioClip::AudioClip(std::string name) : name_(std::move(name)) {}

std::shared_ptr<AudioClip> AudioClip::fromPcm(std::string name, int channels, int frequency,
                                              std::vector<float> interleaved) {
  auto clip = std::make_shared<AudioClip>(std::move(name));
  clip->finishLoading(AudioData::fromVector(std::move(interleaved), channels, frequency));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromFile(AudioBackend& backend, const std::string& path) {
  return backend.loadClip(path);
}

const std::string& AudioClip::error() const {
  static const std::string kNone;
  return loadState() == LoadState::Failed ? error_ : kNone;
}

std::unique_ptr<PcmStream> AudioClip::openStream(std::string* error) const {
  auto fail = [&](const char* why) -> std::unique_ptr<PcmStream> {
    if (error != nullptr) {
      *error = why;
    }
    return nullptr;
  };
  if (!isStreamed()) {
    return fail("not a streamed clip");
  }
  std::string why;
  std::unique_ptr<PcmStream> stream;
  // An exception from the opener becomes an ordinary failure text, so the caller only has to test
  // for nullptr.
  try {
    stream = opener_(&why);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!stream) {
    if (error != nullptr) {
      *error = why.empty() ? std::string("cannot open the stream") : why;
    }
    return nullptr;
  }
  // The source is opened anew for each stream and may differ by now. Interleaved samples with
  // another channel count would not line up with the channels() already published.
  if (stream->channels() != channels_) {
    return fail("the file changed its channel count since it was loaded");
  }
  return stream;
}

float AudioClip::length() const {
  if (!isLoaded() || frequency_ <= 0) {
    return 0.0f;
  }
  // Divides in double because a float stops holding every whole number above 16,777,216 frames,
  // about 6 minutes at 44100. For example, 66150 frames at 44100 give 1.5 s.
  return static_cast<float>(static_cast<double>(frames_) / frequency_);
}

void AudioClip::finishLoading(AudioData data) {
  // Only the first caller gets past this. It is a separate flag because the state has to read as
  // Loading until the fields below are filled.
  if (finishing_.exchange(true)) {
    return;
  }
  if (!data.error.empty() || data.channels < 1 || data.frequency < 1 ||
      (data.frames > 0 && !data.samples && !data.stream) || (data.stream && data.frames == 0)) {
    error_ = data.error.empty() ? std::string("decoder returned no usable audio") : data.error;
    state_.store(LoadState::Failed, std::memory_order_release);
    return;
  }
  data_ = std::move(data.samples);
  // Samples win when both are set, and the opener then stays empty, which is what isStreamed()
  // tests.
  if (!data_) {
    opener_ = std::move(data.stream);
  }
  frames_ = data.frames;
  channels_ = data.channels;
  frequency_ = data.frequency;
  state_.store(LoadState::Loaded, std::memory_order_release);
}

}  // namespace engine
