/*
 * On first use, swaps the shared materials for copies in the same vector; null entries and an
 * empty list get default materials instead.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  if (!instanced_) {
    for (auto& m : sharedMaterials) {
      m = std::make_shared<Material>(m ? *m : Material());
    }
    if (sharedMaterials.empty()) {
      sharedMaterials.push_back(std::make_shared<Material>());
    }
    instanced_ = true;
  }
  return sharedMaterials;
}

Material& MeshRenderer::material() { return *materials().front(); }

}  // namespace engine
