#pragma once

#include <string>

namespace engine {

// Folders the game writes to and reads music from.
struct Paths {
  std::string configDir;  // prefs.json
  std::string dataDir;    // save file, cached music, log
  std::string musicDir;   // default folder of the music scan; empty: there is none
  std::string assetsDir;  // the game's read-only data (shaders/, levels/, fonts/, ui/)
  // musicDir is the home folder itself (no music folder of its own was found): the scan leaves
  // out its hidden folders, where other programs keep their data.
  bool musicDirIsHome = false;
  // No home folder was found, so the config or data folder is empty: what would go there stays
  // in memory for the session, and nothing is written in the current folder in its place.
  bool dataInMemory = false;
  // Another game holds these folders: read what is there, write nothing (no preferences, save
  // file or log), so its progress is never overwritten.
  bool readOnly = false;
};

// Device services: language, vibration, web addresses. The desktop platform implements them;
// HeadlessSystemServices records the calls for tests.
class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // The system's language as a lower-case code ("es", "en", ...).
  virtual std::string systemLanguage() const = 0;
  // A short vibration (rumble on a controller, a camera shake).
  virtual void vibrate() = 0;
  // Opens a web address in the user's browser; false when it could not be handed over.
  virtual bool openUrl(const std::string& url) = 0;
  virtual const Paths& paths() const = 0;

  // Seconds of camera shake that one vibration asks for.
  static constexpr float kVibrationShakeSeconds = 0.25f;
  // Camera shake asked for by a vibration, in seconds still to run. The run camera reads it
  // every frame and calls decayCameraShake with the frame time.
  float cameraShake() const { return cameraShake_; }
  void requestCameraShake(float seconds) {
    cameraShake_ = cameraShake_ > seconds ? cameraShake_ : seconds;
  }
  void decayCameraShake(float seconds) {
    cameraShake_ = cameraShake_ > seconds ? cameraShake_ - seconds : 0.0f;
  }

 private:
  float cameraShake_ = 0.0f;
};

class HeadlessSystemServices : public SystemServices {
 public:
  explicit HeadlessSystemServices(Paths paths = {}, std::string language = "en")
      : paths_(std::move(paths)), language_(std::move(language)) {}
  std::string systemLanguage() const override { return language_; }
  void vibrate() override {
    ++vibrations;
    requestCameraShake(kVibrationShakeSeconds);
  }
  bool openUrl(const std::string& url) override {
    lastUrl = url;
    return true;
  }
  const Paths& paths() const override { return paths_; }
  void setLanguage(std::string language) { language_ = std::move(language); }

  int vibrations = 0;
  std::string lastUrl;

 private:
  Paths paths_;
  std::string language_;
};

}  // namespace engine
