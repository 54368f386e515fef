/*
 * Keeps one GPU copy of each engine mesh, keyed by the mesh's address, and refreshes it when the
 * mesh changes. A lookup compares the stored weak reference and version with the mesh passed in,
 * and on a mismatch rebuilds the interleaved vertices and the checked index list in the same GL
 * objects. Entries don't keep their meshes alive, so a sweep frees the copies of dead ones. Every
 * path that creates, fills or deletes buffers needs the GL context current.
 */
#include "platform/gl/mesh_cache.h"

#include <cstddef>
#include <vector>

namespace platform {
namespace {

// Twelve tightly packed floats, 48 bytes, with the fields at byte offsets 0, 12, 24 and 32.
// Shaders read them at attribute locations 0 to 3 in this order.
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};

}  // namespace

MeshCache::~MeshCache() {
  for (auto& [ptr, e] : entries_) {
    release(e);
  }
}

// Zeroing the names makes a second call harmless and lets get() see the entry as not uploaded.
void MeshCache::release(Entry& e) {
  if (e.vao != 0) glDeleteVertexArrays(1, &e.vao);
  if (e.vbo != 0) glDeleteBuffers(1, &e.vbo);
  if (e.ebo != 0) glDeleteBuffers(1, &e.ebo);
  e.vao = e.vbo = e.ebo = 0;
  e.indexCount = 0;
}

// The mesh must not be null. The returned reference ends when collect() erases the entry.
const MeshCache::Entry& MeshCache::get(const std::shared_ptr<engine::Mesh>& mesh) {
  Entry& e = entries_[mesh.get()];
  // A new mesh at the address of a dead one must not reuse its copy.
  const bool sameMesh = !e.mesh.expired() && e.mesh.lock() == mesh;
  if (!sameMesh || e.version != mesh->version() || e.vao == 0) {
    e.mesh = mesh;
    e.version = mesh->version();
    upload(*mesh, e);
  }
  return e;
}

void MeshCache::upload(const engine::Mesh& mesh, Entry& e) {
  ++uploads_;
  const auto& positions = mesh.vertices();
  const auto& tris = mesh.triangles();
  const size_t n = positions.size();
  if (tris.size() % 3 != 0) {
    if (reported_.insert(mesh.name).second) {
      log_.error("mesh \"" + mesh.name + "\": triangle list length " + std::to_string(tris.size()) +
                 " is not a multiple of 3; the rest is ignored");
    }
  }
  std::vector<GLuint> indices;
  indices.reserve(tris.size());
  // Testing t + 2 avoids unsigned wraparound on an empty list and drops an incomplete tail: with 7
  // indices, t takes 0 and 3, and the last index is skipped.
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k) {
      ok = ok && tris[t + k] >= 0 && static_cast<size_t>(tris[t + k]) < n;
    }
    // One bad index drops the whole triangle: with 4 vertices, 0,1,4 goes and 0,1,3 stays. Both
    // errors share reported_, so a mesh name is logged once at most.
    if (!ok) {
      if (reported_.insert(mesh.name).second) {
        log_.error("mesh \"" + mesh.name + "\": a triangle uses a vertex index out of range; " +
                   "such triangles are not drawn");
      }
      continue;
    }
    for (size_t k = 0; k < 3; ++k) {
      indices.push_back(static_cast<GLuint>(tris[t + k]));
    }
  }
  e.boundsMin = mesh.boundsMin();
  e.boundsMax = mesh.boundsMax();
  std::vector<Vertex> verts(n);
  // An attribute array counts only if it has one value per vertex; otherwise every vertex gets the
  // default: normal up, uv zero, color white.
  const bool hasNormals = mesh.normals().size() == n;
  const bool hasUv = mesh.uv().size() == n;
  const bool hasColors = mesh.colors().size() == n;
  for (size_t i = 0; i < n; ++i) {
    Vertex& v = verts[i];
    const glm::vec3 nrm = hasNormals ? mesh.normals()[i] : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec2 uv = hasUv ? mesh.uv()[i] : glm::vec2(0.0f);
    const glm::vec4 col = hasColors ? mesh.colors()[i] : glm::vec4(1.0f);
    v = {{positions[i].x, positions[i].y, positions[i].z},
         {nrm.x, nrm.y, nrm.z},
         {uv.x, uv.y},
         {col.r, col.g, col.b, col.a}};
  }
  if (e.vao == 0) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ebo);
  }
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)),
               verts.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound first and unbound before the
  // element buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  e.indexCount = static_cast<GLsizei>(indices.size());
}

// Erasing invalidates the iterator, so the loop continues from the one erase() returns.
void MeshCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
