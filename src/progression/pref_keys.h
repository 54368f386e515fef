#pragma once

#include <optional>
#include <string>

#include "engine/language.h"

namespace engine {
class PrefStore;
}

// Every key the game keeps in the preference store, with its type and its value when absent.
// The game reads them only through read/readFlag (the value listed here stands in) or stored
// (the caller decides what stands in), never through the store's own getters and defaults.
namespace PrefKeys {

enum class Kind { Int, Float, Text };

struct IntKey {
  const char* name;
  int whenAbsent;
};
struct FloatKey {
  const char* name;
  float whenAbsent;
};
struct TextKey {
  const char* name;
  const char* whenAbsent;
};

// Language of all user texts: "Spanish" or "English"; anything else reads as English.
inline constexpr TextKey kLanguage{"Language", "English"};
inline constexpr const char* kSpanish = engine::kSpanish;
inline constexpr const char* kEnglish = engine::kEnglish;
// Steering by accelerometer (non-zero) or by touch (0).
inline constexpr IntKey kAcel{"Acel", 0};
// Full post-processing on.
inline constexpr IntKey kPost{"Post", 0};
// Fast glow on; written as 1 the first time the settings are applied.
inline constexpr IntKey kPostGlowFast{"PostGlowFast", 1};
// Bloom effect for slow machines on.
inline constexpr IntKey kPostGlowFast2{"PostGlowFast2", 0};
// Steady glow and bloom and gentle distortions, for players sensitive to flashing light.
inline constexpr IntKey kReduceFlashing{"ReduceFlashing", 0};
// On a machine too slow for the full frame rate at half the window's size: 1 keeps that size
// and halves the frame rate ("Sharp picture"), 0 lowers the size further first ("Smooth
// motion").
inline constexpr IntKey kSharpPicture{"SharpPicture", 1};
// The flashing-light notice was shown at the first launch.
inline constexpr IntKey kFlashNoticeShown{"FlashNoticeShown", 0};
// Bloom quality slider, 0 to 1.
inline constexpr FloatKey kPVal{"PVal", 1.0f};
// The player's volumes of the music and of the sound effects, 0 (silent) to 1.
inline constexpr FloatKey kMusicVolume{"MusicVolume", 1.0f};
inline constexpr FloatKey kEffectsVolume{"EffectsVolume", 1.0f};
// The ghost of the best run on a song is drawn in later runs on it (non-zero) or not (0).
inline constexpr IntKey kGhosts{"Ghosts", 1};
// Vehicle selected in the garage.
inline constexpr IntKey kNVehicle{"NVehicle", 0};
// Difficulty of the next run: 1 hard, anything else trivial.
inline constexpr IntKey kD{"D", 0};
// Track of the next run: "file:///" + absolute path, or "Default".
inline constexpr TextKey kTToUse{"TToUse", "Default"};
inline constexpr const char* kDefaultTrack = "Default";
// Display name of the chosen track (written, never read).
inline constexpr TextKey kTToUseName{"TToUseName", "Default"};
// Folder scanned for music.
inline constexpr TextKey kFolder{"Folder", ""};
// Number of runs started so far.
inline constexpr IntKey kTutorial{"Tutorial", 0};
// A cooldown after a menu reward is running.
inline constexpr IntKey kWaitingAd{"WaitingAd", 0};
// End of that cooldown, ISO 8601 round-trip UTC text.
inline constexpr TextKey kTAds{"TAds", ""};

// Composed keys: prefix + decimal number, no leading zeros or separator.
inline constexpr const char* kLevelPrefix = "Level";  // best distance per level (int, absent = 0)
inline constexpr const char* kMatPrefix = "Mat";      // base glow colour text per material
inline constexpr const char* kMatIntensitySuffix = "_I";  // "Mat" + n + "_I": float, absent 2.3
inline constexpr float kMatIntensityWhenAbsent = 2.3f;

std::string levelKey(int levelNumber);
std::string matKey(int materialIndex);
std::string matIntensityKey(int materialIndex);

// Reads a key with its listed fallback when absent (or stored with another type).
int read(const engine::PrefStore& prefs, const IntKey& key);
float read(const engine::PrefStore& prefs, const FloatKey& key);
std::string read(const engine::PrefStore& prefs, const TextKey& key);
// Booleans are integers: non-zero is true.
bool readFlag(const engine::PrefStore& prefs, const IntKey& key);
// The stored value when the key holds one of its type; nothing when it is absent or holds
// another type (a damaged value), for readers that check or report what they found.
std::optional<int> stored(const engine::PrefStore& prefs, const IntKey& key);
std::optional<float> stored(const engine::PrefStore& prefs, const FloatKey& key);
std::optional<std::string> stored(const engine::PrefStore& prefs, const TextKey& key);
// The same for the composed keys (levelKey, matKey, matIntensityKey) and for a key read as
// another type than its own.
std::optional<int> storedInt(const engine::PrefStore& prefs, const std::string& name);
std::optional<float> storedFloat(const engine::PrefStore& prefs, const std::string& name);
std::optional<std::string> storedText(const engine::PrefStore& prefs, const std::string& name);

}  // namespace PrefKeys
