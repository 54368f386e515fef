#pragma once

#include "content/tunnel/tunnel_config.h"

class Generator;

namespace engine {
class AudioSource;
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// The tube's music-reactive decorations, in the level's palette and never brighter than its
// seams: a halo hugging the wall that breathes and changes colour with the level, a ring of
// lamps around it that light up one by one as the music gets louder, and an arch that spins
// about the tube's axis. They are added to the generator's decoration pool (visuals1), so they
// ride the segments, keep to the wall, away from the vehicle's and the camera's path. One
// object drives the shared halo colour. Call inside the level's scene build.
void addTubeReactiveDecor(engine::Scene& scene, Generator& generator, const TunnelPalette& palette,
                          float pipeRadius);

// The menu's music-reactive decoration behind its controls (uiRoot: the menu canvas's root):
// two soft glows that swell, a slowly turning ring of dots and beat lamps. When the scene has no
// follower tagged "AudioAnalizer" yet, one is added that measures music (the menu's loop, before
// the player's volume, so the decoration moves at any volume) or, without it, the whole mix.
void addMenuReactiveDecor(engine::Scene& scene, engine::GameObject& uiRoot,
                          engine::AudioSource* music = nullptr);

// The beat detector and the development beat counter (BeatDetection) of a scene: counts go to
// the log, the spectrum to the development view (F3).
void addBeatCounter(engine::Scene& scene);

}  // namespace content
