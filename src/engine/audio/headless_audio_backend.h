#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip_loader.h"
#include "engine/audio/output_tap.h"
#include "engine/audio/voice_renderer.h"
#include "engine/hook_list.h"

namespace engine {

class Engine;

struct HeadlessAudioConfig {
  int frequency = 44100;  // frames per second of the mix
  int channels = 2;
  // Decodes files for loadClip on the loader thread; WAV only when empty.
  ClipLoader::Decoder decoder;
  // WAV files longer than this are streamed from the file while they play (the default
  // decoder only).
  double streamAboveSeconds = kStreamTracksAboveSeconds;
};

// A sound system without a device: mixes every playing voice in software on the frame loop,
// advanced by the engine's frame time (deltaTime * frequency frames per frame, the fraction
// carried over), so positions, output reads and loudness are the same on every run. Files are
// decoded on a background thread like on the real device; long ones are streamed, decoded on
// the frame loop as they are mixed, so they too sound the same on every run.
class HeadlessAudioBackend : public AudioBackend {
 public:
  HeadlessAudioBackend(Engine& engine, HeadlessAudioConfig config = {});
  ~HeadlessAudioBackend() override;

  // Creates the backend, registers it in engine.services() (which owns it) and mixes on the
  // engine's frame hook.
  static HeadlessAudioBackend& install(Engine& engine, HeadlessAudioConfig config = {});

  // Mixes the given number of output frames now (the frame hook calls this).
  void mix(int frames);
  // Blocks until every background decode has finished (tests).
  void finishLoading() { loader_.waitIdle(); }
  // Voices that exist, including one-shots still playing.
  size_t voiceCount() const { return voices_.size(); }
  // Output frames mixed since the start.
  long long framesMixed() const { return framesMixed_; }

  std::string name() const override { return "headless"; }
  int outputFrequency() const override { return config_.frequency; }
  int outputChannels() const override { return config_.channels; }
  std::shared_ptr<AudioClip> loadClip(const std::string& path) override;
  VoiceId createVoice() override;
  void destroyVoice(VoiceId voice) override;
  void play(VoiceId voice, std::shared_ptr<AudioClip> clip, double startSeconds) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void stop(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  void setLoop(VoiceId voice, bool loop) override;
  void seek(VoiceId voice, double seconds) override;
  VoiceState state(VoiceId voice) const override;
  double position(VoiceId voice) const override;
  void voiceOutput(VoiceId voice, float* buffer, int n, int channel) const override;
  void mixOutput(float* buffer, int n, int channel) const override;
  std::uint64_t mixOutputCounted(float* buffer, int n, int channel) const override;
  void playOneShot(std::shared_ptr<AudioClip> clip, float volume) override;
  void setVoiceBus(VoiceId voice, AudioBus bus) override;

 private:
  struct Voice {
    explicit Voice(int channels) : tap(channels) {}
    VoiceState state = VoiceState::Stopped;
    std::shared_ptr<AudioClip> waitingFor;  // play() came before the clip finished loading
    double waitingStart = 0.0;
    float volume = 1.0f;
    bool loop = false;
    bool oneShot = false;
    AudioBus bus = AudioBus::Music;
    VoiceRenderer renderer;
    OutputTap tap;
  };
  Voice* find(VoiceId voice) const;
  void startWaiting();
  // Starts the clip on the voice's renderer; false (logged) when it cannot play.
  bool startRenderer(Voice& voice, std::shared_ptr<AudioClip> clip, double seconds);
  void onFrame();

  Engine& engine_;
  HeadlessAudioConfig config_;
  ClipLoader loader_;
  std::map<VoiceId, std::unique_ptr<Voice>> voices_;  // ordered: the mix sums in a fixed order
  VoiceId nextVoice_ = 1;
  OutputTap mixTap_;
  std::vector<float> voiceBuffer_;
  std::vector<float> mixBuffer_;
  double frameRemainder_ = 0.0;
  long long framesMixed_ = 0;
  HookHandle frameHook_;  // mixes every frame while we exist
};

}  // namespace engine
