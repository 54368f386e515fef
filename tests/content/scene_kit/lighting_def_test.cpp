/*
 * Builds a light and the scene's ambience from plain definitions in a headless engine and reads
 * the values back from the resulting components. The light is looked up by name and placed under a
 * moved parent, while the ambience is built once with fog and once without.
 */
#include "content/scene_kit/lighting_def.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "support/headless_engine.h"

namespace {

TEST(LightingDef, PointLightSitsAtItsPlaceInTheParent) {
  testing_support::HeadlessEngine h;
  auto& holder = h.scene().createObject("Holder");
  holder.transform().setPosition({0.0f, 0.0f, 4.0f});
  engine::Light& light = content::buildLight(h.scene(),
                                             {.name = "Lamp",
                                              .type = engine::LightType::Point,
                                              .position = {1.0f, 0.0f, 0.0f},
                                              .color = {1.0f, 0.3f, 0.7f},
                                              .intensity = 2.0f,
                                              .range = 8.0f},
                                             &holder.transform());
  EXPECT_EQ(h.scene().find("Lamp"), &light.gameObject());
  // The position is local to the holder: (1, 0, 0) under (0, 0, 4) ends at (1, 0, 4) in the world.
  EXPECT_EQ(light.transform().position(), glm::vec3(1.0f, 0.0f, 4.0f));
  EXPECT_EQ(light.type, engine::LightType::Point);
  EXPECT_EQ(light.color, glm::vec3(1.0f, 0.3f, 0.7f));
  EXPECT_EQ(light.intensity, 2.0f);
  EXPECT_EQ(light.range, 8.0f);
}

TEST(LightingDef, AmbienceTurnsOnLinearFogOnlyWhenAsked) {
  for (const bool fog : {false, true}) {
    SCOPED_TRACE(fog ? "fog" : "clear");
    // A new engine for each case keeps the fog settings of one from reaching the other.
    testing_support::HeadlessEngine h;
    const engine::RenderSettings& settings =
        content::buildAmbience(h.scene(), {.ambient = {0.1f, 0.2f, 0.3f},
                                           .fog = fog,
                                           .fogColor = {0.0f, 0.1f, 0.0f},
                                           .fogStart = 3.0f,
                                           .fogEnd = 9.0f});
    EXPECT_EQ(settings.gameObject().name(), "RenderSettings");
    EXPECT_EQ(settings.ambientLight, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(settings.fog, fog);
    // The definition carries fog values in both cases, but the mode, colour and distances are held
    // to them only when fog is on.
    if (fog) {
      EXPECT_EQ(settings.fogMode, engine::FogMode::Linear);
      EXPECT_EQ(settings.fogColor, glm::vec3(0.0f, 0.1f, 0.0f));
      EXPECT_EQ(settings.fogStart, 3.0f);
      EXPECT_EQ(settings.fogEnd, 9.0f);
    }
  }
}

}  // namespace
