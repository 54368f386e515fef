/*
 * Turns the start of a sound file into a Chromaprint fingerprint. SndfileStream delivers
 * interleaved float frames, which are averaged to one channel, converted to 16 bits and fed to a
 * Chromaprint context chunk by chunk until the wanted length or the end of the sound. Each step
 * that fails ends the call with nullopt and a reason in the error string, which the caller must
 * supply.
 */
#include "platform/audio/chromaprint_fingerprinter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/song_identities.h"
#include "engine/engine.h"
#include "engine/io/utf8.h"
#include "engine/system_services.h"
#include "platform/audio/chromaprint_library.h"
#include "platform/audio/sndfile_stream.h"

namespace platform {
namespace {

// Less sound than this tells too little about a song to stand for it.
constexpr double kMinSeconds = 5.0;
constexpr std::size_t kChunkFrames = 4096;

// Carries the library pointer because the free function is only known at run time. unique_ptr
// skips the deleter for null, so a failed create never reaches destroy.
struct ContextDeleter {
  const ChromaprintLibrary* lib;
  void operator()(ChromaprintContext* context) const { lib->destroy(context); }
};

int16_t toPcm16(float sample) {
  // NaN and overs from a broken decoder become silence and full scale, not undefined casts.
  if (!std::isfinite(sample)) {
    return 0;
  }
  // Scaling by 32767 keeps both ends inside 16 bits: 1.0 gives 32767, -1.0 gives -32767, and 0.5
  // gives 16383.5, rounded to 16384.
  return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::optional<engine::Fingerprint> ChromaprintFingerprinter::fingerprint(const std::string& path,
                                                                         std::string* error) {
  const ChromaprintLibrary* lib = ChromaprintLibrary::get(error);
  if (lib == nullptr) {
    return std::nullopt;
  }
  std::unique_ptr<SndfileStream> stream = SndfileStream::open(path, error);
  if (!stream) {
    return std::nullopt;
  }
  const int channels = stream->channels();
  const int rate = stream->frequency();
  if (channels <= 0 || rate <= 0) {
    *error = engine::io::toValidUtf8(path) + ": no sound in it";
    return std::nullopt;
  }
  std::unique_ptr<ChromaprintContext, ContextDeleter> context(
      lib->create(CHROMAPRINT_ALGORITHM_DEFAULT), ContextDeleter{lib});
  if (!context || lib->start(context.get(), rate, 1) == 0) {
    *error = "the fingerprinter cannot take " + std::to_string(rate) + " Hz";
    return std::nullopt;
  }
  // Counted in frames, not samples: 10 s at 44100 Hz is 441000, read as 107 full chunks and a last
  // one of 2728.
  const auto wanted = static_cast<std::size_t>(seconds_ * rate);
  std::vector<float> frames(kChunkFrames * static_cast<std::size_t>(channels));
  std::vector<int16_t> mono(kChunkFrames);
  std::size_t fed = 0;
  while (fed < wanted) {
    const std::size_t ask = std::min(kChunkFrames, wanted - fed);
    const std::size_t got = stream->read(frames.data(), ask);
    // The sound ended before the wanted length; whether enough was heard is decided after the
    // loop.
    if (got == 0) {
      break;
    }
    for (std::size_t i = 0; i < got; ++i) {
      float sum = 0.0f;
      for (int c = 0; c < channels; ++c) {
        sum += frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      }
      // The mean rather than the sum keeps loud channels within range: 0.5 and 0.25 become 0.375.
      mono[i] = toPcm16(sum / static_cast<float>(channels));
    }
    lib->feed(context.get(), mono.data(), static_cast<int>(got));
    fed += got;
  }
  if (static_cast<double>(fed) < kMinSeconds * rate) {
    *error = engine::io::toValidUtf8(path) + ": less than " +
             std::to_string(static_cast<int>(kMinSeconds)) + " s of sound could be decoded";
    return std::nullopt;
  }
  // Chromaprint allocates this array, so it is copied out and then given back through the
  // library's own dealloc.
  uint32_t* raw = nullptr;
  int size = 0;
  if (lib->finish(context.get()) == 0 || lib->rawFingerprint(context.get(), &raw, &size) == 0 ||
      size <= 0) {
    *error = engine::io::toValidUtf8(path) + ": the fingerprinter found nothing to work with";
    return std::nullopt;
  }
  engine::Fingerprint values(raw, raw + size);
  lib->dealloc(raw);
  return values;
}

void installSongIdentities(engine::Engine& engine, const engine::Paths& paths) {
  engine.services().set(std::make_unique<engine::SongIdentities>(
      std::make_unique<ChromaprintFingerprinter>(),
      engine::SongIdentityCache::pathIn(paths.dataDir), !paths.readOnly, &engine.log()));
}

}  // namespace platform
