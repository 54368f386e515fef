#include "content/scene_kit/reactive_decor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "audio/music_react_optimized.h"
#include "audio/output_volume.h"
#include "content/scene_registry.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "support/headless_game.h"
#include "tunnel/player.h"

namespace {

using Out = MusicReactOptimized::OutputType;

// What the tube's music-reactive decorations did over a stretch of a real Level3 run with its
// built-in music: lamp switches, halo scale changes and halo colour changes, each counted on a
// decoration that had already drawn a frame (a new segment's lamps and halos take their first
// state in their first frame).
struct DecorChanges {
  int lampSwitches = 0;
  int haloScaleChanges = 0;
  int haloColourChanges = 0;
  float lowestSpeed = 1e9f;
  float highestSpeed = 0.0f;
};

DecorChanges runLevel3(bool reduceFlashing, int frames) {
  testing_support::HeadlessGame h{11};
  engine::HeadlessAudioBackend::install(h.engine());
  h.engine().prefs().setInt("ReduceFlashing", reduceFlashing ? 1 : 0);
  h.engine().prefs().setInt("Tutorial", 9);
  content::registerScenes(h.engine().scenes(), content::RunOptions());
  EXPECT_TRUE(h.engine().scenes().activateNow("Level3"));
  h.frames(2);
  DecorChanges changes;
  // Per decoration: its state and the frames it has been seen in.
  std::map<const MusicReactOptimized*, std::pair<bool, int>> lamps;
  std::map<const MusicReactOptimized*, std::pair<float, int>> halos;
  glm::vec4 colour{-1.0f};
  std::shared_ptr<engine::Material> haloMaterial;
  const Player* player = h.scene().findObjectOfType<Player>();
  for (int i = 0; i < frames; ++i) {
    h.frames(1);
    changes.lowestSpeed = std::min(changes.lowestSpeed, player->velocity);
    changes.highestSpeed = std::max(changes.highestSpeed, player->velocity);
    std::map<const MusicReactOptimized*, std::pair<bool, int>> lampsNow;
    std::map<const MusicReactOptimized*, std::pair<float, int>> halosNow;
    for (const auto& o : h.scene().objects()) {
      const auto* react = o->getComponent<MusicReactOptimized>();
      if (react == nullptr || o->pendingDestroy()) {
        continue;
      }
      if (react->outputType == Out::ThresholdActivate) {
        const auto before = lamps.find(react);
        const int seen = before != lamps.end() ? before->second.second : 0;
        changes.lampSwitches += seen >= 2 && before->second.first != react->activo;
        lampsNow[react] = {react->activo, seen + 1};
      } else if (react->outputType == Out::ObjectScale && !react->prfabs.empty()) {
        const float s = react->prfabs[0]->transform().localScale().x;
        const auto before = halos.find(react);
        const int seen = before != halos.end() ? before->second.second : 0;
        changes.haloScaleChanges += seen >= 2 && before->second.first != s;
        halosNow[react] = {s, seen + 1};
      } else if (react->outputType == Out::ColorMaterial) {
        haloMaterial = react->material;
      }
    }
    lamps = std::move(lampsNow);
    halos = std::move(halosNow);
    if (haloMaterial) {
      const glm::vec4 c = haloMaterial->color("_MKGlowColor");
      changes.haloColourChanges += colour != glm::vec4(-1.0f) && c != colour;
      colour = c;
    }
  }
  EXPECT_EQ(h.engine().failureCount(), 0);
  return changes;
}

// The tube's lamps switch, its halos breathe and change colour with the music; with reduced
// flashing none of their light changes over the same music, while the speed still follows it.
TEST(ReactiveDecor, ReducedFlashingHoldsTheTubesMusicLightInARealRun) {
  constexpr int kFrames = 60 * 30;
  const DecorChanges lively = runLevel3(false, kFrames);
  EXPECT_GT(lively.lampSwitches, 20);
  EXPECT_GT(lively.haloScaleChanges, 100);
  EXPECT_GT(lively.haloColourChanges, 100);
  const DecorChanges steady = runLevel3(true, kFrames);
  EXPECT_EQ(steady.lampSwitches, 0);
  EXPECT_EQ(steady.haloScaleChanges, 0);
  EXPECT_EQ(steady.haloColourChanges, 0);
  EXPECT_GT(steady.highestSpeed - steady.lowestSpeed, 2.0f) << "the music still drives the speed";
}

// The menu's decoration behind the controls: its beat lamps switch and its glows swell with the
// level, and with reduced flashing (switched on in the settings while the menu shows) they hold.
TEST(ReactiveDecor, ReducedFlashingHoldsTheMenusBeatLampsAndGlowsAtOnce) {
  testing_support::HeadlessGame h{5};
  engine::HeadlessAudioBackend::install(h.engine());
  content::registerScenes(h.engine().scenes(), content::RunOptions());
  ASSERT_TRUE(h.engine().scenes().activateNow("MainMenu"));
  h.frames(2);
  auto* follower = h.scene().findWithTag("AudioAnalizer")->getComponent<OutputVolume>();
  ASSERT_NE(follower, nullptr);
  follower->isEnabled = false;  // the level is set here
  engine::GameObject* lamp = h.scene().find("WheelDot9");
  engine::GameObject* glow = h.scene().find("SwellLeft");
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(glow, nullptr);
  const auto* lampImage = lamp->getComponent<engine::Image>();
  for (const bool reduce : {false, true}) {
    h.engine().prefs().setInt("ReduceFlashing", reduce ? 1 : 0);
    int lampSwitches = 0;
    int glowChanges = 0;
    bool lit = lampImage->enabled();
    float scale = glow->transform().localScale().x;
    for (float level : {0.0f, 0.4f, 0.02f, 0.5f, 0.0f, 0.3f, 0.01f}) {
      follower->newValue = level;
      h.frames(12);
      lampSwitches += lampImage->enabled() != lit;
      glowChanges += glow->transform().localScale().x != scale;
      lit = lampImage->enabled();
      scale = glow->transform().localScale().x;
    }
    if (reduce) {
      EXPECT_LE(lampSwitches, 1) << "at most the one change to the held state";
      EXPECT_LE(glowChanges, 1);
    } else {
      EXPECT_GE(lampSwitches, 4);
      EXPECT_GE(glowChanges, 4);
    }
  }
}

}  // namespace
