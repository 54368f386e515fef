/*
 * Plays the preview scene for 1200 frames and checks that the distance covered along the curved
 * segments equals speed times time, so the joints cause no jump or pause.
 */
#include "content/tunnel/tunnel_preview.h"

#include <gtest/gtest.h>

#include "content/scene_registry.h"
#include "engine/render/camera.h"
#include "support/headless_game.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

namespace {

TEST(TunnelPreview, TheTunnelFlowsPastAtAnEvenSpeed) {
  testing_support::HeadlessGame h(5);
  content::registerScenes(h.engine().scenes());
  ASSERT_TRUE(h.engine().scenes().activateNow(content::kTunnelPreviewScene));
  auto* motion = h.scene().findObjectOfType<content::TunnelPreviewMotion>();
  ASSERT_NE(motion, nullptr);
  ASSERT_NE(engine::Camera::main(h.scene()), nullptr);
  h.frames(1);
  PipeSystem& chain = *motion->pipeSystem;
  const float dt = 1.0f / 60.0f;
  double travelled = 0.0;  // length of the segments left behind
  for (int frame = 0; frame < 1200; ++frame) {
    Pipe* before = chain.pipes[1];
    // Arc length is the angle in radians times the radius: 90 degrees at radius 10 is about 15.7.
    // It is taken before the frame, because a segment that has been passed may be reshaped for its
    // next use.
    const double length = before->CurveAngle() / 57.295776 * before->CurveRadius();
    h.frames(1, dt);
    // At most one segment is counted per frame, so a frame's travel has to stay shorter than a
    // segment.
    if (chain.pipes[1] != before) {
      travelled += length;
    }
    EXPECT_GE(motion->worldRotation, 0.0f);
    EXPECT_LT(motion->worldRotation, 360.0f);
  }
  const Pipe& current = *chain.pipes[1];
  const double along = motion->systemRotation / 57.295776 * current.CurveRadius();
  // 1201 frames of movement at the preview's speed, no jump or stall at the joints.
  EXPECT_NEAR(travelled + along, motion->velocity * dt * 1201.0, 0.02);
  EXPECT_GT(motion->segmentsPassed, 3);
  EXPECT_EQ(h.engine().failureCount(), 0);
}

}  // namespace
