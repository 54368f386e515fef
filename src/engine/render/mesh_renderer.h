#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Draws a mesh with materials (one per sub-mesh; one is the common case).
class MeshRenderer final : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  // The materials as configured; shared with every renderer that got the same pointer.
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool visible = true;
  // How much of the object shows, 1 = opaque; below 1 it is blended over what is behind it and
  // at 0 (or below) it is not drawn. NaN draws it opaque.
  float opacity = 1.0f;

  void setSharedMaterial(std::shared_ptr<Material> m) { sharedMaterials = {std::move(m)}; }
  std::shared_ptr<Material> sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
  }
  // This renderer's own copy of the first material, made on first use (later changes of the
  // shared material no longer reach it).
  Material& material();
  // Own copies of every material.
  std::vector<std::shared_ptr<Material>>& materials();

 private:
  bool instanced_ = false;
};

}  // namespace engine
