#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/image_blur.h"
#include "engine/render/render_targets.h"
#include "engine/render/render_world.h"
#include "platform/gl/mesh_cache.h"
#include "platform/gl/render_target_pool.h"
#include "platform/gl/shader_library.h"
#include "platform/gl/texture_cache.h"

namespace engine {
class Engine;
class TextureRegistry;
}  // namespace engine

namespace platform {

// Counters of the last rendered frame.
struct RenderStats {
  long frames = 0;
  int cameras = 0;
  int drawCalls = 0;
  int culled = 0;  // mesh renderers left out as wholly out of a camera's view
  int blits = 0;
  int particles = 0;
  long meshUploads = 0;   // since start
  int renderTargets = 0;  // off-screen targets held after the frame
  size_t renderTargetBytes = 0;
  // Drawn below full size: textures read one mip level, shaders their cheaper #coarse finish.
  bool coarse = false;
};

// Draws the engine's scenes with OpenGL 3.3 core: meshes with their materials' shaders and
// properties, billboard particles, and each camera's image effects through off-screen targets.
// Create, init and use it with its GL context current; destroy it before the context goes.
class GlRenderer : public engine::RenderTargets {
 public:
  explicit GlRenderer(engine::Log& log);
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer() override;

  // Compiles assetsDir/shaders/*.glsl and makes the fixed buffers. False only when GL itself is
  // unusable (a broken shader only falls back).
  bool init(const std::string& assetsDir);
  // Draws every camera of the active scene and the kept objects onto the default framebuffer of
  // screenSize pixels, in camera depth order. Leaves framebuffer 0 bound with a full viewport.
  void render(engine::Engine& engine, glm::ivec2 screenSize);

  // RenderTargets, for image effects during render().
  engine::RenderTexture screen() const override;
  engine::RenderTexture getTemporary(int width, int height, int depthBits = 0,
                                     engine::TargetRange range = engine::TargetRange::Hdr) override;
  void releaseTemporary(const engine::RenderTexture& target) override;
  void blit(const engine::RenderTexture& source, const engine::RenderTexture& destination,
            const engine::Material* material = nullptr) override;
  void renderWithShader(const engine::Camera& camera, const engine::RenderTexture& destination,
                        const std::string& shader) override;
  bool shaderSupported(const std::string& shader) const override;
  // On a software rasterizer: reads the source back and blurs it on this thread, which waits
  // for the GPU at each pass anyway (one read instead of two passes' round trips).
  bool blurInOneStep(const engine::RenderTexture& source, const engine::RenderTexture& destination,
                     float spread) override;

  // Whether blurInOneStep blurs on the CPU: on by itself on software rasterizers.
  void setCpuBlurs(bool on) { cpuBlurs_ = on; }
  bool cpuBlurs() const { return cpuBlurs_; }

  // Share of the screen's size the cameras that clear the screen draw at (0.1 .. 1); the
  // picture is enlarged onto the screen in the last pass.
  void setRenderScale(float scale) { renderScale_ = scale; }
  float renderScale() const { return renderScale_; }

  ShaderLibrary& shaders() { return shaders_; }
  const RenderStats& stats() const { return stats_; }

 private:
  struct DrawItem;
  void bindTarget(const engine::RenderTexture& target);
  // True when a renderer or particle system of this frame is on one of the camera's layers.
  bool seesAnything(const engine::Camera& camera) const;
  void drawCamera(const engine::Camera& camera, const engine::RenderTexture& target,
                  const std::string* replacement);
  void drawParticles(const engine::Camera& camera, const glm::mat4& view, const glm::mat4& proj);
  void setFrameUniforms(const GlProgram& p, const glm::mat4& view, const glm::mat4& proj,
                        const glm::vec3& cameraPos);
  void applyState(BlendMode blend, CullMode cull, bool zwrite, bool ztest);
  GLuint resolveTexture(const std::string& name);
  void warnOnce(const std::string& key, const std::string& line);
  // Logs (once) a GL error raised while drawing the frame, if there is one.
  void reportFrameGlError();

  engine::Log& log_;
  ShaderLibrary shaders_;
  MeshCache meshes_;
  TextureCache textures_;
  RenderTargetPool pool_;
  engine::ImageBlur cpuBlur_;
  std::vector<float> readBack_;
  std::vector<float> blurred_;
  bool cpuBlurs_ = false;
  float drawLight_ = 1.0f;  // the light share of the target drawCamera draws into
  RenderStats stats_;
  std::set<std::string> warned_;
  long targetsFreedSeen_ = 0;
  int returnMemoryIn_ = 0;  // frames until the freed targets' memory goes back (0: none)

  // This frame's inputs (valid during render()).
  engine::Engine* engine_ = nullptr;
  engine::TextureRegistry* registry_ = nullptr;
  engine::RenderWorld world_;
  glm::ivec2 screenSize_{1280, 720};
  float renderScale_ = 1.0f;

  GLuint quadVao_ = 0;
  GLuint quadVbo_ = 0;
  GLuint particleVao_ = 0;
  GLuint particleVbo_ = 0;
  GLuint particleEbo_ = 0;
  size_t particleQuadCapacity_ = 0;
  std::shared_ptr<engine::Material> defaultMaterial_;
  std::shared_ptr<engine::Material> defaultParticleMaterial_;
};

}  // namespace platform
