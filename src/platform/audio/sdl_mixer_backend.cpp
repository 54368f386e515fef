/*
 * Plays voices through SDL_mixer, using its channels mainly as callbacks: a started voice holds a
 * Slot, whose channel loops silence while effect() renders the clip over it. Clips are decoded on
 * the loader's thread; play() starts a loaded one at once and leaves the voice waiting for one
 * still loading, until startWaiting() finds it ready. Control calls write atomics in the Slot, and
 * the audio thread answers with the position and an end flag, which onFrame() collects to free the
 * slot. A slot's renderer is started or reset only while its channel is halted.
 */
#include "platform/audio/sdl_mixer_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/audio/audio_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/audio/sndfile_stream.h"

namespace platform {

namespace {

// Marks an empty seekTo. seek() replaces non-finite times by 0, so no real request can be mistaken
// for it; test it with isnan, as NaN is unequal even to itself.
constexpr double kNoSeek = std::numeric_limits<double>::quiet_NaN();
// A file libsndfile cannot stream is decoded whole only up to this size: a compressed file
// this large already decodes to about a gigabyte.
constexpr std::uint64_t kMaxUnstreamableFileBytes = std::uint64_t{32} << 20;
constexpr int kSilentFrames = 4096;

// SDL_mixer is one global mixer per process: a second backend would share and then close it.
std::atomic<bool> gMixerTaken{false};

// The 0 at the end forbids SDL to change the format, so a device that differs is converted to and
// the callbacks still get float stereo.
bool openMixer(const SdlAudioConfig& config) {
  return Mix_OpenAudioDevice(config.frequency, AUDIO_F32SYS, 2, config.bufferFrames, nullptr, 0) ==
         0;
}

std::string currentDriver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr ? name : "none";
}

// Puts SDL's audio on the dummy driver, whatever the subsystem's reference count is.
bool switchToDummy(bool subsystemUp) {
  // SDL_AudioQuit and SDL_AudioInit change the driver without touching the subsystem's count, so
  // the reference taken in open() remains and is still given back by one SDL_QuitSubSystem.
  if (subsystemUp) {
    SDL_AudioQuit();
    return SDL_AudioInit("dummy") == 0;
  }
  // The override priority beats a driver named in the environment. The hint is reset afterwards so
  // that it does not govern later initialisations.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}

// A single NaN would otherwise spread through all later sums and filters that use it; silence for
// that sample is the smaller harm.
void replaceNonFinite(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(samples[i])) {
      samples[i] = 0.0f;
    }
  }
}

}  // namespace

// Claims the process's mixer, opens the device or the dummy driver, and checks the format before
// building the backend. Each failure after the claim undoes what was opened and drops the claim,
// so a later call can try again.
std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(engine::Engine& engine, engine::Log& log,
                                                       const SdlAudioConfig& config,
                                                       std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<SdlMixerBackend> {
    if (error != nullptr) {
      *error = std::move(why);
    }
    return nullptr;
  };
  if (gMixerTaken.exchange(true)) {
    return fail("the sound device is already open in this process");
  }
  const bool subsystemUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  bool fellBack = false;
  if (!subsystemUp || !openMixer(config)) {
    // Read before anything else calls SDL, since a later failure would overwrite the text.
    const std::string why = SDL_GetError();
    const std::string tried = subsystemUp ? currentDriver() : "the configured driver";
    log.warning("Audio: no sound device with " + tried + " (" + why +
                "); re-initialising SDL audio with the silent \"dummy\" driver");
    fellBack = true;
    if (!switchToDummy(subsystemUp) || !openMixer(config)) {
      const std::string dummyWhy = SDL_GetError();
      // The switch may have failed with the subsystem down, and then there is no reference to give
      // back.
      if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
      gMixerTaken = false;
      return fail("cannot open even the dummy audio driver: " + dummyWhy);
    }
  }
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  // effect(), postMix() and decode() cast raw buffers to interleaved float pairs, so another
  // format or channel count would make them misread memory. The frequency may be any, and the one
  // reported here is used from now on.
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_F32SYS ||
      channels != kChannels) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gMixerTaken = false;
    return fail("the mixer did not open as 32-bit float stereo");
  }
  // Returns the decoders that are ready. A missing one is only a warning, because the other
  // formats still play.
  const int decoders = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OPUS);
  std::string missing;
  if ((decoders & MIX_INIT_OGG) == 0) {
    missing += " Ogg";
  }
  if ((decoders & MIX_INIT_MP3) == 0) {
    missing += " MP3";
  }
  if ((decoders & MIX_INIT_FLAC) == 0) {
    missing += " FLAC";
  }
  if ((decoders & MIX_INIT_OPUS) == 0) {
    missing += " Opus";
  }
  if (!missing.empty()) {
    log.warning("Audio: SDL_mixer lacks decoders for" + missing + "; such files will not load");
  }
  // At least one channel, because acquireSlot() grows by doubling and zero would stay zero.
  std::unique_ptr<SdlMixerBackend> backend(
      new SdlMixerBackend(engine, log, currentDriver(), fellBack, frequency,
                          std::max(1, config.channels), config.streamAboveSeconds));
  log.info("Audio: SDL_mixer on the \"" + backend->driver_ + "\" driver, " +
           std::to_string(frequency) + " Hz stereo" +
           (backend->paceSilence_ ? "; silence is paced to the wall clock" : ""));
  return backend;
}

SdlMixerBackend::SdlMixerBackend(engine::Engine& engine, engine::Log& log, std::string driver,
                                 bool fellBack, int frequency, int channels,
                                 double streamAboveSeconds)
    : engine_(engine),
      log_(log),
      driver_(std::move(driver)),
      fellBack_(fellBack),
      frequency_(frequency),
      streamAboveSeconds_(streamAboveSeconds),
      paceSilence_(driver_ == "disk"),
      silence_(static_cast<size_t>(kSilentFrames) * kChannels, 0.0f),
      // SDL keeps error texts per thread; a thread SDL did not start must free its own.
      loader_([this](const std::string& path) { return decode(path); }, [] { SDL_TLSCleanup(); }) {
  // Each channel plays this silent loop forever; its effect replaces the samples with the
  // voice's own, so position, looping and seeking stay ours and never gap.
  silentChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                   static_cast<Uint32>(silence_.size() * sizeof(float)));
  // Slot i serves mixer channel i. The slots are held by pointer, so the addresses given to
  // SDL_mixer as effect arguments stay valid when the vector grows.
  Mix_AllocateChannels(channels);
  for (int i = 0; i < channels; ++i) {
    slots_.push_back(std::make_unique<Slot>(i, frequency_));
  }
  // From here the audio thread may call postMix() with this object; the destructor takes the
  // callback away before the members go.
  Mix_SetPostMix(&SdlMixerBackend::postMix, this);
  frameHook_ = engine_.addFrameHook([this] { onFrame(); });
}

// Order matters: first no new frame work or decoding, then no audio callbacks, then the renderers,
// and the mixer last. The silent chunk only borrows silence_'s memory, so freeing it leaves the
// vector's buffer alone. The process-wide claim is dropped at the very end, when another backend
// can open.
SdlMixerBackend::~SdlMixerBackend() {
  frameHook_.reset();
  // No decode may run once the mixer is closed.
  loader_.shutdown();
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [id, voice] : voices_) {
    voice.slot = nullptr;
  }
  for (auto& slot : slots_) {
    slot->renderer.reset();
  }
  Mix_CloseAudio();
  Mix_FreeChunk(silentChunk_);
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gMixerTaken = false;
}

// Audio thread: renders the voice into the channel's buffer and keeps a copy for the reads.
void SdlMixerBackend::effect(int /*channel*/, void* stream, int length, void* slotPtr) {
  auto* slot = static_cast<Slot*>(slotPtr);
  auto* out = static_cast<float*>(stream);
  // A stereo float frame takes 8 bytes, so a buffer of 4096 bytes holds 512 frames.
  const int frames = length / static_cast<int>(sizeof(float) * kChannels);
  double target = slot->seekTo.load();
  if (!std::isnan(target)) {
    slot->renderer.seek(target);
    // Position first, then clear the request: a reader never sees neither.
    slot->seconds.store(slot->renderer.positionSeconds());
    // Clears only the request just served. If seek() stored another time meanwhile, the exchange
    // fails and the next buffer serves that one.
    slot->seekTo.compare_exchange_strong(target, kNoSeek);
  }
  slot->renderer.render(out, frames, kChannels, slot->frequency, slot->volume.load(),
                        slot->loop.load());
  slot->tap.push(out, frames);
  // The player's volume after the tap: what follows the music reads it as the game plays it.
  const float heard = slot->heard.load();
  if (heard != 1.0f) {
    for (int i = 0; i < frames * kChannels; ++i) {
      out[i] *= heard;
    }
  }
  slot->seconds.store(slot->renderer.positionSeconds());
  // Only a flag is raised here; onFrame() halts the channel and frees the slot, which keeps the
  // voice table out of the audio thread.
  if (slot->renderer.ended()) {
    slot->ended.store(true);
  }
}

// Audio thread: the final mix.
void SdlMixerBackend::postMix(void* selfPtr, unsigned char* stream, int length) {
  auto* self = static_cast<SdlMixerBackend*>(selfPtr);
  const int frames = length / static_cast<int>(sizeof(float) * kChannels);
  // Cleaned before the tap, so that readers of the mix get finite samples too.
  replaceNonFinite(reinterpret_cast<float*>(stream), static_cast<size_t>(frames) * kChannels);
  self->mixTap_.push(reinterpret_cast<const float*>(stream), frames);
  if (self->paceSilence_ && !self->anyAudible_.load()) {
    // The disk driver would otherwise write silence as fast as the disk takes it.
    SDL_Delay(static_cast<Uint32>(frames * 1000 / self->frequency_));
  }
}

// Loader thread: a long track becomes a streamed clip read by libsndfile; anything else is
// decoded whole by SDL_mixer, which detects the format from the data and converts to the mixer's.
engine::AudioData SdlMixerBackend::decode(const std::string& path) const {
  std::string why;
  engine::AudioFile file = engine::AudioFile::open(path, &why);
  if (!file.isOpen()) {
    return engine::AudioData::failure(why);
  }
  const std::uint64_t fileBytes = file.size();
  std::string streamWhy;
  engine::AudioData streamed;
  // The probe takes over the open file and serves only to learn length, channels and rate;
  // playback opens its own stream from the path.
  if (auto probe = SndfileStream::open(std::move(file), &streamWhy)) {
    const double seconds = static_cast<double>(probe->frames()) / probe->frequency();
    const std::uint64_t decodedBytes = static_cast<std::uint64_t>(probe->frames()) *
                                       static_cast<std::uint64_t>(probe->channels()) *
                                       sizeof(float);
    // Built even for short tracks, because it is the fallback when SDL_mixer cannot decode the
    // file.
    streamed = engine::AudioData::streamed(
        [path](std::string* error) { return SndfileStream::open(path, error); }, probe->frames(),
        probe->channels(), probe->frequency());
    // Duration alone is not enough: many channels or a high rate can make a short track large.
    // Size counts 4 bytes a sample, so 10 s of stereo at 48000 Hz is 3840000 bytes.
    if (seconds > streamAboveSeconds_ || decodedBytes > engine::kMaxWholeDecodeBytes) {
      return streamed;
    }
  } else if (fileBytes > kMaxUnstreamableFileBytes) {
    return engine::AudioData::failure("the file is too large to decode whole (" +
                                      std::to_string(fileBytes >> 20) +
                                      " MiB) and cannot be streamed: " + streamWhy);
  }
  // The first handle was moved into the probe, so the file is opened again from its beginning.
  file = engine::AudioFile::open(path, &why);
  if (!file.isOpen()) {
    return engine::AudioData::failure(why);
  }
  // Ownership of the descriptor passes from here to the FILE, then to the RWops, then to
  // Mix_LoadWAV_RW, which closes it even on failure. Each error path before that closes just the
  // newest owner.
  const int fd = file.release();
  FILE* stdioFile = fdopen(fd, "rb");
  if (stdioFile == nullptr) {
    ::close(fd);
    return engine::AudioData::failure("cannot read " + path);
  }
  SDL_RWops* rw = SDL_RWFromFP(stdioFile, SDL_TRUE);
  if (rw == nullptr) {
    std::fclose(stdioFile);
    return engine::AudioData::failure(SDL_GetError());
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) {
    // A short file that only libsndfile reads (SDL_mixer built without that decoder) streams.
    return streamed.stream ? streamed : engine::AudioData::failure(Mix_GetError());
  }
  const size_t frames = chunk->alen / (sizeof(float) * kChannels);
  if (frames == 0) {
    Mix_FreeChunk(chunk);
    return engine::AudioData::failure("the file holds no audio");
  }
  // SDL_mixer passes a float file's NaN and infinite samples through unchanged.
  replaceNonFinite(reinterpret_cast<float*>(chunk->abuf), frames * kChannels);
  engine::AudioData data;
  data.frames = frames;
  data.channels = kChannels;
  data.frequency = frequency_;
  if (chunk->allocated != 0) {
    // Keep SDL_mixer's buffer instead of copying a whole decoded track.
    Uint8* buffer = chunk->abuf;
    // With the flag cleared, Mix_FreeChunk frees only the chunk's struct. The sample buffer lives
    // on until the shared pointer's deleter hands it to SDL_free.
    chunk->allocated = 0;
    Mix_FreeChunk(chunk);
    data.samples =
        std::shared_ptr<const float>(reinterpret_cast<const float*>(buffer),
                                     [](const float* p) { SDL_free(const_cast<float*>(p)); });
  } else {
    const auto* first = reinterpret_cast<const float*>(chunk->abuf);
    // This buffer is not the chunk's to give away, so it is copied. The shared pointer points at
    // the samples but shares ownership of the whole vector.
    auto copy = std::make_shared<std::vector<float>>(first, first + frames * kChannels);
    Mix_FreeChunk(chunk);
    data.samples = std::shared_ptr<const float>(copy, copy->data());
  }
  return data;
}

SdlMixerBackend::Voice* SdlMixerBackend::find(engine::VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const SdlMixerBackend::Voice* SdlMixerBackend::find(engine::VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

// Returns the first free slot, or doubles the channels when all are taken: with 8 in use it
// allocates 16 and returns slot 8. The slot is not marked here; startOnSlot() does that once the
// channel plays, so a failed start leaves it free.
SdlMixerBackend::Slot* SdlMixerBackend::acquireSlot() {
  for (auto& slot : slots_) {
    if (!slot->inUse) {
      return slot.get();
    }
  }
  const int before = static_cast<int>(slots_.size());
  const int wanted = before * 2;
  if (Mix_AllocateChannels(wanted) != wanted) {
    return nullptr;
  }
  for (int i = before; i < wanted; ++i) {
    slots_.push_back(std::make_unique<Slot>(i, frequency_));
  }
  return slots_[static_cast<size_t>(before)].get();
}

bool SdlMixerBackend::startOnSlot(Voice& voice, std::shared_ptr<engine::AudioClip> clip,
                                  double startSeconds) {
  Slot* slot = acquireSlot();
  if (slot == nullptr) {
    // Reported once per backend, as a shortage could otherwise fill the log with one line per
    // sound.
    if (!channelsExhaustedReported_) {
      channelsExhaustedReported_ = true;
      log_.warning("Audio: no free mixer channel; a sound was dropped");
    }
    return false;
  }
  // The channel is halted, so the audio thread does not touch the slot here.
  voice.clipLength = clip->length();
  // Taken now because the clip is moved away in the next step, and both messages below need it.
  const std::string name = clip->name();
  slot->renderer.start(std::move(clip), startSeconds);
  if (!slot->renderer.error().empty()) {
    log_.warning("Audio: cannot play \"" + name + "\": " + slot->renderer.error());
    slot->renderer.reset();
    return false;
  }
  if (slot->renderer.clip()->isStreamed()) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", voice.clipLength);
    log_.info("Audio: streaming \"" + name + "\" (" + seconds + " s) from its file");
  }
  // All shared values are set before the channel starts, since effect() may run as soon as
  // Mix_PlayChannel is called. Stale ones would bring the last voice's end flag, seek or samples
  // into this one.
  slot->volume.store(voice.volume);
  slot->heard.store(busVolume(voice.bus));
  slot->loop.store(voice.loop);
  slot->seekTo.store(kNoSeek);
  slot->seconds.store(slot->renderer.positionSeconds());
  slot->ended.store(false);
  slot->tap.clear();
  // Full mixer volume, because effect() applies the voice's and the bus's volume itself; a
  // leftover channel volume would scale the sound again.
  Mix_Volume(slot->channel, MIX_MAX_VOLUME);
  // An effect still registered on this channel would render the slot twice per buffer and run the
  // clip too fast.
  Mix_UnregisterAllEffects(slot->channel);
  if (Mix_RegisterEffect(slot->channel, &SdlMixerBackend::effect, nullptr, slot) == 0 ||
      Mix_PlayChannel(slot->channel, silentChunk_, -1) < 0) {
    log_.warning(std::string("Audio: cannot start a mixer channel: ") + Mix_GetError());
    Mix_HaltChannel(slot->channel);
    slot->renderer.reset();
    return false;
  }
  slot->inUse = true;
  voice.slot = slot;
  return true;
}

// Does nothing for a voice without a slot, so callers need not check. The voice's state is left to
// them.
void SdlMixerBackend::releaseSlot(Voice& voice) {
  if (voice.slot == nullptr) {
    return;
  }
  // Halting takes the audio lock, so no effect call is running once it returns.
  Mix_HaltChannel(voice.slot->channel);
  voice.slot->renderer.reset();
  voice.slot->inUse = false;
  voice.slot = nullptr;
}

// Starts voices whose clip has finished loading and stops those whose clip failed. Run by
// onFrame() and by resume(). It may erase one-shot voices, so do not call it while iterating
// voices_ or holding a reference to one.
void SdlMixerBackend::startWaiting() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& voice = it->second;
    if (!voice.waitingFor ||
        voice.waitingFor->loadState() == engine::AudioClip::LoadState::Loading) {
      ++it;
      continue;
    }
    if (voice.waitingFor->loadState() == engine::AudioClip::LoadState::Failed) {
      log_.warning("Audio: cannot play \"" + voice.waitingFor->name() +
                   "\": " + voice.waitingFor->error());
      voice.waitingFor.reset();
      voice.state = engine::VoiceState::Stopped;
    } else if (voice.state == engine::VoiceState::Playing) {
      // A paused voice waits on: it starts when resumed.
      std::shared_ptr<engine::AudioClip> clip = std::move(voice.waitingFor);
      voice.waitingFor.reset();
      if (!startOnSlot(voice, std::move(clip), voice.waitingStart)) {
        voice.state = engine::VoiceState::Stopped;
      }
    }
    // Nobody holds a one-shot's id, so it is removed here; other stopped voices stay until
    // destroyVoice().
    if (voice.oneShot && voice.state == engine::VoiceState::Stopped) {
      it = voices_.erase(it);
      continue;
    }
    ++it;
  }
}

void SdlMixerBackend::onFrame() {
  bool audible = false;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& voice = it->second;
    // Ended voices are handled before startWaiting(), so that the slots they free can be reused in
    // the same frame.
    if (voice.slot != nullptr && voice.slot->ended.load()) {
      releaseSlot(voice);
      voice.state = engine::VoiceState::Stopped;
      if (voice.oneShot) {
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
  startWaiting();
  for (const auto& [id, voice] : voices_) {
    // A waiting or paused voice makes no sound and does not count, so postMix() goes on pacing the
    // silence.
    audible = audible || (voice.slot != nullptr && voice.state == engine::VoiceState::Playing);
  }
  anyAudible_.store(audible);
}

std::shared_ptr<engine::AudioClip> SdlMixerBackend::loadClip(const std::string& path) {
  return loader_.load(path);
}

engine::VoiceId SdlMixerBackend::createVoice() {
  const engine::VoiceId id = nextVoice_++;
  voices_.emplace(id, Voice{});
  return id;
}

void SdlMixerBackend::destroyVoice(engine::VoiceId id) {
  if (Voice* voice = find(id)) {
    releaseSlot(*voice);
    voices_.erase(id);
  }
}

// Whatever the voice played or waited for is dropped first, and its state is Stopped until a start
// succeeds. A null or failed clip therefore leaves it silent rather than on its old sound.
void SdlMixerBackend::play(engine::VoiceId id, std::shared_ptr<engine::AudioClip> clip,
                           double startSeconds) {
  Voice* voice = find(id);
  if (voice == nullptr) {
    return;
  }
  releaseSlot(*voice);
  voice->waitingFor.reset();
  voice->state = engine::VoiceState::Stopped;
  if (!clip) {
    return;
  }
  switch (clip->loadState()) {
    case engine::AudioClip::LoadState::Failed:
      log_.warning("Audio: cannot play \"" + clip->name() + "\": " + clip->error());
      return;
    case engine::AudioClip::LoadState::Loading:
      voice->waitingFor = std::move(clip);
      voice->waitingStart = std::isfinite(startSeconds) ? std::max(0.0, startSeconds) : 0.0;
      break;
    case engine::AudioClip::LoadState::Loaded:
      if (!startOnSlot(*voice, std::move(clip), startSeconds)) {
        return;
      }
      break;
  }
  voice->state = engine::VoiceState::Playing;
  // Set at once instead of at the next frame, so that pacing does not delay the new sound.
  anyAudible_.store(true);
}

void SdlMixerBackend::pause(engine::VoiceId id) {
  Voice* voice = find(id);
  if (voice == nullptr || voice->state != engine::VoiceState::Playing) {
    return;
  }
  // A voice still waiting has no channel to pause; the state alone keeps startWaiting() from
  // starting it.
  if (voice->slot != nullptr) {
    Mix_Pause(voice->slot->channel);
  }
  voice->state = engine::VoiceState::Paused;
}

void SdlMixerBackend::resume(engine::VoiceId id) {
  Voice* voice = find(id);
  if (voice == nullptr || voice->state != engine::VoiceState::Paused) {
    return;
  }
  voice->state = engine::VoiceState::Playing;
  if (voice->slot != nullptr) {
    Mix_Resume(voice->slot->channel);
    anyAudible_.store(true);
  } else {
    // The clip may have finished loading during the pause, so it is tried now rather than at the
    // next frame.
    startWaiting();
  }
}

void SdlMixerBackend::stop(engine::VoiceId id) {
  if (Voice* voice = find(id)) {
    releaseSlot(*voice);
    voice->waitingFor.reset();
    voice->state = engine::VoiceState::Stopped;
  }
}

void SdlMixerBackend::setVolume(engine::VoiceId id, float volume) {
  if (Voice* voice = find(id)) {
    // Kept in the voice as well as in the slot, so a volume set before play() or while loading is
    // applied when startOnSlot() runs.
    voice->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (voice->slot != nullptr) {
      voice->slot->volume.store(voice->volume);
    }
  }
}

void SdlMixerBackend::setLoop(engine::VoiceId id, bool loop) {
  if (Voice* voice = find(id)) {
    voice->loop = loop;
    if (voice->slot != nullptr) {
      voice->slot->loop.store(loop);
    }
  }
}

// Leaves a request for the audio thread, which alone moves a playing renderer. While the clip
// loads, its length is unknown and only the start time changes; afterwards the time is capped, so
// 200 s in a clip of 180 s becomes 180. Stopped voices ignore the call.
void SdlMixerBackend::seek(engine::VoiceId id, double seconds) {
  Voice* voice = find(id);
  if (voice == nullptr || voice->state == engine::VoiceState::Stopped) {
    return;
  }
  seconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
  if (voice->waitingFor) {
    voice->waitingStart = seconds;
  } else if (voice->slot != nullptr) {
    voice->slot->seekTo.store(std::min(seconds, voice->clipLength));
  }
}

engine::VoiceState SdlMixerBackend::state(engine::VoiceId id) const {
  const Voice* voice = find(id);
  if (voice == nullptr) {
    return engine::VoiceState::Stopped;
  }
  // An end the audio thread has reached counts at once, before the next frame's bookkeeping.
  if (voice->slot != nullptr && voice->slot->ended.load()) {
    return engine::VoiceState::Stopped;
  }
  return voice->state;
}

double SdlMixerBackend::position(engine::VoiceId id) const {
  const Voice* voice = find(id);
  if (voice == nullptr || state(id) == engine::VoiceState::Stopped) {
    return 0.0;
  }
  if (voice->slot == nullptr) {
    return voice->waitingStart;
  }
  // A seek not yet served counts as the position, so a read right after seek() returns the new
  // time and not the old one.
  const double pending = voice->slot->seekTo.load();
  return std::isnan(pending) ? voice->slot->seconds.load() : pending;
}

void SdlMixerBackend::voiceOutput(engine::VoiceId id, float* buffer, int n, int channel) const {
  if (buffer == nullptr || n <= 0) {
    return;
  }
  const Voice* voice = find(id);
  if (voice == nullptr || voice->slot == nullptr || state(id) != engine::VoiceState::Playing) {
    // The buffer is filled even when nothing plays, so the caller never sees old samples.
    std::fill_n(buffer, n, 0.0f);
    return;
  }
  voice->slot->tap.read(buffer, n, channel);
}

void SdlMixerBackend::mixOutput(float* buffer, int n, int channel) const {
  mixTap_.read(buffer, n, channel);
}

std::uint64_t SdlMixerBackend::mixOutputCounted(float* buffer, int n, int channel) const {
  return mixTap_.read(buffer, n, channel);
}

void SdlMixerBackend::playOneShot(std::shared_ptr<engine::AudioClip> clip, float volume) {
  if (!clip) {
    return;
  }
  const engine::VoiceId id = createVoice();
  // The reference stays good through play(), which changes the voice but does not erase it.
  Voice& voice = voices_.at(id);
  voice.oneShot = true;
  voice.bus = engine::AudioBus::Effects;
  voice.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  play(id, std::move(clip), 0.0);
  // The start failed and onFrame() would not remove a voice without a slot, so it is erased here.
  if (voice.state == engine::VoiceState::Stopped) {
    voices_.erase(id);
  }
}

void SdlMixerBackend::setVoiceBus(engine::VoiceId id, engine::AudioBus bus) {
  if (Voice* voice = find(id)) {
    voice->bus = bus;
    if (voice->slot != nullptr) {
      voice->slot->heard.store(busVolume(bus));
    }
  }
}

// Only voices with a slot need the new value now; the others read busVolume() when they start.
void SdlMixerBackend::busVolumeChanged() {
  for (auto& [id, voice] : voices_) {
    if (voice.slot != nullptr) {
      voice.slot->heard.store(busVolume(voice.bus));
    }
  }
}

}  // namespace platform
