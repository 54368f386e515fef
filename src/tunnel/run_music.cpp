#include "tunnel/run_music.h"

#include <filesystem>

#include "audio/music_list_manger.h"
#include "audio/run_track.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_request.h"
#include "engine/audio/audio_source.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "progression/game_state.h"
#include "progression/pref_keys.h"
#include "tunnel/run_notice.h"
#include "tunnel/run_texts.h"

std::string RunMusic::begin(engine::Scene& scene, const bool* halted, const std::string* language) {
  halted_ = halted;
  language_ = language;
  // Without a configured clip no length is known: the record's initial length stays and the
  // track-end test waits for a fetched track, so such a run does not end on its first frame.
  builtInClip_ = aso != nullptr ? aso->clip() : nullptr;
  trackLengthKnown_ = builtInClip_ != nullptr;
  gameState().run.lengthAS =
      trackLengthKnown_ ? builtInClip_->length() : GameState::kInitialTrackLength;
  const RunTrack::Choice& track = RunTrack::of(scene);
  if (!track.problem.empty()) {
    trackUnplayable(scene, track.chosen, track.stored, track.problem);
    return {};
  }
  if (track.location == PrefKeys::kDefaultTrack) {
    return {};
  }
  if (aso != nullptr) {
    aso->setClip(nullptr);
  }
  return track.location;
}

float RunMusic::playbackPosition() const {
  return aso != nullptr && aso->clip() ? aso->time() : 0.0f;
}

engine::Routine RunMusic::fetch(engine::Scene& scene, std::string cpath) {
  // The request is released with the routine, also when the run leaves before it ends.
  engine::AudioClipRequest request(scene.engine(), cpath);
  request.send();
  while (!request.isDone()) {
    co_await engine::nextFrame();
  }
  if (request.hasError()) {
    const RunTrack::Choice& track = RunTrack::of(scene);
    trackUnplayable(scene, cpath, track.stored && track.chosen == cpath, request.error());
    co_return;
  }
  startTrack(request.clip());
  scene.log().info("playing " + cpath + " (" +
                   std::to_string(static_cast<int>(gameState().run.lengthAS)) + " s)");
}

void RunMusic::startTrack(std::shared_ptr<engine::AudioClip> clip) {
  if (clip == nullptr) {
    return;
  }
  gameState().run.lengthAS = clip->length();
  trackLengthKnown_ = true;
  if (aso == nullptr) {
    return;
  }
  aso->setClip(std::move(clip));
  aso->play();
  if (halted_ != nullptr && *halted_) {
    aso->pause();  // the revive resumes it with the run
  }
}

void RunMusic::trackUnplayable(engine::Scene& scene, const std::string& location, bool stored,
                               const std::string& why) {
  const bool fallback = builtInClip_ != nullptr;
  scene.log().error(
      "track " + engine::io::toValidUtf8(location) +
      " could not be loaded: " + engine::io::toValidUtf8(why) + "; " +
      (fallback ? "the level's own track plays instead" : "the run goes on without music"));
  if (fallback && (aso == nullptr || aso->clip() != builtInClip_)) {
    startTrack(builtInClip_);
  }
  if (stored) {
    // The menu would offer the same file again: the next run starts from the built-in music.
    engine::PrefStore& prefs = scene.prefs();
    prefs.setString(PrefKeys::kTToUse.name, PrefKeys::kDefaultTrack);
    prefs.setString(PrefKeys::kTToUseName.name, PrefKeys::kDefaultTrack);
    MusicListManger::nClip = -1;
    scene.log().info("the chosen track was set back to the level's own music");
  }
  if (trackNotice == nullptr) {
    return;
  }
  // The file's name is what the player knows it by; a location of another kind is shown whole.
  const std::string path = engine::AudioClipRequest::pathFromLocation(location, nullptr);
  const std::string name = engine::io::toValidUtf8(
      path.empty() ? location : std::filesystem::path(path).filename().string());
  const engine::BilingualText& instead =
      fallback ? RunTexts::kLevelMusicInstead : RunTexts::kNoMusicInstead;
  const std::string& language = language_ != nullptr ? *language_ : std::string();
  trackNotice->show(RunTexts::kTrackUnplayable.in(language) + name + "</b>\n" +
                    instead.in(language));
}
