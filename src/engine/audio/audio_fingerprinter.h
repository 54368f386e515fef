#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An acoustic fingerprint of the start of a song: one 32-bit value for every ~0.124 s of sound,
// in order. Two encodings of one song give values that differ in a few bits; two songs differ
// in about half of them.
using Fingerprint = std::vector<uint32_t>;

// Seconds of a song's start that its fingerprint covers: enough to tell songs apart, short
// enough to be quick, and far from the end, which cuts and fades change.
constexpr double kFingerprintSeconds = 30.0;

// Decodes the start of an audio file and fingerprints its sound. The platform implements it;
// it may run on any thread, one call at a time per object.
class AudioFingerprinter {
 public:
  virtual ~AudioFingerprinter() = default;
  // The fingerprint of the file's first kFingerprintSeconds (all of it when shorter), or
  // nothing with *error set to a reason naming the path (not audio, too short, unreadable).
  virtual std::optional<Fingerprint> fingerprint(const std::string& path, std::string* error) = 0;
};

}  // namespace engine
