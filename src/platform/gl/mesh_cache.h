#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/log.h"
#include "engine/render/mesh.h"

namespace platform {

// GPU copies of meshes, re-uploaded when Mesh::version() changes and dropped when the mesh is
// gone. Needs a current GL context.
class MeshCache {
 public:
  struct Entry {
    std::weak_ptr<engine::Mesh> mesh;
    uint64_t version = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei indexCount = 0;     // 0: nothing to draw (empty or bad mesh)
    glm::vec3 boundsMin{0.0f};  // of the vertices, in the mesh's own space (for culling)
    glm::vec3 boundsMax{0.0f};
  };

  explicit MeshCache(engine::Log& log) : log_(log) {}
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;
  ~MeshCache();

  // The up-to-date GPU copy; indexCount 0 when the mesh has nothing valid to draw.
  const Entry& get(const std::shared_ptr<engine::Mesh>& mesh);
  // Frees copies of meshes that no longer exist.
  void collect();
  size_t size() const { return entries_.size(); }
  long uploads() const { return uploads_; }

 private:
  void upload(const engine::Mesh& mesh, Entry& e);
  static void release(Entry& e);

  engine::Log& log_;
  std::map<const engine::Mesh*, Entry> entries_;
  std::set<std::string> reported_;
  long uploads_ = 0;
};

}  // namespace platform
