/*
 * Lays dashed rails along the curve of the Pipe found on the parent object. awake() does all the
 * work once: one mesh per rail, then one child per dash with a renderer and its own CameraFade.
 * The parent, rails and material must therefore be in place before it runs.
 */
#include "content/tunnel/segment_rails.h"

#include <algorithm>

#include "content/tunnel/mesh_shapes.h"
#include "content/tunnel/near_fade.h"
#include "engine/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "tunnel/pipe.h"

namespace content {

void SegmentRails::awake() {
  engine::Transform* parent = transform().parent();
  const Pipe* pipe = parent != nullptr ? parent->gameObject().getComponent<Pipe>() : nullptr;
  // Also keeps the ring count, a divisor below, from being zero.
  if (pipe == nullptr || pipe->CurveSegmentCount() < 1) {
    return;
  }
  const int rings = pipe->CurveSegmentCount();
  const int dash = std::max(dashRings, 1);
  const float ringDegrees = pipe->CurveAngle() / static_cast<float>(rings);
  for (const Rail& rail : rails) {
    // One mesh per rail serves every dash: each dash turns it to its place along the arc.
    auto mesh = shapes::railZ(pipe->CurveRadius() + rail.radialOffset, thickness,
                              ringDegrees * static_cast<float>(dash) / kDegreesPerRadian,
                              rail.zOffset, dash, 4);
    // Only whole dashes are placed: 10 rings with dash 3 give dashes at rings 0 and 6, and ring 9
    // stays bare.
    for (int ring = 0; ring + dash <= rings; ring += 2 * dash) {
      auto& child = scene().createObject("Rail", &transform());
      // Negative because railZ() runs its arc from +y toward +x.
      child.transform().setLocalRotation(
          engine::angleAxis(-ringDegrees * static_cast<float>(ring), {0.0f, 0.0f, 1.0f}));
      auto& renderer = child.addComponent<engine::MeshRenderer>();
      renderer.mesh = mesh;
      renderer.setSharedMaterial(material);
      auto& fade = child.addComponent<CameraFade>();
      fade.nearDistance = nearDistance;
      fade.farDistance = farDistance;
    }
  }
}

}  // namespace content
