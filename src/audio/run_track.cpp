/*
 * Settles which track a run plays and keeps the answer in a component of the scene. of() gets that
 * component through in(), lets decide() check the candidate on the first call, and hands out the
 * stored result afterwards, so a preference changed later does not alter it.
 */
#include "audio/run_track.h"

#include <filesystem>
#include <system_error>

#include "engine/audio/audio_clip_request.h"
#include "engine/audio/clip_loader.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/launch_options.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "progression/pref_keys.h"

RunTrack::Choice RunTrack::decide(const engine::PrefStore& prefs,
                                  const engine::LaunchOptions& launch) {
  Choice choice;
  // The launch's track wins outright: if it fails the checks below, the run gets the built-in
  // track, not the stored choice.
  if (!launch.track.empty()) {
    choice.chosen = launch.track;
  } else {
    const std::string stored = PrefKeys::read(prefs, PrefKeys::kTToUse);
    if (stored.empty() || stored == PrefKeys::kDefaultTrack) {
      return choice;
    }
    choice.chosen = stored;
    choice.stored = true;
  }
  std::string problem;
  const std::string path = engine::AudioClipRequest::pathFromLocation(choice.chosen, &problem);
  if (!path.empty()) {
    problem = engine::checkAudioFilePath(path);
  }
  uint64_t size = 0;
  // Each check runs only while no problem is known, so the first reason found is the one reported.
  if (problem.empty()) {
    std::error_code ec;
    size = static_cast<uint64_t>(std::filesystem::file_size(path, ec));
    if (ec) {
      problem = "cannot read " + path + ": " + ec.message();
    } else if (size == 0) {
      problem = path + " is empty";
    }
  }
  if (!problem.empty()) {
    // location and fileSize keep their built-in defaults here, while chosen still names the
    // rejected file.
    choice.problem = problem;
    return choice;
  }
  choice.location = choice.chosen;
  choice.fileSize = size;
  return choice;
}

RunTrack& RunTrack::in(engine::Scene& scene) {
  RunTrack* track = scene.findObjectOfType<RunTrack>();
  if (track == nullptr) {
    track = &scene.createObject("RunTrack").addComponent<RunTrack>();
  }
  return *track;
}

const RunTrack::Choice& RunTrack::of(engine::Scene& scene) {
  RunTrack& track = in(scene);
  if (!track.choice_) {
    track.choice_ = decide(scene.prefs(), scene.engine().launch());
  }
  return *track.choice_;
}
