#pragma once

namespace engine {
class Scene;
}  // namespace engine

namespace content {

// A scene that exercises the whole platform at once, for end-to-end checks and a look by eye:
// a lit, glowing torus with sparks and bloom, a panel with every widget kind wired to labels
// and to the 3D view (the "BloomToggle" writes "BloomStatus", the "ColorDropdown" writes
// "ColorStatus" and recolours the torus), a rich-text label with all markup and the game's
// symbols, and music (the chosen track, else a 440 Hz tone 2 s loud / 2 s quiet) with a live
// RMS readout that is also logged once a second ("PlatformCheck rms=0.354").
inline constexpr const char* kPlatformCheckScene = "PlatformCheck";

void buildPlatformCheckScene(engine::Scene& scene);

}  // namespace content
