/*
 * Finds a level's JSON file under the assets folder and reads two things from it: the tunnel
 * configuration, and the extras, which are the star distance and the track's settings. The loaders
 * return nullopt and fill the error text when the folder is unknown or the file is refused.
 * levelExtrasOrDefault sits on top for callers that need a value in every case: it logs that error
 * and falls back to built-in extras. Track fields the file may omit keep the level's defaults.
 */
#include "content/levels/level_files.h"

#include <algorithm>
#include <array>

#include "engine/engine.h"
#include "engine/io/file_io.h"
#include "engine/io/json_fields.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/system_services.h"

namespace content {

// Gives an empty string when the engine has no system services; the loaders below take that as an
// unknown data folder and report an error.
std::string sceneAssetsDir(const engine::Scene& scene) {
  const auto* system = scene.engine().services().get<engine::SystemServices>();
  return system != nullptr ? system->paths().assetsDir : std::string();
}

std::string levelFilePath(const std::string& assetsDir, const std::string& levelName) {
  return engine::io::joinPath(assetsDir, "levels/" + levelName + ".json");
}

std::optional<TunnelConfig> loadLevelTunnelConfig(const std::string& assetsDir,
                                                  const std::string& levelName,
                                                  std::string& error) {
  if (assetsDir.empty()) {
    error = "level " + levelName + ": the game's data folder is not known";
    return std::nullopt;
  }
  return loadTunnelConfigFile(levelFilePath(assetsDir, levelName), error);
}

namespace {

// Maps a text field to an enum value by exact match. A missing key leaves out at its default, yet
// still returns f.ok(), so an earlier error is not hidden. An unknown name fails with the list of
// accepted ones.
template <class E, size_t N>
bool readChoice(engine::io::JsonFields& f, const char* key,
                const std::array<std::pair<const char*, E>, N>& choices, E& out) {
  if (f.get(key) == nullptr) {
    return f.ok();
  }
  std::string name;
  f.text(key, name);
  if (!f.ok()) {
    return false;
  }
  std::string known;
  for (const auto& [text, value] : choices) {
    if (name == text) {
      out = value;
      return true;
    }
    known += std::string(known.empty() ? "" : ", ") + text;
  }
  return f.fail(key, "unknown value \"" + engine::io::toValidUtf8(name) + "\" (" + known + ")");
}

// Starts from the level's default track and overwrites it with what the section holds; title, seed
// and bpm are required. On failure out may be half filled, so the caller must drop it.
bool readTrack(const engine::io::Json& section, const std::string& path, int levelNumber,
               std::string& error, LevelExtras& out) {
  engine::io::JsonFields f(section, path, error);
  if (!f.isObject()) {
    return false;
  }
  f.onlyKeys({"title", "seed", "bpm", "rootNote", "scale", "progression", "bass", "lead", "swing",
              "brightness", "hatDensity"});
  if (!f.require("title") || !f.require("seed") || !f.require("bpm")) {
    return false;
  }
  TrackSettings& t = out.track;
  t = defaultTrackSettings(levelNumber);
  t.level = levelNumber;
  f.text("title", out.trackTitle);
  // Read as 64 bits because the upper limit does not fit a signed 32-bit integer; the range makes
  // the cast below lossless.
  int64_t seed = 0;
  f.integer("seed", seed, 1, 0xFFFFFFFFll);
  t.seed = static_cast<std::uint32_t>(seed);
  f.number("bpm", t.bpm);
  f.integer("rootNote", t.rootNote, 36, 72);
  f.number("swing", t.swing);
  f.number("brightness", t.brightness);
  f.number("hatDensity", t.hatDensity);
  if (!f.ok()) {
    return false;
  }
  if (out.trackTitle.empty()) {
    return f.fail("title", "must not be empty");
  }
  // The ranges are written as a negated "inside" test so that NaN, for which every comparison is
  // false, is refused too.
  if (!(t.bpm >= 60.0f && t.bpm <= 200.0f)) {
    return f.fail("bpm", "must be from 60 to 200");
  }
  if (!(t.swing >= 0.0f && t.swing <= 0.3f)) {
    return f.fail("swing", "must be from 0 to 0.3");
  }
  if (!(t.brightness >= 0.0f && t.brightness <= 1.0f)) {
    return f.fail("brightness", "must be from 0 to 1");
  }
  if (!(t.hatDensity >= 0.0f && t.hatDensity <= 1.0f)) {
    return f.fail("hatDensity", "must be from 0 to 1");
  }
  // The length follows from the tempo, so it is worked out again here, once bpm is known to be in
  // range.
  t.seconds = levelTrackSeconds(t.bpm);
  using S = SynthScale;
  using B = SynthBassStyle;
  using L = SynthLeadTimbre;
  // The chain stops at the first refused choice, so the error names that field.
  if (!readChoice<S, 4>(f, "scale",
                        {{{"aeolian", S::kAeolian},
                          {"dorian", S::kDorian},
                          {"phrygian", S::kPhrygian},
                          {"harmonicMinor", S::kHarmonicMinor}}},
                        t.scale) ||
      !readChoice<B, 3>(
          f, "bass",
          {{{"offbeat", B::kOffbeat}, {"rolling", B::kRolling}, {"octaves", B::kOctaves}}},
          t.bassStyle) ||
      !readChoice<L, 3>(
          f, "lead", {{{"superSaw", L::kSuperSaw}, {"square", L::kSquare}, {"pluck", L::kPluck}}},
          t.leadTimbre)) {
    return false;
  }
  // Optional, but all or nothing in length: [0, 5, 3, 4] is taken, while [0, 7, 3, 4] fails at i =
  // 1 with "[1] must be a degree from 0 to 6".
  if (const engine::io::Json* p = f.get("progression")) {
    if (!p->is_array() || p->size() != t.progression.size()) {
      return f.fail("progression", "must be an array of 4 scale degrees");
    }
    for (size_t i = 0; i < t.progression.size(); ++i) {
      const auto degree = engine::io::JsonFields::wholeNumber((*p)[i], 0, 6);
      if (!degree) {
        return f.fail("progression", "[" + std::to_string(i) + "] must be a degree from 0 to 6");
      }
      t.progression[i] = static_cast<int>(*degree);
    }
  }
  return true;
}

}  // namespace

// The distance grows by 300 a level and is clamped to levels 1 to 5: level 3 gives 1500 + 300 * 2
// = 2100, level 9 gives 2700 like level 5. The track functions get the number unclamped.
LevelExtras defaultLevelExtras(int levelNumber) {
  LevelExtras extras;
  extras.maxDistance = 1500 + 300 * (std::clamp(levelNumber, 1, 5) - 1);
  extras.track = defaultTrackSettings(levelNumber);
  extras.trackTitle = trackTitle(levelNumber);
  return extras;
}

// Field errors are gathered in fieldError and reach the caller's error only through failed(),
// which puts the shown path in front.
std::optional<LevelExtras> parseLevelExtras(const engine::io::Json& doc, int levelNumber,
                                            const std::string& shownPath, std::string& error) {
  std::string fieldError;
  engine::io::JsonFields f(doc, "", fieldError);
  LevelExtras extras;
  auto failed = [&] {
    error = shownPath + ": " + fieldError;
    return std::nullopt;
  };
  if (!f.isObject() || !f.require("maxDistance") || !f.require("track")) {
    return failed();
  }
  // Stars are counted from a fifth of it: below 5 there would be no first star.
  f.integer("maxDistance", extras.maxDistance, 5, 100000000);
  if (!f.ok()) {
    return failed();
  }
  // The dereference relies on the require("track") check above.
  if (!readTrack(*f.get("track"), "track", levelNumber, fieldError, extras)) {
    return failed();
  }
  return extras;
}

// Does not fail: a missing or refused file costs the level its own track and distance, and the log
// says why.
LevelExtras levelExtrasOrDefault(const engine::Scene& scene, int levelNumber) {
  const std::string levelName = "Level" + std::to_string(levelNumber);
  std::string error;
  if (auto extras = loadLevelExtras(sceneAssetsDir(scene), levelName, levelNumber, error)) {
    return *extras;
  }
  scene.log().error(error + "; " + levelName + " uses its built-in track and star distance");
  return defaultLevelExtras(levelNumber);
}

std::optional<LevelExtras> loadLevelExtras(const std::string& assetsDir,
                                           const std::string& levelName, int levelNumber,
                                           std::string& error) {
  if (assetsDir.empty()) {
    error = "level " + levelName + ": the game's data folder is not known";
    return std::nullopt;
  }
  const std::string path = levelFilePath(assetsDir, levelName);
  // The raw path opens the file; this valid UTF-8 copy is only for messages.
  const std::string shown = engine::io::toValidUtf8(path);
  const auto doc = readLevelJson(path, shown, error);
  if (!doc) {
    return std::nullopt;
  }
  return parseLevelExtras(*doc, levelNumber, shown, error);
}

}  // namespace content
