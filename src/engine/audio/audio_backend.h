#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// Identifies a voice of a backend; 0 is no voice. Ids are never reused, so stale ones are
// harmless: every call with an unknown id does nothing (reads give 0 / zeros).
using VoiceId = std::uint64_t;

enum class VoiceState { Stopped, Playing, Paused };

// What a voice plays, for the player's volume of each kind: the music (tracks, the menu's loop)
// or the sound effects (every one-shot).
enum class AudioBus { Music, Effects };
inline constexpr int kAudioBusCount = 2;

// The sound system behind AudioSource and AudioListener, registered in engine.services()
// before the first scene loads and kept until the engine goes. A voice plays one clip at a
// time; AudioSource owns one. Every method is called on the frame loop's thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // For the log ("headless", "SDL_mixer on dummy").
  virtual std::string name() const = 0;
  // Shape of the mix: frames per second and interleaved channels.
  virtual int outputFrequency() const = 0;
  virtual int outputChannels() const = 0;

  // A Loading clip named after the file, decoded in the background from a plain absolute path
  // (format detected from the data); a long file gives a streamed clip, read from the file while
  // it plays. Only regular files are opened; it fails with a readable message when the file is
  // missing, special or cannot be decoded.
  virtual std::shared_ptr<AudioClip> loadClip(const std::string& path) = 0;

  // A new stopped voice at volume 1, not looping.
  virtual VoiceId createVoice() = 0;
  // Stops and forgets the voice.
  virtual void destroyVoice(VoiceId voice) = 0;
  // Starts the clip from startSeconds (restarting if the voice was playing). A clip still
  // loading starts when it is ready (the voice reads as Playing at startSeconds meanwhile);
  // a failed clip is logged and the voice stays stopped.
  virtual void play(VoiceId voice, std::shared_ptr<AudioClip> clip, double startSeconds) = 0;
  // Holds the position; resume continues from it. Both do nothing in the wrong state.
  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;
  // Ends playback; the position returns to 0.
  virtual void stop(VoiceId voice) = 0;
  // Linear gain 0..1 applied to the voice's output (and to its output read).
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  // Moves a playing or paused voice to seconds into its clip (clamped to the clip).
  virtual void seek(VoiceId voice, double seconds) = 0;
  // A voice that reaches the end of a clip without looping becomes Stopped by itself.
  virtual VoiceState state(VoiceId voice) const = 0;
  // Seconds into the clip of a playing or paused voice, following the samples the mixer has
  // consumed; 0 when stopped.
  virtual double position(VoiceId voice) const = 0;

  // The most recent n output samples of one channel of the voice, oldest first, after its
  // volume; zeros when it is not playing, and for a channel outside the output.
  virtual void voiceOutput(VoiceId voice, float* buffer, int n, int channel) const = 0;
  // The same for the whole mix.
  virtual void mixOutput(float* buffer, int n, int channel) const = 0;
  // The whole-mix read that also returns how many frames the mix has produced up to its newest
  // sample, so a reader that follows the stream (the beat detector) takes each sample once.
  // 0 means this backend does not count; the reader then goes by the frame time.
  virtual std::uint64_t mixOutputCounted(float* buffer, int n, int channel) const {
    mixOutput(buffer, n, channel);
    return 0;
  }

  // Plays the clip once on a voice of its own at this volume, on the Effects bus; it goes away
  // when done.
  virtual void playOneShot(std::shared_ptr<AudioClip> clip, float volume) = 0;

  // Which bus the voice plays on (Music for a new voice).
  virtual void setVoiceBus(VoiceId voice, AudioBus bus) = 0;
  // The player's volume of a bus, a linear gain 0..1 (outside clamped, NaN is 0; 1 at first).
  // It scales only what is heard: the reads of a voice's output stay before it, so what follows
  // the music (the run's speed, the decorations) does not change with it. The whole-mix read
  // comes after it, as it is what the player hears.
  void setBusVolume(AudioBus bus, float volume) {
    busVolumes_[busIndex(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    busVolumeChanged();
  }
  float busVolume(AudioBus bus) const { return busVolumes_[busIndex(bus)]; }

 protected:
  // Called after a bus volume changed, to apply it to the voices that play.
  virtual void busVolumeChanged() {}
  static std::size_t busIndex(AudioBus bus) {
    return std::min(static_cast<std::size_t>(bus), std::size_t{kAudioBusCount - 1});
  }

 private:
  std::array<float, kAudioBusCount> busVolumes_{1.0f, 1.0f};
};

}  // namespace engine
