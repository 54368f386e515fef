#include "platform/gl/gl_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/bloom_effect.h"
#include "engine/render/glow_effect.h"
#include "engine/render/image_effect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "platform/app/window_app.h"
#include "platform/gl/gl_driver.h"
#include "platform/gl/lsan_scope.h"
#include "platform/gl/screenshot.h"
#include "platform/gl/texture_cache.h"
#include "support/headless_engine.h"

namespace {

constexpr int kSize = 64;

// Turns the image black and white through the game's filter shader.
struct GreyEffect : engine::ImageEffect {
  void render(const engine::RenderTexture& source, const engine::RenderTexture& destination,
              engine::RenderTargets& targets) override {
    engine::Material m("Hidden/BWDiffuse");
    m.setFloat("_bwBlend", 1.0f);
    targets.blit(source, destination, &m);
  }
};

// Reads the camera's picture as the full stack does, from a halved 8-bit picture: through the
// stack's last pass with no bloom and the contrast halved (light above 1 still shows), or as a
// plain copy (its light comes back whole).
struct HalvedPictureReader : engine::ImageEffect {
  bool grade = true;
  float lightSeen = 0.0f;
  engine::TargetRange pictureRange() const override { return engine::TargetRange::HalvedPicture; }
  void render(const engine::RenderTexture& source, const engine::RenderTexture& destination,
              engine::RenderTargets& targets) override {
    lightSeen = source.light;
    engine::Material m("post_bloom_combine");
    m.setFloat("_Intensity", 0.0f);
    m.setFloat("_Contrast", 0.5f);
    targets.blit(source, destination, grade ? &m : nullptr);
  }
};

// A hidden window with its GL 3.3 core context and renderer, and a camera at the origin looking
// along +z.
class GlRendererTest : public ::testing::Test {
  // First member, so it outlives the window: llvmpipe compiles shader variants at the first
  // draw and keeps them until the driver is unloaded, which the leak check sees as lost. So
  // what these tests allocate is not leak-checked; the window tests keep checking the loop.
  testing_support::DriverAllocationsScope driver_;

 protected:
  void SetUp() override {
    platform::WindowOptions o;
    o.width = kSize;
    o.height = kSize;
    o.hidden = true;
    o.assetsDir = testing_support::assetsDir();
    std::string error;
    if (!app_.open(o, &error)) {
      GTEST_SKIP() << "no GL 3.3 window here: " << error;
    }
    renderer = app_.renderer();
    auto& camObject = h.scene().createObject("camera");
    camera = &camObject.addComponent<engine::Camera>();
    camera->backgroundColor = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  }

  // A rectangle facing the camera at depth z, from x0 to x1 and y0 to y1 (world units).
  engine::MeshRenderer& quad(const std::string& shader, float x0, float x1, bool reversed = false) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "quad";
    mesh->setVertices({{x0, -10, 5}, {x1, -10, 5}, {x0, 10, 5}, {x1, 10, 5}});
    mesh->setTriangles(reversed ? std::vector<int>{0, 1, 2, 2, 1, 3}
                                : std::vector<int>{0, 2, 1, 1, 2, 3});
    mesh->setUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh->recalculateNormals();
    auto& r = h.scene().createObject("quad").addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.setSharedMaterial(std::make_shared<engine::Material>(shader));
    return r;
  }
  void draw() { renderer->render(h.engine(), {kSize, kSize}); }
  glm::vec4 pixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  static void expectColor(const glm::vec4& got, const glm::vec3& want) {
    EXPECT_NEAR(got.r, want.r, 0.02f);
    EXPECT_NEAR(got.g, want.g, 0.02f);
    EXPECT_NEAR(got.b, want.b, 0.02f);
  }

  testing_support::HeadlessEngine h;
  platform::GlRenderer* renderer = nullptr;
  engine::Camera* camera = nullptr;

 private:
  platform::WindowApp app_{h.engine().log()};
};

TEST_F(GlRendererTest, MaterialPropertiesReachTheirUniformsAndUnsetOnesKeepTheShaderDefault) {
  auto& red = quad("unlit", -10, 0);
  red.material().setColor("_Color", glm::vec4(1, 0, 0, 1));
  quad("unlit", 0, 10);  // no _Color: the shader's white, not the red of the draw before
  draw();
  expectColor(pixel(16, 32), {1, 0, 0});
  expectColor(pixel(48, 32), {1, 1, 1});
  red.material().setColor("_Color", glm::vec4(0, 1, 0, 1));
  red.material().setInt("_Unused", 3);  // properties the shader lacks are ignored
  draw();
  expectColor(pixel(16, 32), {0, 1, 0});
  EXPECT_FALSE(h.logContains("GL error"));
}

TEST_F(GlRendererTest, OnlyFrontFacesAreDrawnAndTheBackgroundIsTheCamerasColour) {
  quad("unlit", -10, 0, /*reversed=*/true);
  quad("unlit", 0, 10);
  draw();
  expectColor(pixel(16, 32), {0, 0, 1});
  expectColor(pixel(48, 32), {1, 1, 1});
}

TEST_F(GlRendererTest, AFadingObjectIsBlendedOverTheBackgroundAndAFadedOneIsNotDrawn) {
  auto& half = quad("unlit", -10, 0);
  half.opacity = 0.5f;
  auto& gone = quad("unlit", 0, 10);
  gone.opacity = 0.0f;
  draw();
  expectColor(pixel(16, 32), {0.5f, 0.5f, 1.0f});
  expectColor(pixel(48, 32), {0, 0, 1});
  half.opacity = 1.0f;
  draw();
  expectColor(pixel(16, 32), {1, 1, 1});
}

TEST_F(GlRendererTest, ObjectsOutOfViewAreLeftOutUntilTheyComeIntoIt) {
  auto& left = quad("unlit", -10, 0);
  auto& right = quad("unlit", 0, 10);
  right.transform().setPosition({0, 0, -20});  // behind the camera
  draw();
  EXPECT_EQ(renderer->stats().culled, 1);
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  expectColor(pixel(16, 32), {1, 1, 1});
  expectColor(pixel(48, 32), {0, 0, 1});

  right.transform().setPosition({0, 0, 0});
  draw();
  EXPECT_EQ(renderer->stats().culled, 0);
  expectColor(pixel(48, 32), {1, 1, 1});

  // A rebuilt mesh is judged by its new vertices: moved out of sight, then back into it.
  left.mesh->setVertices({{-10, -10, -5}, {0, -10, -5}, {-10, 10, -5}, {0, 10, -5}});
  draw();
  EXPECT_EQ(renderer->stats().culled, 1);
  expectColor(pixel(16, 32), {0, 0, 1});
  left.mesh->setVertices({{-10, -10, 5}, {0, -10, 5}, {-10, 10, 5}, {0, 10, 5}});
  draw();
  EXPECT_EQ(renderer->stats().culled, 0);
  expectColor(pixel(16, 32), {1, 1, 1});
}

TEST_F(GlRendererTest, AQuarterSizeSceneIsEnlargedIntoEvenSharpBlocks) {
  quad("unlit", -10, 0);  // white on the left half, the camera's blue on the right
  // A blend of the two colours at the edge: a filtered read.
  auto blended = [&] {
    int n = 0;
    for (int x = 0; x < kSize; ++x) {
      const glm::vec4 p = pixel(x, 32);
      n += p.r > 0.05f && p.r < 0.95f ? 1 : 0;
    }
    return n;
  };
  renderer->setRenderScale(0.375f);  // 24 x 24: filtered
  draw();
  EXPECT_GT(blended(), 0);
  renderer->setRenderScale(0.25f);  // 16 x 16, four times over: sharp
  draw();
  EXPECT_EQ(blended(), 0);
  expectColor(pixel(8, 32), {1, 1, 1});
  expectColor(pixel(56, 32), {0, 0, 1});
  // Back at 3/8 the enlarging is filtered again.
  renderer->setRenderScale(0.375f);
  draw();
  EXPECT_GT(blended(), 0);
  EXPECT_FALSE(h.logContains("GL error"));
}

TEST_F(GlRendererTest, BelowFullSizeFilteredTexturesReadOneMipLevel) {
  platform::TextureCache cache;
  auto texture = [](engine::FilterMode filter, bool mipmaps) {
    auto t = std::make_shared<engine::Texture>(8, 8);
    t->filter = filter;
    t->mipmaps = mipmaps;
    return t;
  };
  auto minFilter = [](GLuint id) {
    GLint f = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &f);
    return f;
  };
  const auto trilinear = texture(engine::FilterMode::Bilinear, true);
  const auto point = texture(engine::FilterMode::Point, true);
  const auto flat = texture(engine::FilterMode::Bilinear, false);
  const GLuint tri = cache.get(trilinear);
  EXPECT_EQ(minFilter(tri), GL_LINEAR_MIPMAP_LINEAR);
  cache.setCoarseMipmaps(true);
  EXPECT_EQ(minFilter(tri), GL_LINEAR_MIPMAP_NEAREST);
  // Uploaded while coarse; the others keep their own filter.
  const auto later = texture(engine::FilterMode::Bilinear, true);
  EXPECT_EQ(minFilter(cache.get(later)), GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(minFilter(cache.get(point)), GL_NEAREST_MIPMAP_NEAREST);
  EXPECT_EQ(minFilter(cache.get(flat)), GL_LINEAR);
  cache.setCoarseMipmaps(false);
  EXPECT_EQ(minFilter(tri), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(minFilter(cache.get(later)), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(minFilter(cache.get(point)), GL_NEAREST_MIPMAP_NEAREST);

  // The renderer goes coarse with its scale, and back at full size (a NaN scale is full size).
  quad("unlit", -10, 10);
  for (const auto& [scale, coarse] : std::vector<std::pair<float, bool>>{
           {1.0f, false}, {0.25f, true}, {0.5f, true}, {1.0f, false}, {std::nanf(""), false}}) {
    renderer->setRenderScale(scale);
    draw();
    EXPECT_EQ(renderer->stats().coarse, coarse) << scale;
  }
  EXPECT_FALSE(h.logContains("GL error"));
}

TEST_F(GlRendererTest, BelowFullSizeAShaderDrawsWithItsCoarseFinish) {
  const char* twoFinishes =
      "uniform mat4 u_model;\nuniform mat4 u_view;\nuniform mat4 u_proj;\n#coarse\n"
      "#vertex\nin vec3 a_position;\n"
      "void main() { gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0); }\n"
      "#fragment\nout vec4 fragColor;\nvoid main() {\n#ifdef COARSE\n"
      "  fragColor = vec4(1, 0, 0, 1);\n#else\n  fragColor = vec4(0, 1, 0, 1);\n#endif\n}\n";
  ASSERT_TRUE(renderer->shaders().add("two_finishes", twoFinishes));
  // A variant that does not build is logged; below full size the full finish draws instead.
  std::string broken = twoFinishes;
  broken.replace(broken.find("vec4(1, 0, 0, 1)"), 16, "nonsense");
  ASSERT_TRUE(renderer->shaders().add("broken_coarse", broken));
  EXPECT_TRUE(h.logContains("shader broken_coarse: its COARSE variant does not compile"));
  quad("two_finishes", -10, 0);
  quad("broken_coarse", 0, 10);
  const std::pair<float, glm::vec3> frames[] = {
      {1.0f, {0, 1, 0}}, {0.25f, {1, 0, 0}}, {0.5f, {1, 0, 0}}, {1.0f, {0, 1, 0}}};
  for (const auto& [scale, left] : frames) {
    renderer->setRenderScale(scale);
    draw();
    expectColor(pixel(16, 32), left);
    expectColor(pixel(48, 32), {0, 1, 0});
  }
  EXPECT_FALSE(h.logContains("GL error"));
}

TEST_F(GlRendererTest, ARebuiltMeshUpdatesItsGpuCopy) {
  auto& r = quad("unlit", -10, 10);
  draw();
  expectColor(pixel(32, 32), {1, 1, 1});
  const long uploads = renderer->stats().meshUploads;
  draw();
  EXPECT_EQ(renderer->stats().meshUploads, uploads);  // unchanged mesh: no upload
  r.mesh->setColors(std::vector<glm::vec4>(4, glm::vec4(1, 1, 0, 1)));
  draw();
  EXPECT_EQ(renderer->stats().meshUploads, uploads + 1);
  expectColor(pixel(32, 32), {1, 1, 0});
  // Moving the wall out of view by rebuilding its vertices shows the background.
  r.mesh->setVertices({{20, -10, 5}, {30, -10, 5}, {20, 10, 5}, {30, 10, 5}});
  draw();
  expectColor(pixel(32, 32), {0, 0, 1});
}

TEST_F(GlRendererTest, BadMeshesAndBrokenShadersAreLoggedAndStillDrawSomething) {
  EXPECT_FALSE(renderer->shaders().add("broken",
                                       "#vertex\nvoid main() { nonsense; }\n"
                                       "#fragment\nvoid main() {}\n"));
  EXPECT_TRUE(h.logContains("shader broken does not compile"));
  EXPECT_TRUE(h.logContains("vertex stage"));
  EXPECT_FALSE(renderer->shaderSupported("broken"));
  auto& r = quad("broken", -10, 10);
  r.material().setColor("_Color", glm::vec4(1, 0, 0, 1));
  auto& bad = quad("unlit", -10, 10);
  bad.mesh->setTriangles({0, 2, 99});
  draw();
  expectColor(pixel(32, 32), {1, 0, 0});  // the plain shader honours _Color
  EXPECT_TRUE(h.logContains("shader \"broken\" is not available"));
  EXPECT_TRUE(h.logContains("mesh \"quad\": a triangle uses a vertex index out of range"));
}

TEST_F(GlRendererTest, ImageEffectsRunThroughOffscreenTargets) {
  auto& r = quad("unlit", -10, 10);
  r.material().setColor("_Color", glm::vec4(1, 0, 0, 1));
  camera->gameObject().addComponent<GreyEffect>();
  draw();
  const glm::vec4 p = pixel(32, 32);
  EXPECT_NEAR(p.r, 0.299f, 0.02f);
  EXPECT_NEAR(p.g, p.r, 0.01f);
  EXPECT_NEAR(p.b, p.r, 0.01f);

  // The full chain of the game's effects leaves no GL error and no target out.
  auto& bright = quad("glow", -1, 1);
  bright.material().setColor("_MKGlowColor", glm::vec4(4, 4, 4, 1));
  camera->gameObject().addComponent<engine::GlowEffect>();
  camera->gameObject().addComponent<engine::BloomEffect>();
  draw();
  draw();
  EXPECT_GT(renderer->stats().blits, 5);
  EXPECT_FALSE(h.logContains("GL error"));
  EXPECT_FALSE(h.logContains("render targets past the frame"));
  EXPECT_FALSE(h.logContains("not available"));
}

TEST_F(GlRendererTest, AHalvedPictureKeepsLightAboveOneAndHandsItOnWhole) {
  auto& r = quad("unlit", -10, 0);
  r.material().setColor("_Color", glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
  r.material().setColor("_EmissionColor", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));  // red: 1.2
  auto& reader = camera->gameObject().addComponent<HalvedPictureReader>();
  draw();
  EXPECT_FLOAT_EQ(reader.lightSeen, 0.5f);
  // (c - 0.5) * 0.5 + 0.5 of what was drawn: 1.2 gives 0.85 (a picture clamped at 1, 0.75).
  expectColor(pixel(16, 32), {0.85f, 0.35f, 0.35f});
  expectColor(pixel(48, 32), {0.25f, 0.25f, 0.75f});  // the background (0, 0, 1) the same way
  reader.grade = false;
  draw();
  expectColor(pixel(16, 32), {1.0f, 0.2f, 0.2f});
  expectColor(pixel(48, 32), {0.0f, 0.0f, 1.0f});
  EXPECT_FALSE(h.logContains("GL error"));
}

TEST_F(GlRendererTest, TargetsOfAnOldSizeGoSoonAfterTheSizeChanges) {
  quad("glow", -1, 1).material().setColor("_MKGlowColor", glm::vec4(4, 4, 4, 1));
  camera->gameObject().addComponent<engine::GlowEffect>();
  camera->gameObject().addComponent<engine::BloomEffect>();
  // What the chain holds at each size, once it has settled there.
  auto settledAt = [&](float scale) {
    renderer->setRenderScale(scale);
    for (int i = 0; i < 12; ++i) {
      draw();
    }
    return std::pair(renderer->stats().renderTargets, renderer->stats().renderTargetBytes);
  };
  // Each change of size leaves only the new size's targets a few frames on: none of the old
  // ones are kept for later, however often the size changes.
  const auto full = settledAt(1.0f);
  ASSERT_GT(full.first, 0);
  for (const float scale : {0.5f, 0.75f, 0.25f, 1.0f, 0.5f, 0.25f, 0.75f, 1.0f}) {
    const auto held = settledAt(scale);
    EXPECT_GT(held.first, 0) << scale;
    EXPECT_LE(held.second, full.second) << scale;
    if (scale == 1.0f) {
      EXPECT_EQ(held, full);
    }
    if (scale == 0.25f) {
      EXPECT_LT(held.second, full.second / 4);
    }
  }
  // Switched off, the effects' targets go too.
  camera->gameObject().getComponent<engine::GlowEffect>()->setEnabled(false);
  camera->gameObject().getComponent<engine::BloomEffect>()->setEnabled(false);
  EXPECT_EQ(settledAt(1.0f).first, 0);
  EXPECT_FALSE(h.logContains("GL error"));
}

TEST_F(GlRendererTest, OnASoftwareRasterizerBlursRunOnTheCpuAsAnEvenGaussian) {
  const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  EXPECT_EQ(renderer->cpuBlurs(), platform::isSoftwareRenderer(name)) << name;
  // A bright bar in the middle; the bloom spreads its light to either side.
  auto& bar = quad("unlit", -0.3f, 0.3f);
  bar.material().setColor("_Color", glm::vec4(2, 2, 2, 1));
  auto& bloom = camera->gameObject().addComponent<engine::BloomEffect>();
  bloom.threshold = 0.6f;
  auto picture = [&](bool cpu) {
    renderer->setCpuBlurs(cpu);
    draw();
    std::vector<unsigned char> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  const std::vector<unsigned char> passes = picture(false);
  const std::vector<unsigned char> cpu = picture(true);
  // Along the middle row (red: the background has none), the light falls off evenly and alike
  // on both sides of the bar. (At this size the two nine-tap passes ripple; the CPU blur is the
  // true Gaussian.)
  auto red = [&](const std::vector<unsigned char>& px, int x) {
    return static_cast<int>(px[(static_cast<size_t>(32) * kSize + x) * 4]);
  };
  EXPECT_EQ(red(cpu, 32), 255);
  int cpuSum = 0;
  int passSum = 0;
  for (int d = 4; d <= 28; d += 4) {
    SCOPED_TRACE(d);
    EXPECT_GT(red(cpu, 32 - d), 15);
    EXPECT_NEAR(red(cpu, 32 - d), red(cpu, 32 + d - 1), 3);
    EXPECT_LE(red(cpu, 32 - d), red(cpu, 32 - d + 4));
    cpuSum += red(cpu, 32 - d) + red(cpu, 32 + d - 1);
    passSum += red(passes, 32 - d) + red(passes, 32 + d - 1);
  }
  EXPECT_NEAR(cpuSum, passSum, passSum * 0.35) << "about as much light either way";
  EXPECT_FALSE(h.logContains("GL error"));
  EXPECT_FALSE(h.logContains("render targets past the frame"));
}

TEST_F(GlRendererTest, ParticlesAreDrawnAsCameraFacingQuads) {
  h.scene().beginBuild();
  auto& ps = h.scene().createObject("fx").addComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.startSpeed = {0.0f, 0.0f};
  ps.startSize = {4.0f, 4.0f};
  ps.startColor = glm::vec4(1, 0, 0, 1);
  h.scene().endBuild();
  ps.transform().setPosition({0, 0, 5});
  ps.emit(1);
  draw();
  EXPECT_EQ(renderer->stats().particles, 1);
  const glm::vec4 centre = pixel(32, 32);
  EXPECT_GT(centre.r, 0.5f);  // red added onto the blue background
  EXPECT_GT(centre.b, 0.9f);
  expectColor(pixel(2, 2), {0, 0, 1});
}

TEST_F(GlRendererTest, TheScreenshotHoldsTheFramebuffer) {
  quad("unlit", -10, 10);
  draw();
  testing_support::TempDir dir;
  std::string error;
  EXPECT_TRUE(platform::saveFramebufferPng(dir.file("f.png"), kSize, kSize, &error)) << error;
  EXPECT_GT(std::filesystem::file_size(dir.file("f.png")), 50u);
}

}  // namespace
