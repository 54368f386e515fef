#pragma once

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace content {

// A small scene for checking the renderer: a lit, glowing torus turning in front of a camera,
// rising sparks and a coloured background; with bloom and glow, or without any image effect.
inline constexpr const char* kRenderCheckScene = "RenderCheck";
inline constexpr const char* kRenderCheckPlainScene = "RenderCheckNoEffects";
// A camera clearing the screen and nothing else.
inline constexpr const char* kRenderCheckClearScene = "RenderCheckClear";
// The torus held still, without sparks, behind the player's graphics settings: the same
// picture every frame, so the settings' looks can be told apart.
inline constexpr const char* kRenderCheckSettingsScene = "RenderCheckSettings";

enum class RenderCheckLook { Effects, Plain, Settings };

void buildRenderCheckScene(engine::Scene& scene, RenderCheckLook look);
// Registers the four.
void registerRenderCheckScenes(engine::SceneManager& scenes);

}  // namespace content
