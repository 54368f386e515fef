#pragma once

#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip_loader.h"
#include "engine/audio/output_tap.h"
#include "engine/audio/voice_renderer.h"
#include "engine/hook_list.h"

struct Mix_Chunk;

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

struct SdlAudioConfig {
  int frequency = 44100;    // frames per second of the mix
  int bufferFrames = 1024;  // frames per device callback
  int channels = 16;        // mixer channels to start with; more are added when all are busy
  // Files longer than this are streamed from the file while they play instead of decoded whole.
  double streamAboveSeconds = engine::kStreamTracksAboveSeconds;
};

// Real playback with SDL_mixer. Every playing voice has a mixer channel of its own whose effect
// callback renders the voice's clip (position, loop, volume) and copies what it rendered into
// the voice's output tap, so a source's read holds that source only; the post-mix callback
// taps the whole mix. Positions count the frames the mixer has consumed, so they follow a
// device that runs faster or slower than the wall clock. Files (WAV, Ogg, MP3, FLAC) are
// decoded by SDL_mixer on a background thread; long ones are streamed instead (libsndfile, a
// decoding thread per playing voice feeding its channel), so memory stays bounded and they start
// at once. Only regular files are opened. Only one instance can exist at a time.
class SdlMixerBackend : public engine::AudioBackend {
 public:
  // Opens the sound device; when there is none (or the driver fails), re-initialises SDL's
  // audio with the silent "dummy" driver and says so in the log. nullptr with *error set when
  // even that fails. Mixes on the engine's frame hook for its bookkeeping.
  static std::unique_ptr<SdlMixerBackend> open(engine::Engine& engine, engine::Log& log,
                                               const SdlAudioConfig& config, std::string* error);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  // SDL's audio driver in use ("pulseaudio", "alsa", "dummy", "disk").
  const std::string& driver() const { return driver_; }
  // True when the device could not be opened and the dummy driver took over.
  bool fellBack() const { return fellBack_; }
  // Blocks until every background decode has finished (tests).
  void finishLoading() { loader_.waitIdle(); }
  size_t voiceCount() const { return voices_.size(); }
  // Mixer channels allocated.
  int mixerChannels() const { return static_cast<int>(slots_.size()); }

  std::string name() const override { return "SDL_mixer on " + driver_; }
  int outputFrequency() const override { return frequency_; }
  int outputChannels() const override { return kChannels; }
  std::shared_ptr<engine::AudioClip> loadClip(const std::string& path) override;
  engine::VoiceId createVoice() override;
  void destroyVoice(engine::VoiceId voice) override;
  void play(engine::VoiceId voice, std::shared_ptr<engine::AudioClip> clip,
            double startSeconds) override;
  void pause(engine::VoiceId voice) override;
  void resume(engine::VoiceId voice) override;
  void stop(engine::VoiceId voice) override;
  void setVolume(engine::VoiceId voice, float volume) override;
  void setLoop(engine::VoiceId voice, bool loop) override;
  void seek(engine::VoiceId voice, double seconds) override;
  engine::VoiceState state(engine::VoiceId voice) const override;
  double position(engine::VoiceId voice) const override;
  void voiceOutput(engine::VoiceId voice, float* buffer, int n, int channel) const override;
  void mixOutput(float* buffer, int n, int channel) const override;
  std::uint64_t mixOutputCounted(float* buffer, int n, int channel) const override;
  void playOneShot(std::shared_ptr<engine::AudioClip> clip, float volume) override;
  void setVoiceBus(engine::VoiceId voice, engine::AudioBus bus) override;

 protected:
  void busVolumeChanged() override;

 private:
  static constexpr int kChannels = 2;

  // One mixer channel. The main thread sets it up while the channel is halted; while it plays,
  // the audio thread owns the renderer and the two threads share the atomics.
  struct Slot {
    explicit Slot(int index, int outFrequency) : channel(index), frequency(outFrequency) {}
    const int channel;
    const int frequency;
    bool inUse = false;  // main thread only
    engine::VoiceRenderer renderer{engine::StreamBuffer::Feed::Background};
    std::atomic<float> volume{1.0f};
    std::atomic<float> heard{1.0f};  // the player's volume of the voice's bus, after the tap
    std::atomic<bool> loop{false};
    std::atomic<double> seekTo{std::numeric_limits<double>::quiet_NaN()};  // seconds; NaN: none
    std::atomic<double> seconds{0.0};
    std::atomic<bool> ended{false};
    engine::OutputTap tap{kChannels};
  };
  struct Voice {
    engine::VoiceState state = engine::VoiceState::Stopped;
    std::shared_ptr<engine::AudioClip> waitingFor;  // play() came before the clip was ready
    double waitingStart = 0.0;
    double clipLength = 0.0;
    float volume = 1.0f;
    bool loop = false;
    bool oneShot = false;
    engine::AudioBus bus = engine::AudioBus::Music;
    Slot* slot = nullptr;
  };

  SdlMixerBackend(engine::Engine& engine, engine::Log& log, std::string driver, bool fellBack,
                  int frequency, int channels, double streamAboveSeconds);
  static void effect(int channel, void* stream, int length, void* slot);
  static void postMix(void* self, unsigned char* stream, int length);
  engine::AudioData decode(const std::string& path) const;
  Voice* find(engine::VoiceId voice);
  const Voice* find(engine::VoiceId voice) const;
  Slot* acquireSlot();
  bool startOnSlot(Voice& voice, std::shared_ptr<engine::AudioClip> clip, double startSeconds);
  void releaseSlot(Voice& voice);
  void startWaiting();
  void onFrame();

  engine::Engine& engine_;
  engine::Log& log_;
  std::string driver_;
  bool fellBack_;
  int frequency_;
  double streamAboveSeconds_;
  bool paceSilence_;  // the disk driver runs unthrottled; silence is paced to the wall clock
  std::vector<float> silence_;
  Mix_Chunk* silentChunk_ = nullptr;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::map<engine::VoiceId, Voice> voices_;
  engine::VoiceId nextVoice_ = 1;
  engine::OutputTap mixTap_{kChannels};
  std::atomic<bool> anyAudible_{false};
  bool channelsExhaustedReported_ = false;
  engine::ClipLoader loader_;
  engine::HookHandle frameHook_;  // bookkeeping every frame while we exist
};

}  // namespace platform
