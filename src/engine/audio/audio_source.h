#pragma once

#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/component.h"

namespace engine {

// Plays one clip on the engine's AudioBackend: play, pause, resume, stop, volume, looping and
// the playback position, plus the read of its latest output samples. The settings may be made
// before the scene build ends; with no backend registered the source stays silent (one log
// line) and the game goes on.
class AudioSource : public Component {
 public:
  // Starts the clip at the source's start step (after every creation hook of its build, so a
  // creation hook may still swap or remove the clip).
  bool playOnAwake = false;

  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops playback; nullptr removes it.
  void setClip(std::shared_ptr<AudioClip> clip);

  // Starts the clip from the beginning (or from a time set while stopped), restarting it if it
  // plays. A clip still loading starts when ready; no clip or a failed clip: nothing plays.
  void play();
  // Holds the position.
  void pause();
  // Continues a paused source from where it was paused; resume() is the same call.
  void unPause();
  void resume() { unPause(); }
  // Ends playback; time returns to 0.
  void stop();
  // Playing and not paused (also while waiting for its clip to finish loading). False after a
  // non-looping clip has played to its end.
  bool isPlaying() const;
  bool isPaused() const;

  // Linear gain 0..1 (values outside are clamped, NaN is 0).
  float volume() const { return volume_; }
  void setVolume(float volume);
  // The player's volume that applies to it (Music unless set); one-shots are always Effects.
  AudioBus bus() const { return bus_; }
  void setBus(AudioBus bus);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  // Playback position in seconds of the clip, following the samples mixed so far.
  float time() const;
  // Moves a playing or paused source; while stopped it sets where the next play() starts.
  void setTime(float seconds);

  // Fills samples[0..n) with this source's latest n output samples of channel (oldest first,
  // after its volume); zeros when silent, paused, stopped or for a channel outside the output.
  void getOutputData(float* samples, int n, int channel) const;
  // Plays clip once at volume() * volumeScale on a voice of its own, unaffected by this
  // source's play, pause, stop, time and later volume changes, and not part of its output read.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  // Finds the backend and creates the voice on first use; false without a backend.
  bool ensureVoice() const;
  void releaseVoice();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  AudioBus bus_ = AudioBus::Music;
  float startTime_ = 0.0f;
  mutable AudioBackend* backend_ = nullptr;
  mutable VoiceId voice_ = 0;
  mutable bool missingReported_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
