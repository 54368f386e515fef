/*
 * Turns a level number into a clip that has finished loading on each way out: decoded from the
 * cached WAV, taken from memory when there is no cache file, or filled with silence. The level's
 * extras choose the track, and ensureLevelTrack answers with a file path or with samples. Each
 * fallback leaves a line in the log, because the caller gets no error value.
 */
#include "content/levels/level_track.h"

#include <filesystem>

#include "content/levels/level_files.h"
#include "content/music/level_track_cache.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_decoder.h"
#include "engine/log.h"

namespace content {

std::shared_ptr<engine::AudioClip> loadLevelTrackClip(int levelNumber, const std::string& assetsDir,
                                                      const std::string& dataDir,
                                                      engine::Log& log) {
  const std::string levelName = "Level" + std::to_string(levelNumber);
  std::string error;
  auto extras = loadLevelExtras(assetsDir, levelName, levelNumber, error);
  if (!extras) {
    log.error(error + "; " + levelName + " plays its built-in track");
    extras = defaultLevelExtras(levelNumber);
  }
  const auto compose = [&] {
    return ensureLevelTrack(levelNumber, extras->track, extras->trackTitle, dataDir);
  };
  LevelTrack track = compose();
  if (!track.cacheProblem.empty()) {
    log.warning(track.cacheProblem + "; composed it again");
  }
  engine::AudioData data;
  if (!track.path.empty()) {
    data = engine::decodeWavFile(track.path);
    // Only a file that this call did not render is retried. One rendered just now that fails to
    // decode goes straight to the error and the silence.
    if (!data.error.empty() && !track.rendered) {
      // A damaged cache (a crash while writing, a full disk) is composed again once.
      log.warning("cached track " + track.path + " is unreadable (" + data.error +
                  "); composing it again");
      // The damaged copy goes first so that compose() cannot pick it up again. The error_code form
      // reports a failed delete without throwing.
      std::error_code ec;
      std::filesystem::remove(track.path, ec);
      track = compose();
      data = track.path.empty() ? engine::AudioData{} : engine::decodeWavFile(track.path);
    }
  }
  auto clip = std::make_shared<engine::AudioClip>(track.title);
  if (!track.path.empty()) {
    if (track.rendered) {
      log.info("composed the track \"" + track.title + "\" of level " +
               std::to_string(levelNumber) + " into " + track.path);
    }
    // Zero frames count as a failure even without an error text, since the run takes its length
    // from the clip.
    if (data.error.empty() && data.frames > 0) {
      clip->finishLoading(std::move(data));
      return clip;
    }
    log.error("track " + track.path + " is unreadable: " + data.error);
  } else if (!track.pcm.empty()) {
    log.warning("the track of level " + std::to_string(levelNumber) + " could not be cached (" +
                track.error + "); playing it from memory");
    clip->finishLoading(engine::AudioData::fromVector(std::move(track.pcm), 2, track.sampleRate));
    return clip;
  } else {
    log.error("the track of level " + std::to_string(levelNumber) +
              " could not be composed: " + track.error);
  }
  // A minute of silence keeps the run's timing when no music can be had.
  clip->finishLoading(
      engine::AudioData::fromVector(std::vector<float>(44100 * 2 * 60, 0.0f), 2, 44100));
  return clip;
}

}  // namespace content
