#pragma once

#include "engine/audio/audio_fingerprinter.h"

namespace platform {

// Fingerprints with Chromaprint what libsndfile decodes (WAV, FLAC, Ogg Vorbis and Opus, MP3),
// mixed down to one channel.
class ChromaprintFingerprinter : public engine::AudioFingerprinter {
 public:
  // seconds: how much of a song's start is heard (another length only for measurements).
  explicit ChromaprintFingerprinter(double seconds = engine::kFingerprintSeconds)
      : seconds_(seconds) {}
  std::optional<engine::Fingerprint> fingerprint(const std::string& path,
                                                 std::string* error) override;

 private:
  double seconds_;
};

}  // namespace platform

namespace engine {
class Engine;
struct Paths;
}  // namespace engine

namespace platform {

// Registers the songs' identities (engine::SongIdentities) fingerprinted with Chromaprint and
// cached in the data folder (in memory only when there is none; read only when another game
// holds the folder).
void installSongIdentities(engine::Engine& engine, const engine::Paths& paths);

}  // namespace platform
