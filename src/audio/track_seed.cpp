#include "audio/track_seed.h"

#include "audio/run_track.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "progression/pref_keys.h"

namespace {

// FNV-1a, 64 bits: stable across runs, builds and machines.
uint64_t fnv1a(const std::string& bytes, uint64_t hash = 14695981039346656037ull) {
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
  return fnv1a(location + '\0' + std::to_string(fileSize));
}

void TrackSeed::awake() {
  const RunTrack::Choice& track = RunTrack::of(scene());
  const uint64_t seed = seedFor(track.location, track.fileSize, builtInTrack);
  scene().random().setSeed(seed);
  scene().log().info("run seeded from its track: " + std::to_string(seed));
}
