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

void buildRenderCheckScene(engine::Scene& scene, bool effects);
// Registers both variants.
void registerRenderCheckScenes(engine::SceneManager& scenes);

}  // namespace content
