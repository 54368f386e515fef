/*
 * Produces a voice's output blocks from a clip held in memory or from a stream buffer. Starting
 * takes over the clip's format, places the cursor and, for a stream, decodes ahead. Rendering then
 * moves a fractional cursor through the clip at the ratio of the two rates, blends neighbouring
 * frames and applies the gain. For streams, lapBase_ turns the wrapping cursor into the buffer's
 * unwrapped frame numbers, and readyUntil_ remembers how far frames are known to be ready. The
 * cursor, last volume and end flag carry over from one block to the next.
 */
#include "engine/audio/voice_renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::size_t kPrimeFrames = 16384;  // decoded before a streamed voice starts
}  // namespace

void VoiceRenderer::start(std::shared_ptr<AudioClip> clip, double seconds) {
  reset();
  if (!clip || !clip->isLoaded()) {
    ended_ = true;
    return;
  }
  if (clip->isStreamed()) {
    // Opened before any clip field is set, so a failure leaves the renderer inactive, with only
    // ended_ and error_ to show for it.
    std::unique_ptr<PcmStream> source = clip->openStream(&error_);
    if (!source) {
      ended_ = true;
      return;
    }
    stream_ =
        std::make_unique<StreamBuffer>(std::move(source), clip->channels(), clip->samples(), feed_);
  }
  clip_ = std::move(clip);
  data_ = clip_->data();
  frames_ = clip_->samples();
  channels_ = clip_->channels();
  frequency_ = clip_->frequency();
  // Must precede prime(): seek() issues the stream's first restart, without which nothing would be
  // decoded.
  seek(seconds);
  if (stream_) {
    stream_->prime(kPrimeFrames);
  }
}

void VoiceRenderer::reset() {
  stream_.reset();
  clip_.reset();
  data_ = nullptr;
  frames_ = 0;
  channels_ = 0;
  frequency_ = 0;
  cursor_ = 0.0;
  lapBase_ = 0;
  readyUntil_ = 0;
  lastVolume_ = -1.0f;
  ended_ = false;
  error_.clear();
}

void VoiceRenderer::seek(double seconds) {
  if (frequency_ <= 0) {
    return;
  }
  if (!(seconds > 0.0)) {
    seconds = 0.0;  // also NaN
  }
  // At 44100 Hz, 1.5 seconds becomes frame 66150. A target past the end lands on frames_, where
  // the next render ends or wraps.
  cursor_ = std::min(std::round(seconds * frequency_), static_cast<double>(frames_));
  ended_ = false;
  if (stream_) {
    stream_->restart(static_cast<std::size_t>(cursor_));
    lapBase_ = 0;
    readyUntil_ = 0;
  }
}

double VoiceRenderer::positionSeconds() const {
  return frequency_ > 0 ? std::min(cursor_, static_cast<double>(frames_)) / frequency_ : 0.0;
}

float VoiceRenderer::sample(std::size_t frame, int channel) const {
  return data_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
}

void VoiceRenderer::render(float* out, int frames, int outChannels, int outFrequency, float volume,
                           bool loop) {
  const std::size_t outValues =
      static_cast<std::size_t>(frames) * static_cast<std::size_t>(outChannels);
  std::fill_n(out, outValues, 0.0f);
  if ((data_ == nullptr && !stream_) || frames_ == 0 || outFrequency <= 0 || ended_) {
    // An empty clip has no last frame to pass, so a non-looping read of it is marked ended here.
    ended_ = ended_ || (clip_ != nullptr && frames_ == 0 && !loop);
    return;
  }
  volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  // The negative value left by reset() means nothing was rendered yet: the first block starts at
  // full target volume instead of gliding.
  if (lastVolume_ < 0.0f) {
    lastVolume_ = volume;
  }
  if (stream_) {
    stream_->setLooping(loop);
  }
  // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz output advances 0.91875 each time.
  const double step = static_cast<double>(frequency_) / outFrequency;
  // A step of 1 from a whole position stays whole, so one test per block is enough to skip
  // interpolation. A fraction left from earlier resampling keeps interpolation on.
  const bool exact = step == 1.0 && cursor_ == std::floor(cursor_);
  const double end = static_cast<double>(frames_);
  const int ramp = std::min(frames, kVolumeRampFrames);
  const float startVolume = lastVolume_;

  for (int i = 0; i < frames; ++i) {
    if (cursor_ >= end) {
      if (!loop) {
        ended_ = true;
        break;
      }
      // Keeps the overshoot so the loop stays in time: with 100 frames, a cursor of 100.5
      // continues at 0.5.
      cursor_ = std::fmod(cursor_, end);
      lapBase_ += frames_;
    }
    // Going from 0 to 1 over 128 frames, the first gets 1/128 and the last exactly 1. A shorter
    // block finishes its ramp at its own end, so lastVolume_ is correct afterwards.
    const float gain = i < ramp && startVolume != volume
                           ? startVolume + (volume - startVolume) * static_cast<float>(i + 1) / ramp
                           : volume;
    const auto frame = static_cast<std::size_t>(cursor_);
    const float f = exact ? 0.0f : static_cast<float>(cursor_ - static_cast<double>(frame));
    // The last frame blends into frame 0 when looping, and with itself otherwise, so no index
    // passes the clip.
    const std::size_t next = frame + 1 < frames_ ? frame + 1 : (loop ? 0 : frame);
    // The stream numbers the next lap's first frame past this lap's last.
    const std::uint64_t streamFrame = lapBase_ + frame;
    const std::uint64_t streamNext =
        next == 0 && frame + 1 >= frames_ ? lapBase_ + frames_ : lapBase_ + next;
    // The cached limit avoids touching the stream's atomics for each output frame. Testing
    // streamNext covers both frames of the blend.
    if (stream_ && streamNext >= readyUntil_) {
      if (!stream_->ensure(streamFrame, streamNext)) {
        break;  // the decoder is behind: silence now, and the position waits for it
      }
      readyUntil_ = stream_->readable();
    }
    auto at = [&](int channel) {
      const float a = stream_ ? stream_->sample(streamFrame, channel) : sample(frame, channel);
      if (exact) {
        return a;
      }
      const float b = stream_ ? stream_->sample(streamNext, channel) : sample(next, channel);
      return a * (1.0f - f) + b * f;
    };
    float* dst = out + static_cast<std::size_t>(i) * static_cast<std::size_t>(outChannels);
    for (int c = 0; c < outChannels; ++c) {
      // Mono feeds every output channel; a mono output averages the first two clip channels;
      // clip channels beyond the output are left out.
      float value = 0.0f;
      if (outChannels == 1 && channels_ > 1) {
        value = 0.5f * (at(0) + at(1));
      } else if (channels_ == 1) {
        value = at(0);
      } else if (c < channels_) {
        value = at(c);
      }
      // A clip's data may come from any decoder: a broken sample plays as silence.
      dst[c] = std::isfinite(value) ? value * gain : 0.0f;
    }
    cursor_ += step;
  }
  // The cursor is capped at the clip's end, so a step beyond it does not release frames of the
  // next lap that were not read yet.
  if (stream_) {
    // Frames before the current one may be overwritten by the decoder from now on.
    stream_->release(lapBase_ + static_cast<std::uint64_t>(std::min(cursor_, end)));
  }
  lastVolume_ = volume;
  // Reports the end in the block that used the last frame, without waiting for another render.
  if (!loop && cursor_ >= end) {
    ended_ = true;
  }
}

}  // namespace engine
