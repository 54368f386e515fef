#pragma once

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>
#include <vector>

namespace engine {
class Log;
}

namespace platform {

// A run of one draw command's triangles (offsets in indices from the command's first index).
struct TriangleRun {
  unsigned firstIndex = 0;
  unsigned indexCount = 0;
  bool flat = false;  // every corner reads the atlas's white texel
};

// Splits triangles into runs that read only the white texel and runs that read the texture.
// A flat run covering less than minArea pixels joins the textured ones round it: switching the
// shader for it would cost more than it saves. Indices that point past the vertices count as
// textured (the backend draws them as they are).
std::vector<TriangleRun> flatRuns(const ImDrawVert* vertices, size_t vertexCount,
                                  const ImDrawIdx* indices, unsigned indexCount, ImVec2 whiteUv,
                                  float minArea);

// Shapes of one flat colour need no texture read: the white texel times the vertex colour is the
// vertex colour. A software rasterizer spends about 40 % of an interface fragment on that read,
// so after ImGui::Render the atlas's draw commands are split into flat and textured runs, and a
// callback before each flat run switches ImGui's backend to a shader without the read (ImGui's
// own reset callback switches it back). The picture is the same; a shader that does not build
// leaves ImGui's own shader drawing everything, as before.
class FlatColourPass {
 public:
  FlatColourPass() = default;
  FlatColourPass(const FlatColourPass&) = delete;
  FlatColourPass& operator=(const FlatColourPass&) = delete;

  void split(ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv, engine::Log& log);
  // Frees the shader; needs the GL context current.
  void release();

  bool enabled = true;
  static constexpr float kMinFlatArea = 1500.0f;

 private:
  static void useFlat(const ImDrawList* list, const ImDrawCmd* cmd);
  bool build(GLuint backendProgram);

  engine::Log* log_ = nullptr;
  GLuint program_ = 0;
  GLint projection_ = -1;
  bool failed_ = false;
};

}  // namespace platform
