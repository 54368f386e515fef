#include "content/menu/menu_music.h"

#include <filesystem>

#include "audio/audio_fade_script.h"
#include "content/music/level_track_cache.h"
#include "content/music/menu_loop.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_decoder.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "menu/loading_overlay.h"

namespace content {
namespace {

constexpr int kLoopRate = 44100;  // the rate of the cache's files

}  // namespace

void MenuMusic::loadLoop(engine::AudioClip& clip, const std::string& cachePath, engine::Log& log) {
  const std::size_t frames = menuLoopFrameCount(kLoopRate);
  if (!cachePath.empty() && checkCachedTrack(cachePath, frames).empty()) {
    engine::AudioData data = engine::decodeWavFile(cachePath);
    if (data.error.empty() && data.frames == frames) {
      clip.finishLoading(std::move(data));
      return;
    }
  }
  std::vector<float> pcm = renderMenuLoop(kLoopRate);
  if (pcm.empty()) {
    log.warning("the menu's music could not be composed; the menu stays silent");
    clip.finishLoading(engine::AudioData::failure("not composed"));
    return;
  }
  std::string error;
  std::error_code ec;
  if (!cachePath.empty()) {
    std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path(), ec);
  }
  if (!cachePath.empty() && !writeWav16(cachePath, pcm, kLoopRate, &error)) {
    log.warning("the menu's music could not be kept in " + engine::io::toValidUtf8(cachePath) +
                " (" + error + "); it is composed again next time");
  }
  clip.finishLoading(engine::AudioData::fromVector(std::move(pcm), 2, kLoopRate));
}

void MenuMusic::start() {
  arrivedWith_ = LoadingOverlay::current(scene().engine());
  home_ = &scene();
  if (source == nullptr || scene().engine().services().get<engine::AudioBackend>() == nullptr) {
    return;
  }
  // Kept now, while no scene builds in the background (a build reads the kept objects), so the
  // loop can outlast the menu and fade into the next scene.
  scene().dontDestroyOnLoad(gameObject());
  clip_ = std::make_shared<engine::AudioClip>("Menu loop");
  engine::Log& log = scene().log();
  composing_ = std::async(std::launch::async,
                          [clip = clip_, path = cachePath, &log] { loadLoop(*clip, path, log); });
  source->setBus(engine::AudioBus::Music);
  source->setClip(clip_);
  source->setLoop(true);
  source->setVolume(0.0f);
  source->play();
  fade_ = startRoutine(fadeInWhenReady());
}

engine::Routine MenuMusic::fadeInWhenReady() {
  co_await engine::until(
      [this] { return clip_->loadState() != engine::AudioClip::LoadState::Loading; });
  fade_ = startRoutine(AudioFadeScript::FadeIn(source, kFadeInTime));
}

void MenuMusic::update() {
  engine::Engine& engine = scene().engine();
  const LoadingOverlay* overlay = LoadingOverlay::current(engine);
  // A scene building in the background reads the kept objects: go only once it is in.
  const bool building = overlay != nullptr && overlay != arrivedWith_ && !overlay->fading();
  if (leaving_) {
    if (!routineRunning(fade_) && !building) {
      scene().destroy(gameObject());
    }
    return;
  }
  if (!building && &engine.activeScene() == home_) {
    return;
  }
  // Another scene is on its way (or in): the loop fades out through the loading screen.
  leaving_ = true;
  stopRoutine(fade_);
  if (source != nullptr) {
    fade_ = startRoutine(AudioFadeScript::FadeOut(source, kFadeOutSeconds));
  }
}

void MenuMusic::onDestroy() {
  if (composing_.valid()) {
    composing_.wait();
  }
}

}  // namespace content
