/*
 * Derives a repeatable number from the chosen track and seeds the scene's random source with it.
 * awake reads the stored location, adds the file's size for a player's own file, and hashes both
 * through seedFor.
 */
#include "audio/track_seed.h"

#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "progression/pref_keys.h"

namespace {

// FNV-1a, 64 bits: stable across runs, builds and machines.
uint64_t fnv1a(const std::string& bytes, uint64_t hash = 14695981039346656037ull) {
  // Bytes are taken as unsigned so that non-ASCII characters hash alike whether or not char is
  // signed; the multiplication wraps modulo 2^64.
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

uint64_t TrackSeed::seedFor(const std::string& location, uint64_t fileSize,
                            const std::string& builtInTrack) {
  if (location == PrefKeys::kDefaultTrack) {
    return fnv1a("built-in:" + builtInTrack);
  }
  // The zero byte keeps name and size apart: "a1" with size 23 and "a12" with size 3 hash
  // different bytes.
  return fnv1a(location + '\0' + std::to_string(fileSize));
}

void TrackSeed::awake() {
  const std::string location = PrefKeys::read(scene().prefs(), PrefKeys::kTToUse);
  uint64_t size = 0;
  if (location != PrefKeys::kDefaultTrack) {
    // The location is "file:///" + the full path; a file that is gone seeds from its name.
    std::error_code ec;
    const std::string path = location.size() > 8 ? location.substr(8) : "";
    const auto bytes = std::filesystem::file_size(path, ec);
    size = ec ? 0 : static_cast<uint64_t>(bytes);
  }
  const uint64_t seed = seedFor(location, size, builtInTrack);
  scene().random().setSeed(seed);
  scene().log().info("run seeded from its track: " + std::to_string(seed));
}
