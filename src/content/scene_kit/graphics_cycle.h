#pragma once

#include <optional>
#include <string>

namespace engine {
class Scene;
}  // namespace engine

namespace content {

// The four looks a player can pick on the settings screen.
enum class GraphicsSetting { None, Post, Glow, CheapBloom };

// "none", "post", "glow" or "mobile" (the names the frame benchmark prints).
const char* graphicsSettingName(GraphicsSetting setting);

// Sets the scene's SettingsManager's three switches as the settings screen's toggles do (each
// stores its key, "Post", "PostGlowFast" or "PostGlowFast2", and switches its effect). False, and
// nothing stored, when the scene has no SettingsManager.
bool applyGraphicsSetting(engine::Scene& scene, GraphicsSetting setting);

// For the frame benchmark: the four settings in turn, a new one every `period` frames, so that
// every setting is measured over the same stretch of the run and a machine that slows down for
// a minute slows them all alike.
class GraphicsCycle {
 public:
  // period below 1 counts as 1; settle (frames after a switch that count for no setting, since
  // they make the switched-to effect's targets) is kept below the period.
  explicit GraphicsCycle(int period, int settle = 3);

  // Once per frame, before the scene updates: the setting to switch to now, if this frame
  // starts a new turn (the first frame does).
  std::optional<GraphicsSetting> advance();
  // What this frame measures: the current setting's name, or "switch" in the settle frames.
  std::string label() const;

 private:
  // The turn the current frame belongs to.
  GraphicsSetting current() const;

  int period_;
  int settle_;
  long frame_ = -1;
};

}  // namespace content
