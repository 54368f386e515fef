#pragma once

namespace engine {
class Scene;
}  // namespace engine

namespace content {

// The wall-walking sandbox: a room of glowing "MagneticSurface" panels on physics layer 9 (a
// floor, two walls, a ramp and a ceiling) plus one grey wall without the tag, a small suited
// character with PlayerController, BodyGravity and its walk cycle, a camera that follows it
// from behind onto every surface, a bilingual help label and two readouts ("SurfaceReadout",
// "PoseReadout"). Escape or a controller's B goes back to "MainMenu".
inline constexpr const char* kWallWalkScene = "WallWalk";

void buildWallWalkScene(engine::Scene& scene);

}  // namespace content
