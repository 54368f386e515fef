/*
 * Builds a camera through content::buildCamera in a fresh headless scene, once without glow and
 * once with it, and reads the result back from the scene. The camera hangs under a holder that is
 * itself moved, so local and world positions differ. The returned rig is compared with what the
 * scene object really carries, so a stale or missing pointer in it shows up.
 */
#include "content/scene_kit/camera_def.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "support/headless_engine.h"

namespace {

TEST(CameraDef, BuildsTheTaggedMainCameraWithItsEffectsOnlyWhenAsked) {
  for (const bool glow : {false, true}) {
    SCOPED_TRACE(glow ? "with glow" : "plain");
    testing_support::HeadlessEngine h;
    auto& holder = h.scene().createObject("Holder");
    holder.transform().setPosition({0.0f, 5.0f, 0.0f});
    const content::CameraRig rig = content::buildCamera(h.scene(),
                                                        {.position = {1.0f, 2.0f, 3.0f},
                                                         .fieldOfView = 42.0f,
                                                         .nearClip = 0.05f,
                                                         .farClip = 80.0f,
                                                         .background = {0.1f, 0.2f, 0.3f, 1.0f},
                                                         .glow = glow,
                                                         .effects = {.glowIntensity = 1.3f,
                                                                     .bloomIntensity = 3.0f,
                                                                     .bloomThreshold = 0.9f,
                                                                     .bloomDiffusion = 6.0f}},
                                                        &holder.transform());
    // Fatal, because the next line dereferences the pointer; a failure ends the whole test,
    // including a glow case still to come.
    ASSERT_NE(rig.camera, nullptr);
    engine::GameObject& object = rig.camera->gameObject();
    EXPECT_EQ(object.name(), "Main Camera");
    EXPECT_EQ(h.scene().findWithTag("MainCamera"), &object);
    EXPECT_EQ(object.transform().parent(), &holder.transform());
    // The given position is local to the parent: (1, 2, 3) under a holder at (0, 5, 0) gives (1,
    // 7, 3) in the world.
    EXPECT_EQ(object.transform().position(), glm::vec3(1.0f, 7.0f, 3.0f));
    EXPECT_EQ(rig.camera->fieldOfView, 42.0f);
    EXPECT_EQ(rig.camera->nearClipPlane, 0.05f);
    EXPECT_EQ(rig.camera->farClipPlane, 80.0f);
    EXPECT_EQ(rig.camera->backgroundColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // In the plain case both sides must be null, which shows that the object has no such
    // component, not merely that the rig leaves it out.
    EXPECT_EQ(object.getComponent<engine::GlowEffect>(), rig.glow);
    EXPECT_EQ(object.getComponent<engine::BloomEffect>(), rig.bloom);
    EXPECT_EQ(rig.glow != nullptr, glow);
    EXPECT_EQ(rig.bloom != nullptr, glow);
    if (glow) {
      EXPECT_EQ(rig.glow->glowIntensity, 1.3f);
      EXPECT_EQ(rig.bloom->intensity, 3.0f);
      EXPECT_EQ(rig.bloom->threshold, 0.9f);
      EXPECT_EQ(rig.bloom->diffusion, 6.0f);
    }
  }
}

}  // namespace
