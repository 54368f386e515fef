/*
 * Turns the run's track into a 64-bit number and seeds the scene's random source with it.
 * songIdentity() takes the track from RunTrack, gets its number from the built-in name or the
 * fingerprint service, and falls back to a hash of location and size. The result is stored on the
 * RunTrack component, so awake() and earlier or later callers share one value. knownIdentity() and
 * prefetch() only talk to the service and leave the run's value alone.
 */
#include "audio/track_seed.h"

#include "progression/game_state.h"

#include "audio/run_track.h"
#include "engine/audio/audio_clip_request.h"
#include "engine/audio/song_fingerprint.h"
#include "engine/audio/song_identities.h"
#include "engine/engine.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "progression/pref_keys.h"

namespace {

// FNV-1a, 64 bits: stable across runs, builds and machines.
uint64_t fnv1a(const std::string& bytes, uint64_t hash = 14695981039346656037ull) {
  // Reading the bytes as unsigned keeps values above 127 from being sign-extended before the XOR,
  // so the hash does not depend on whether char is signed.
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

engine::SongIdentities* identities(engine::Scene& scene) {
  return scene.engine().services().get<engine::SongIdentities>();
}

std::string pathOf(const std::string& location) {
  std::string problem;
  return engine::AudioClipRequest::pathFromLocation(location, &problem);
}

// Which track of which level: the one the TrackSeed of the scene names, if any.
std::string builtInNameOf(engine::Scene& scene) {
  const TrackSeed* seed = scene.findObjectOfType<TrackSeed>();
  return seed != nullptr ? seed->builtInTrack : std::string();
}

}  // namespace

uint64_t TrackSeed::seedFor(const std::string& location, uint64_t fileSize,
                            const std::string& builtInTrack) {
  if (location == PrefKeys::kDefaultTrack) {
    return builtInIdentity(builtInTrack);
  }
  // The zero byte separates the two parts: without it, location "a1" with size 2 and location "a"
  // with size 12 would both hash "a12".
  return fnv1a(location + '\0' + std::to_string(fileSize));
}

uint64_t TrackSeed::builtInIdentity(const std::string& builtInTrack) {
  return fnv1a("built-in:" + builtInTrack);
}

uint64_t TrackSeed::songIdentity(engine::Scene& scene) {
  RunTrack& run = RunTrack::in(scene);
  // A value already worked out ends the call here, so awake() does not wait again when the level's
  // builder has asked before.
  if (run.songIdentity) {
    return *run.songIdentity;
  }
  const RunTrack::Choice& track = RunTrack::of(scene);
  uint64_t identity = 0;
  if (track.location == PrefKeys::kDefaultTrack) {
    identity = builtInIdentity(builtInNameOf(scene));
  } else if (engine::SongIdentities* songs = identities(scene)) {
    const engine::SongIdentity found = songs->wait(pathOf(track.location));
    if (found.identity) {
      identity = *found.identity;
      scene.log().info("song identity " + engine::identityHex(identity) + " for " +
                       engine::io::toValidUtf8(track.location));
    } else {
      identity = seedFor(track.location, track.fileSize, {});
      scene.log().warning("no song identity for " + engine::io::toValidUtf8(track.location) + " (" +
                          found.error + "); its tube follows its location and size");
    }
  } else {
    identity = seedFor(track.location, track.fileSize, {});
  }
  // A fallback value is stored like a real one, so a fingerprint that becomes available later
  // cannot change the seed in the middle of a run.
  run.songIdentity = identity;
  return identity;
}

std::optional<uint64_t> TrackSeed::knownIdentity(engine::Scene& scene,
                                                 const std::string& location) {
  engine::SongIdentities* songs = identities(scene);
  const std::string path = pathOf(location);
  // Without the service, or for a location that gives no path, there is nothing to look up or
  // queue.
  if (songs == nullptr || path.empty()) {
    return std::nullopt;
  }
  return songs->find(path);
}

void TrackSeed::prefetch(engine::Scene& scene, const std::string& location) {
  engine::SongIdentities* songs = identities(scene);
  const std::string path = pathOf(location);
  if (songs != nullptr && !path.empty()) {
    songs->prefer(path);
  }
}

void TrackSeed::awake() {
  const uint64_t seed = songIdentity(scene());
  scene().random().setSeed(seed);
  // The tube's template counters start over with the seed: a retry in the same session then
  // builds the tube a fresh launch builds, which the ghost of an earlier run was recorded on.
  gameState().tunnel = GameState::TunnelCounters{};
  scene().log().info("run seeded from its track: " + std::to_string(seed));
}
