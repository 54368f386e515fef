/*
 * Draws one frame of the engine's world with OpenGL: render() gathers cameras, lights, meshes and
 * particle systems, then runs each camera either straight to the screen or through
 * engine::renderCameraFrame, which gets this object as its source of off-screen targets.
 * drawCamera turns the visible renderers into sorted draw items, issues opaque then transparent
 * ones and ends with particles; blit and blurInOneStep move pictures between targets. init must
 * succeed first, as it makes the quad and particle buffers that later draws bind. The frame's
 * world, screen size, coarse flag and light share are members set early in the frame and read
 * further down, so the order of steps in render() and drawCamera matters.
 */
#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/io/path_join.h"
#include "engine/render/image_effect.h"
#include "engine/render/view_culling.h"
#include "engine/texture_registry.h"
#include "engine/transform.h"
#include "platform/gl/freed_memory.h"
#include "platform/gl/gl_driver.h"

namespace platform {
namespace {

// Sizes the stack arrays in setFrameUniforms; lights after the eighth in the gathered order are
// left out of the shading.
constexpr int kMaxLights = 8;

// One corner of a billboard, ten tightly packed floats. The four corners of a particle share the
// same centre and size and differ only in uv, so the vertex shader has to spread them apart. The
// attribute offsets in init come from this layout, so a new field needs a matching attribute
// there.
struct ParticleVertex {
  float position[3];
  float uv[2];
  float color[4];
  float size;
};

// Off would come out as GL_BACK here; applyState handles Off itself and calls this only for the
// other modes.
GLenum cullFace(CullMode c) { return c == CullMode::Front ? GL_FRONT : GL_BACK; }

}  // namespace

// One mesh drawn with one material, with its final state already settled. The pointers are
// borrowed from the caches, the world's materials or the default material, so an item must not
// outlive the drawCamera call that built it.
struct GlRenderer::DrawItem {
  const GlProgram* program;
  const engine::Material* material;
  const MeshCache::Entry* mesh;
  glm::mat4 model;
  float viewDepth;
  BlendMode blend;
  CullMode cull;
  bool zwrite;
  bool ztest;
  float opacity;
};

// The default materials stand in for empty material slots and for particle systems without a
// material, so the draw loops always have a material to read from.
GlRenderer::GlRenderer(engine::Log& log) : log_(log), shaders_(log), meshes_(log) {
  defaultMaterial_ = std::make_shared<engine::Material>("lit");
  defaultParticleMaterial_ = std::make_shared<engine::Material>("particle");
  defaultParticleMaterial_->setTexture("_MainTex", "particle_dot");
}

// Names are still zero when init never ran or returned early, and then no GL call is made here.
// Otherwise the context must still be current.
GlRenderer::~GlRenderer() {
  if (quadVao_ != 0) glDeleteVertexArrays(1, &quadVao_);
  if (quadVbo_ != 0) glDeleteBuffers(1, &quadVbo_);
  if (particleVao_ != 0) glDeleteVertexArrays(1, &particleVao_);
  if (particleVbo_ != 0) glDeleteBuffers(1, &particleVbo_);
  if (particleEbo_ != 0) glDeleteBuffers(1, &particleEbo_);
}

// Runs once, with the context current. A missing framebuffer feature stops it before any buffer is
// made.
bool GlRenderer::init(const std::string& assetsDir) {
  returnLargeBlocksWhenFreed();
  // Epoxy gives the version as major times ten plus minor, so 30 means 3.0. Either the extension
  // or the version is enough.
  if (!epoxy_has_gl_extension("GL_ARB_framebuffer_object") && epoxy_gl_version() < 30) {
    log_.error("OpenGL 3.0 framebuffers are missing; cannot draw");
    return false;
  }
  shaders_.loadFolder(engine::io::joinPath(assetsDir, "shaders"));
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, which counts as a hardware renderer and leaves CPU blurs off.
  cpuBlurs_ = rendererName != nullptr && isSoftwareRenderer(rendererName);

  // A full-screen quad: position in clip space, uv 0..1.
  const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
  // Four vertices in triangle strip order, four floats each: attribute 0 takes the first two,
  // attribute 2 the uv eight bytes in.
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  // The quad has no colour array, so attribute 3 falls back to this constant white. The value
  // belongs to the context and not to the vertex array, so it serves any draw whose vertex array
  // leaves attribute 3 off.
  glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleEbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
  // The index buffer binding is stored in the vertex array, so it must be made while particleVao_
  // is bound, and the vertex array is unbound only afterwards.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
  glBindVertexArray(0);
  // Any GL error still pending from the calls above makes init fail.
  return glGetError() == GL_NO_ERROR;
}

// insert reports whether the key is new, so a problem that comes back every frame is logged once
// in the renderer's life. The key decides what counts as the same problem: with a fixed key only
// the first text appears, with an id in the key there is one line per id.
void GlRenderer::warnOnce(const std::string& key, const std::string& line) {
  if (warned_.insert(key).second) {
    log_.warning(line);
  }
}

engine::RenderTexture GlRenderer::screen() const { return {0, screenSize_.x, screenSize_.y}; }

// Hdr passes false for both flags, HalvedPicture passes true for both, and other ranges pass true
// then false. On failure the invalid handle still goes back to the caller, and blit quietly skips
// it as a destination.
engine::RenderTexture GlRenderer::getTemporary(int width, int height, int depthBits,
                                               engine::TargetRange range) {
  const engine::RenderTexture t =
      pool_.acquire(width, height, depthBits, range != engine::TargetRange::Hdr,
                    range == engine::TargetRange::HalvedPicture);
  if (!t.valid()) {
    warnOnce("incomplete", "an off-screen render target of " + std::to_string(width) + "x" +
                               std::to_string(height) + " is incomplete on this driver (status " +
                               std::to_string(pool_.lastFailure()) + ")");
  }
  return t;
}

void GlRenderer::releaseTemporary(const engine::RenderTexture& target) {
  if (!pool_.release(target)) {
    warnOnce("release", "an image effect released a render target that was not out (id " +
                            std::to_string(target.id) + ")");
  }
}

bool GlRenderer::shaderSupported(const std::string& shader) const { return shaders_.works(shader); }

// Binds the target's framebuffer and sets the viewport to match. For an off-screen target the size
// comes from the pool's own record, not from the handle passed in. An id the pool does not know
// ends up on the screen, so drawing goes on with a valid framebuffer.
void GlRenderer::bindTarget(const engine::RenderTexture& target) {
  if (target.isScreen()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenSize_.x, screenSize_.y);
    return;
  }
  const RenderTargetPool::Target* t = pool_.find(target.id);
  if (t == nullptr) {
    warnOnce("target" + std::to_string(target.id), "drawing into an unknown render target (id " +
                                                       std::to_string(target.id) +
                                                       "); drawing to the screen instead");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenSize_.x, screenSize_.y);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  glViewport(0, 0, t->handle.width, t->handle.height);
}

// Turns a material's texture name into a GL texture and falls back to white, which leaves a
// multiplied colour unchanged. "#rt12" means the colour texture of pool target 12; other names are
// looked up in the engine's registry.
GLuint GlRenderer::resolveTexture(const std::string& name) {
  if (name.empty()) {
    return textures_.white();
  }
  if (name.rfind("#rt", 0) == 0) {
    // Skips the three characters of the prefix; the rest is the target's id.
    const int id = std::atoi(name.c_str() + 3);
    if (const RenderTargetPool::Target* t = pool_.find(id)) {
      return t->color;
    }
    warnOnce(name, "render target " + name + " is gone; sampling white");
    return textures_.white();
  }
  std::shared_ptr<engine::Texture> tex = registry_ != nullptr ? registry_->find(name) : nullptr;
  if (!tex) {
    warnOnce("tex:" + name, "texture \"" + name + "\" is not registered; sampling white");
    return textures_.white();
  }
  return textures_.get(tex);
}

// Sets blend, cull and depth state in full for each draw, so no draw depends on what the one
// before it left behind.
void GlRenderer::applyState(BlendMode blend, CullMode cull, bool zwrite, bool ztest) {
  if (blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    if (blend == BlendMode::Alpha) {
      // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
      // 0.5 = 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
  }
  if (cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(cullFace(cull));
  }
  glDepthMask(zwrite ? GL_TRUE : GL_FALSE);
  if (ztest) {
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes because a mesh with several materials is drawn once per material at
    // exactly the same depth; GL_LESS would reject the later ones.
    glDepthFunc(GL_LEQUAL);
  } else {
    // With the depth test disabled GL writes no depth either, whatever zwrite says.
    glDisable(GL_DEPTH_TEST);
  }
}

// Uploads what is the same for all draws of one program under one camera. glUniform writes to the
// program in use, so glUseProgram(p.id()) must come first. drawLight_ must already hold the
// current target's share.
void GlRenderer::setFrameUniforms(const GlProgram& p, const glm::mat4& view, const glm::mat4& proj,
                                  const glm::vec3& cameraPos) {
  const auto& b = p.builtins();
  glUniformMatrix4fv(b.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(b.proj, 1, GL_FALSE, glm::value_ptr(proj));
  glUniform3fv(b.cameraPos, 1, glm::value_ptr(cameraPos));
  glUniform1f(b.time, engine_ != nullptr ? engine_->time().time : 0.0f);
  glUniform1f(b.lightScale, drawLight_);

  glm::vec4 pos[kMaxLights];
  glm::vec3 col[kMaxLights];
  float range[kMaxLights];
  int n = 0;
  for (const engine::Light* l : world_.lights) {
    if (n == kMaxLights) {
      break;
    }
    if (l->type == engine::LightType::Directional) {
      // w tells the two kinds apart: 0 marks a direction, 1 a position in the world.
      pos[n] = glm::vec4(-l->direction(), 0.0f);  // towards the light
    } else {
      pos[n] = glm::vec4(l->transform().position(), 1.0f);
    }
    col[n] = l->color * l->intensity;
    // Keeps a zero or negative range from reaching the shader.
    range[n] = std::max(l->range, 1e-3f);
    ++n;
  }
  glUniform1i(b.lightCount, n);
  // Only the first n entries were filled; with no lights the arrays hold nothing to upload.
  if (n > 0) {
    glUniform4fv(b.lightPos, n, glm::value_ptr(pos[0]));
    glUniform3fv(b.lightColor, n, glm::value_ptr(col[0]));
    glUniform1fv(b.lightRange, n, range);
  }
  const engine::RenderSettings defaults;
  const engine::RenderSettings& s = world_.settings != nullptr ? *world_.settings : defaults;
  glUniform3fv(b.ambient, 1, glm::value_ptr(s.ambientLight));
  // 0 is no fog, 1 linear, 2 any other mode.
  const int fogMode = !s.fog ? 0 : s.fogMode == engine::FogMode::Linear ? 1 : 2;
  glUniform1i(b.fogMode, fogMode);
  glUniform3fv(b.fogColor, 1, glm::value_ptr(s.fogColor));
  glUniform3f(b.fogParams, s.fogDensity, s.fogStart, s.fogEnd);
}

// Draws the world as one camera sees it. With a replacement, every mesh uses that shader but keeps
// its own material's properties, the target starts as transparent black whatever the camera's
// clear flags say, and faded objects and particles are left out.
void GlRenderer::drawCamera(const engine::Camera& camera, const engine::RenderTexture& target,
                            const std::string* replacement) {
  bindTarget(target);
  const engine::RenderTexture bound = target.isScreen() ? screen() : target;
  // A halved picture keeps half of every colour drawn into it, the clear's too.
  drawLight_ = target.isScreen() || !std::isfinite(target.light) ? 1.0f : target.light;
  // glClear obeys the depth mask, so a mask left off by an earlier draw would keep the old depth
  // values.
  glDepthMask(GL_TRUE);
  if (replacement != nullptr) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == engine::CameraClearFlags::SolidColor) {
    const glm::vec4 c = camera.backgroundColor;
    glClearColor(c.r * drawLight_, c.g * drawLight_, c.b * drawLight_, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == engine::CameraClearFlags::Depth) {
    // Keeps the colours already in the target, so this camera draws over the earlier picture with
    // fresh depth. Flags other than these two clear nothing.
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const float aspect =
      bound.height > 0 ? static_cast<float>(bound.width) / static_cast<float>(bound.height) : 1.0f;
  const glm::mat4 view = camera.viewMatrix();
  const glm::mat4 proj = camera.projectionMatrix(aspect);
  const glm::mat4 viewProj = proj * view;
  const glm::vec3 cameraPos = camera.transform().position();

  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  for (engine::MeshRenderer* r : world_.renderers) {
    if (!engine::RenderWorld::layerVisible(camera, r->gameObject().layer())) {
      continue;
    }
    // A fading object leaves no glow behind it: its black in the glow buffer would hide glows.
    const float opacity = std::isnan(r->opacity) ? 1.0f : std::min(r->opacity, 1.0f);
    if (replacement != nullptr && opacity < 1.0f) {
      continue;
    }
    const MeshCache::Entry& mesh = meshes_.get(r->mesh);
    if (mesh.indexCount == 0) {
      continue;
    }
    const glm::mat4& model = r->transform().localToWorld();
    // Out of sight (the tube behind the camera, items round the bend): its vertices would be
    // shaded only to be clipped away.
    if (engine::boxOutsideView(viewProj * model, mesh.boundsMin, mesh.boundsMax)) {
      ++stats_.culled;
      continue;
    }
    // Column 3 of the model matrix is the object's origin. In this left-handed view z grows away
    // from the camera, so a larger depth is farther off.
    const float depth = (view * model[3]).z;
    // A renderer without materials still gets one pass, with the default material. Each further
    // material draws the whole mesh again.
    const size_t count = std::max<size_t>(r->sharedMaterials.size(), 1);
    for (size_t i = 0; i < count; ++i) {
      const engine::Material* m = i < r->sharedMaterials.size() && r->sharedMaterials[i]
                                      ? r->sharedMaterials[i].get()
                                      : defaultMaterial_.get();
      const GlProgram& program =
          shaders_.get(replacement != nullptr ? *replacement : m->shader(), stats_.coarse);
      const ShaderSource& src = program.source();
      DrawItem item{&program,  m,        &mesh,      model,     depth,
                    src.blend, src.cull, src.zwrite, src.ztest, opacity};
      // Replacement passes skip the overrides, so the replacement shader's own state holds for
      // every mesh.
      if (replacement == nullptr) {
        // Materials may override the shader's fixed state.
        if (m->ints().count("_Blend") != 0) {
          // Clamped so the cast stays in range: a stored 7 becomes 2.
          item.blend = static_cast<BlendMode>(std::clamp(m->getInt("_Blend"), 0, 2));
        }
        if (m->ints().count("_Cull") != 0) {
          item.cull = static_cast<CullMode>(std::clamp(m->getInt("_Cull"), 0, 2));
        }
        if (m->ints().count("_ZWrite") != 0) {
          item.zwrite = m->getInt("_ZWrite") != 0;
        }
        // Comes after the overrides so that fading wins over them, even over _ZWrite 1. The
        // changed blend also moves the item into the transparent list below.
        if (opacity < 1.0f) {
          item.blend = BlendMode::Alpha;
          item.zwrite = false;
        }
      }
      (item.blend == BlendMode::Opaque ? opaque : transparent).push_back(item);
    }
  }
  // Grouping by program saves program switches and the frame uniforms that go with each; the order
  // among programs means nothing. Within a program the nearest come first, so the depth test can
  // reject hidden pixels before they are shaded.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.program != b.program ? a.program < b.program : a.viewDepth < b.viewDepth;
  });
  // Farthest first, since blending needs what lies behind to be drawn already. Program changes are
  // accepted as the price.
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });

  // Starts empty on every call, so the first item always uploads this camera's matrices even if
  // its program is still in use from the previous camera.
  const GlProgram* current = nullptr;
  auto draw = [&](const DrawItem& item) {
    if (item.program != current) {
      current = item.program;
      glUseProgram(current->id());
      setFrameUniforms(*current, view, proj, cameraPos);
    }
    applyState(item.blend, item.cull, item.zwrite, item.ztest);
    const auto& b = current->builtins();
    glUniformMatrix4fv(b.model, 1, GL_FALSE, glm::value_ptr(item.model));
    // The inverse transpose keeps normals perpendicular under uneven scale: a mesh stretched by 2
    // along x has its normals' x multiplied by 0.5.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(b.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform1f(b.opacity, item.opacity);
    current->applyMaterial(item.material, [&](const GlProgram::Uniform& u, const std::string& tex) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      glBindTexture(GL_TEXTURE_2D, resolveTexture(tex));
    });
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  };
  // Opaque items fill the depth buffer first, so transparent ones behind them are hidden by the
  // depth test.
  for (const DrawItem& item : opaque) {
    draw(item);
  }
  for (const DrawItem& item : transparent) {
    draw(item);
  }
  if (replacement == nullptr) {
    drawParticles(camera, view, proj);
  }
  glBindVertexArray(0);
  // Items may have left depth writes off and blending on; later passes expect the defaults.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Builds camera-independent quads on the CPU and draws each system with one call. Systems are
// sorted farthest first by their origin, but particles inside a system keep their stored order,
// and all systems come after the transparent meshes. Expects drawCamera to have bound the target
// and set drawLight_.
void GlRenderer::drawParticles(const engine::Camera& camera, const glm::mat4& view,
                               const glm::mat4& proj) {
  std::vector<std::pair<float, engine::ParticleSystem*>> systems;
  for (engine::ParticleSystem* ps : world_.particleSystems) {
    if (engine::RenderWorld::layerVisible(camera, ps->gameObject().layer())) {
      systems.emplace_back((view * glm::vec4(ps->transform().position(), 1.0f)).z, ps);
    }
  }
  std::sort(systems.begin(), systems.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<ParticleVertex> verts;
  for (const auto& [depth, ps] : systems) {
    const engine::Material* m = ps->material ? ps->material.get() : defaultParticleMaterial_.get();
    const GlProgram& program = shaders_.get(m->shader(), stats_.coarse);
    const glm::mat4 toWorld = ps->simulationToWorld();
    // The length of the first column is the scale along x. A locally simulated system scaled by 2
    // doubles its particle sizes; in other spaces sizes are taken as they are.
    const float scale = ps->simulationSpace == engine::SimulationSpace::Local
                            ? glm::length(glm::vec3(toWorld[0]))
                            : 1.0f;
    verts.clear();
    verts.reserve(ps->particles().size() * 4);
    // Corner order matters: the index pattern below relies on corners 1 and 2 being the shared
    // diagonal.
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const engine::Particle& p : ps->particles()) {
      const glm::vec3 w = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
      const glm::vec4 c = ps->colorOf(p);
      const float size = ps->sizeOf(p) * scale;
      for (const auto& corner : kCorners) {
        verts.push_back({{w.x, w.y, w.z}, {corner[0], corner[1]}, {c.r, c.g, c.b, c.a}, size});
      }
    }
    const size_t quads = ps->particles().size();
    if (quads == 0) {
      continue;
    }
    // Must come before the index buffer is bound, since that binding is recorded in whichever
    // vertex array is current.
    glBindVertexArray(particleVao_);
    if (quads > particleQuadCapacity_) {
      // At least doubles, so slow growth does not rebuild the indices every frame: room for 100
      // quads becomes 200 when 101 are needed. The indices depend only on the quad number, so
      // systems that fit reuse them.
      particleQuadCapacity_ = std::max(quads, particleQuadCapacity_ * 2);
      std::vector<GLuint> idx;
      idx.reserve(particleQuadCapacity_ * 6);
      for (size_t q = 0; q < particleQuadCapacity_; ++q) {
        // Quad 1 starts at vertex 4 and gets the indices 4, 6, 5, 5, 6, 7.
        const auto b = static_cast<GLuint>(q * 4);
        // Clockwise as seen by the camera: front faces for our left-handed view.
        for (GLuint k : {b, b + 2, b + 1, b + 1, b + 2, b + 3}) {
          idx.push_back(k);
        }
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                   idx.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Gives the buffer a whole new store each time, so draws already queued from the previous
    // system keep their own data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glUseProgram(program.id());
    setFrameUniforms(program, view, proj, camera.transform().position());
    const auto& b = program.builtins();
    const glm::mat4 identity(1.0f);
    // The vertices are already in world space.
    glUniformMatrix4fv(b.model, 1, GL_FALSE, glm::value_ptr(identity));
    const ShaderSource& src = program.source();
    BlendMode blend = src.blend;
    if (m->ints().count("_Blend") != 0) {
      blend = static_cast<BlendMode>(std::clamp(m->getInt("_Blend"), 0, 2));
    }
    // Particles test against the meshes' depth but write none, so they do not cut holes into each
    // other.
    applyState(blend, CullMode::Off, false, src.ztest);
    program.applyMaterial(m, [&](const GlProgram::Uniform& u, const std::string& tex) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      glBindTexture(GL_TEXTURE_2D, resolveTexture(tex));
    });
    // Uses only the front of the index buffer: 50 particles make 200 vertices and 300 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.particles += static_cast<int>(quads);
  }
}

// Copies source into destination, through the material's shader if it has a working one. The
// source must be a pool target, except for a plain copy from the screen to an off-screen target,
// which uses a framebuffer blit. Cases that cannot be drawn are skipped, leaving the destination
// as it was.
void GlRenderer::blit(const engine::RenderTexture& source, const engine::RenderTexture& destination,
                      const engine::Material* material) {
  if (!destination.valid()) {
    return;  // a target that could not be made; its maker has said so
  }
  // Sampling a texture while drawing into it is undefined in GL.
  if (source.id == destination.id) {
    warnOnce("blit-same", "an image effect drew a target into itself; skipped");
    return;
  }
  if (source.isScreen() && material == nullptr && !destination.isScreen()) {
    // The picture on the screen, scaled into an off-screen target (a half size takes the mean
    // of each four pixels).
    const RenderTargetPool::Target* dst = pool_.find(destination.id);
    if (dst != nullptr) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst->fbo);
      glBlitFramebuffer(0, 0, screenSize_.x, screenSize_.y, 0, 0, destination.width,
                        destination.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      ++stats_.blits;
      return;
    }
  }
  const RenderTargetPool::Target* src = pool_.find(source.id);
  if (src == nullptr) {
    warnOnce("blit-src" + std::to_string(source.id),
             "an image effect read from a target that is not off-screen (id " +
                 std::to_string(source.id) + "); skipped");
    return;
  }
  const bool useMaterial = material != nullptr && shaders_.works(material->shader());
  if (material != nullptr && !useMaterial) {
    warnOnce("blit-shader:" + material->shader(),
             "image effect shader \"" + material->shader() + "\" is not available; copying");
  }
  // When the shader does not work, the plain copy keeps the picture moving down the effect chain,
  // only without that effect.
  const GlProgram& program = useMaterial ? shaders_.get(material->shader()) : shaders_.copy();
  bindTarget(destination);
  BlendMode blend = program.source().blend;
  if (useMaterial && material->ints().count("_Blend") != 0) {
    blend = static_cast<BlendMode>(std::clamp(material->getInt("_Blend"), 0, 2));
  }
  // A full-screen pass covers every pixel, so culling and depth play no part; blending still lets
  // it add to what the destination holds.
  applyState(blend, CullMode::Off, false, false);
  // Nearest-texel reads for this pass only (the pool's targets are bilinear);
  // set before the material binds its textures, which may use unit 0 for others.
  const bool pointSample = useMaterial && material->getInt(engine::kPointSampleProperty, 0) == 1;
  // Filters belong to the texture object, not to the draw, so a change here stays until it is
  // undone.
  auto setFilter = [&](GLint filter) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src->color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  };
  if (pointSample) {
    setFilter(GL_NEAREST);
  }
  glUseProgram(program.id());
  glUniform1f(program.builtins().time, engine_ != nullptr ? engine_->time().time : 0.0f);
  program.applyMaterial(
      useMaterial ? material : nullptr, [&](const GlProgram::Uniform& u, const std::string& tex) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        // _MainTex is always the source picture, whatever texture the material names for it.
        glBindTexture(GL_TEXTURE_2D, u.name == "_MainTex" ? src->color : resolveTexture(tex));
      });
  const auto w = static_cast<float>(source.width);
  const auto h = static_cast<float>(source.height);
  // For a 640 by 360 source this is 1/640, 1/360, 640, 360, so a shader can step by texels or read
  // the size.
  glUniform4f(program.builtins().texelSize, 1.0f / w, 1.0f / h, w, h);
  // The part of full brightness a target stores. The screen, and a share that is zero, negative or
  // NaN, count as 1, which also keeps the division below from dividing by zero.
  const auto share = [](const engine::RenderTexture& t) {
    return t.isScreen() || !(t.light > 0.0f) ? 1.0f : t.light;
  };
  // With a share of 0.5 the gain is 2, bringing a halved source back to full brightness;
  // targetLight then carries the destination's own share.
  glUniform1f(program.builtins().sourceGain, 1.0f / share(source));
  glUniform1f(program.builtins().targetLight, share(destination));
  glBindVertexArray(quadVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  if (pointSample) {
    // The pool hands this texture out again, and later readers expect bilinear reads.
    setFilter(GL_LINEAR);
  }
  ++stats_.blits;
}

// Blurs on the CPU and writes the result straight into the destination's texture. A false return
// means the destination is untouched and the caller has to blur another way.
bool GlRenderer::blurInOneStep(const engine::RenderTexture& source,
                               const engine::RenderTexture& destination, float spread) {
  // A quarter of a 4K window's texels at most: beyond that the copy is no longer small.
  constexpr long kMaxTexels = 960L * 540L;
  if (!cpuBlurs_) {
    return false;
  }
  const RenderTargetPool::Target* src = pool_.find(source.id);
  const RenderTargetPool::Target* dst = pool_.find(destination.id);
  // Both ends must be pool targets, and different ones. The limit is 518400 texels, so a 1280 by
  // 720 source (921600) is refused.
  if (src == nullptr || dst == nullptr || src == dst ||
      static_cast<long>(source.width) * source.height > kMaxTexels) {
    return false;
  }
  // An error from before the read is the frame's own: said as the frame's end would say it.
  reportFrameGlError();
  // Four floats a texel, about 8 MB at the limit. The vector is a member so its memory is reused
  // from blur to blur.
  readBack_.resize(static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4);
  // With a pack buffer bound, GL would take the pointer as an offset into that buffer.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, src->fbo);
  glReadPixels(0, 0, source.width, source.height, GL_RGBA, GL_FLOAT, readBack_.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Errors from before were reported just above, so one found here is put down to the read. CPU
  // blurs then stay off until setCpuBlurs turns them on again.
  if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
    cpuBlurs_ = false;
    warnOnce("cpu-blur", "reading an effect's picture back failed (GL error " +
                             std::to_string(err) + "); its blurs take two passes from now on");
    return false;
  }
  cpuBlur_.run(readBack_.data(), source.width, source.height, spread, destination.width,
               destination.height, blurred_);
  // Likewise for uploads: a bound unpack buffer would turn the data pointer into an offset.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, dst->color);
  // Overwrites the existing storage without binding the destination's framebuffer, so viewport and
  // blend state do not matter.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, destination.width, destination.height, GL_RGBA, GL_FLOAT,
                  blurred_.data());
  ++stats_.blits;
  return true;
}

void GlRenderer::renderWithShader(const engine::Camera& camera,
                                  const engine::RenderTexture& destination,
                                  const std::string& shader) {
  drawCamera(camera, destination, &shader);
}

// Looks at layers only, not at the view or at empty meshes, so true may still mean that nothing
// gets drawn.
bool GlRenderer::seesAnything(const engine::Camera& camera) const {
  for (const engine::MeshRenderer* r : world_.renderers) {
    if (engine::RenderWorld::layerVisible(camera, r->gameObject().layer())) {
      return true;
    }
  }
  for (const engine::ParticleSystem* ps : world_.particleSystems) {
    if (engine::RenderWorld::layerVisible(camera, ps->gameObject().layer())) {
      return true;
    }
  }
  return false;
}

// Draws one whole frame. The members set at the top serve every method called below, so they must
// be in place before the first camera.
void GlRenderer::render(engine::Engine& engine, glm::ivec2 screenSize) {
  engine_ = &engine;
  registry_ = &engine.textures();
  // At least one pixel each way, so a window of zero size gives no empty viewport or division by
  // zero.
  screenSize_ = glm::max(screenSize, glm::ivec2(1));
  world_ = engine::gatherRenderWorld(engine);
  // These counters start again each frame, while frames and meshUploads keep counting.
  stats_.cameras = static_cast<int>(world_.cameras.size());
  stats_.drawCalls = 0;
  stats_.culled = 0;
  stats_.blits = 0;
  stats_.particles = 0;
  glFrontFace(GL_CW);  // see engine::isFrontFacing
  // Below full size the frame is short of time and blocky anyway: one mip level a texture read,
  // and the shaders' cheaper finish.
  stats_.coarse = engine::belowFullSize(renderScale_);
  textures_.setCoarseMipmaps(stats_.coarse);

  // The clear happens every such frame, only the warning is said once; without it old pixels could
  // stay on the screen.
  if (world_.cameras.empty()) {
    warnOnce("no-camera", "no active camera in the scene; the screen stays black");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenSize_.x, screenSize_.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (engine::Camera* camera : world_.cameras) {
    // This shortcut draws at full screen size whatever the render scale. A camera with its own
    // target texture still takes the full path.
    if (!seesAnything(*camera) && camera->targetTexture.isScreen()) {
      // Only its clear colour (the menu behind its interface): image effects would spend whole
      // screens of passes on a flat colour.
      camera->setPixelSize(screenSize_);
      drawCamera(*camera, screen(), nullptr);
      continue;
    }
    // renderCameraFrame calls back into this object for targets and blits, and into the lambda for
    // the scene itself.
    engine::renderCameraFrame(
        *camera, *this,
        [&](const engine::RenderTexture& target) { drawCamera(*camera, target, nullptr); },
        renderScale_);
  }
  // The count is of targets still out at the end of the frame.
  if (const int out = pool_.endFrame(); out > 0) {
    warnOnce("leak", "image effects kept " + std::to_string(out) +
                         " render targets past the frame; taken back");
  }
  stats_.renderTargets = static_cast<int>(pool_.size());
  stats_.renderTargetBytes = pool_.bytes();
  // The driver frees a target's memory once the frames that drew with it are done: a couple of
  // frames on, what it freed goes back to the system.
  if (pool_.freed() != targetsFreedSeen_) {
    targetsFreedSeen_ = pool_.freed();
    returnMemoryIn_ = 2;
  } else if (returnMemoryIn_ > 0 && --returnMemoryIn_ == 0) {
    returnFreedMemory();
  }
  // The caches are swept every 120th frame, which spares the other frames the cost.
  if (++stats_.frames % 120 == 0) {
    meshes_.collect();
    textures_.collect();
  }
  stats_.meshUploads = meshes_.uploads();
  // Hand the frame's passes to the GPU now: the interface is laid out on the CPU next, and a
  // software rasterizer would otherwise start on them only at the swap (measured: the slowest
  // frames on two cores 0.5-2 ms faster, the others unchanged).
  glFlush();
  // Leaves a plain state for whatever draws next: the screen bound, no program, texture unit 0, no
  // culling and no depth test.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenSize_.x, screenSize_.y);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  reportFrameGlError();
  // The engine is only borrowed for the call; the uniform code takes a null engine as time 0.
  engine_ = nullptr;
}

// glGetError also clears the flag it returns, so blurInOneStep calls this to keep older errors
// from being blamed on its read. All codes share one key, so only the first is logged.
void GlRenderer::reportFrameGlError() {
  if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
    warnOnce("glerror", "GL error " + std::to_string(err) + " while drawing the frame");
  }
}

}  // namespace platform
