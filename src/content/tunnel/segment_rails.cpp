#include "content/tunnel/segment_rails.h"

#include "content/tunnel/mesh_shapes.h"
#include "engine/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "tunnel/pipe.h"

namespace content {

void SegmentRails::awake() {
  engine::Transform* parent = transform().parent();
  const Pipe* pipe = parent != nullptr ? parent->gameObject().getComponent<Pipe>() : nullptr;
  if (pipe == nullptr || pipe->CurveSegmentCount() < 1) {
    return;
  }
  const float arc = pipe->CurveAngle() / kDegreesPerRadian;
  for (const Rail& rail : rails) {
    auto& child = scene().createObject("Rail", &transform());
    auto& renderer = child.addComponent<engine::MeshRenderer>();
    renderer.mesh = shapes::railZ(pipe->CurveRadius() + rail.radialOffset, thickness, arc,
                                  rail.zOffset, pipe->CurveSegmentCount(), 4);
    renderer.setSharedMaterial(material);
  }
}

}  // namespace content
