// What the player sees at speed: on the autopilot, every frame, nothing in the tube (an item or
// a decoration) that is drawn covers more than a tenth of the picture, and decorations stay in
// the level's colours and below the brightness of the tube's seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <vector>

#include "content/levels/level_files.h"
#include "content/levels/level_scene.h"
#include "content/scene_registry.h"
#include "content/tunnel/near_fade.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "support/headless_game.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"

namespace {

using Polygon = std::vector<glm::vec2>;

// Part of the polygon on the inner side of x * sign <= 1 (axis 0) or y * sign <= 1 (axis 1).
Polygon clipToEdge(const Polygon& in, int axis, float sign) {
  Polygon out;
  for (size_t i = 0; i < in.size(); ++i) {
    const glm::vec2 a = in[i];
    const glm::vec2 b = in[(i + 1) % in.size()];
    const float da = 1.0f - sign * a[axis];
    const float db = 1.0f - sign * b[axis];
    if (da >= 0.0f) out.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

float polygonArea(const Polygon& p) {
  float twice = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 a = p[i];
    const glm::vec2 b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) * 0.5f;
}

// Convex hull (monotone chain) of a handful of points.
Polygon convexHull(std::vector<glm::vec2> points) {
  std::sort(points.begin(), points.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  Polygon hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f) --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

// Outline in normalised device coordinates (-1..1) of the renderer's bounds through the camera:
// the box is cut at the near plane, projected, and clipped to the picture.
Polygon screenOutline(const engine::MeshRenderer& r, const engine::Camera& camera) {
  const glm::mat4 view = camera.viewMatrix() * r.transform().localToWorld();
  const glm::mat4 proj = camera.projectionMatrix();
  const glm::vec3 lo = r.mesh->boundsMin();
  const glm::vec3 hi = r.mesh->boundsMax();
  std::array<glm::vec3, 8> corners;
  for (int c = 0; c < 8; ++c) {
    const glm::vec4 local{(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z,
                          1.0f};
    corners[static_cast<size_t>(c)] = glm::vec3(view * local);
  }
  const float nearZ = camera.nearClipPlane;
  std::vector<glm::vec3> kept;
  for (const glm::vec3& p : corners) {
    if (p.z >= nearZ) kept.push_back(p);
  }
  // The box's twelve edges join corners that differ in one coordinate bit.
  for (int a = 0; a < 8; ++a) {
    for (int bit : {1, 2, 4}) {
      const int b = a | bit;
      if (b == a) continue;
      const glm::vec3 pa = corners[static_cast<size_t>(a)];
      const glm::vec3 pb = corners[static_cast<size_t>(b)];
      if ((pa.z < nearZ) != (pb.z < nearZ)) {
        kept.push_back(pa + (pb - pa) * ((nearZ - pa.z) / (pb.z - pa.z)));
      }
    }
  }
  if (kept.size() < 3) return {};
  std::vector<glm::vec2> points;
  for (const glm::vec3& p : kept) {
    const glm::vec4 clip = proj * glm::vec4(p, 1.0f);
    points.emplace_back(clip.x / clip.w, clip.y / clip.w);
  }
  Polygon shape = convexHull(points);
  for (int axis = 0; axis < 2 && !shape.empty(); ++axis) {
    shape = clipToEdge(shape, axis, 1.0f);
    if (!shape.empty()) shape = clipToEdge(shape, axis, -1.0f);
  }
  return shape.size() < 3 ? Polygon{} : shape;
}

// Share of the picture (0..1) that one renderer's bounds cover.
float coveredFraction(const engine::MeshRenderer& r, const engine::Camera& camera) {
  return polygonArea(screenOutline(r, camera)) / 4.0f;  // NDC spans 2 x 2
}

// Share of the picture that several renderers' bounds cover together (overlaps counted once),
// on a grid of picture cells.
float unionFraction(const std::vector<Polygon>& shapes) {
  constexpr int kW = 160;
  constexpr int kH = 90;
  std::vector<char> cells(kW * kH, 0);
  for (const Polygon& p : shapes) {
    glm::vec2 lo(1.0f), hi(-1.0f);
    for (glm::vec2 v : p) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
    const int x0 = std::max(0, static_cast<int>((lo.x + 1.0f) * 0.5f * kW));
    const int x1 = std::min(kW - 1, static_cast<int>((hi.x + 1.0f) * 0.5f * kW));
    const int y0 = std::max(0, static_cast<int>((lo.y + 1.0f) * 0.5f * kH));
    const int y1 = std::min(kH - 1, static_cast<int>((hi.y + 1.0f) * 0.5f * kH));
    // The outline's winding, so the inside test works for either.
    float twice = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
      twice += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    }
    const float sense = twice >= 0.0f ? 1.0f : -1.0f;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 c{(x + 0.5f) / kW * 2.0f - 1.0f, (y + 0.5f) / kH * 2.0f - 1.0f};
        bool inside = true;
        for (size_t i = 0; i < p.size() && inside; ++i) {
          const glm::vec2 a = p[i];
          const glm::vec2 b = p[(i + 1) % p.size()];
          inside = sense * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) >= 0.0f;
        }
        cells[static_cast<size_t>(y * kW + x)] |= inside ? 1 : 0;
      }
    }
  }
  return static_cast<float>(std::count(cells.begin(), cells.end(), 1)) / (kW * kH);
}

float luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }

// How bright a material can look: base colour plus everything it emits.
float brightness(const engine::Material& m) {
  const glm::vec3 base = glm::vec3(m.color("_Color", glm::vec4(1.0f)));
  const glm::vec3 emitted = glm::vec3(m.color("_EmissionColor", glm::vec4(0.0f))) +
                            glm::vec3(m.color("_MKGlowColor", glm::vec4(0.0f)));
  return luminance(base + emitted);
}

void visibleRenderers(const engine::Transform& node, std::vector<engine::MeshRenderer*>& out) {
  engine::GameObject& o = node.gameObject();
  if (!o.activeInHierarchy() || o.pendingDestroy()) return;
  if (auto* r = o.getComponent<engine::MeshRenderer>();
      r && r->mesh && r->visible && r->isActiveAndEnabled() && r->opacity > 0.0f) {
    out.push_back(r);
  }
  for (const engine::Transform* child : node.children()) visibleRenderers(*child, out);
}

struct Worst {
  float item = 0.0f;
  float decoration = 0.0f;
  int drawnDecorations = 0;  // decoration renderers checked for colour
  int fadingFrames = 0;      // frames on which something was partly faded
};

class LevelReadability : public testing::TestWithParam<int> {};

TEST_P(LevelReadability, NothingInTheTubeFillsThePictureAndDecorationsStayBelowTheSeams) {
  const int level = GetParam();
  testing_support::HeadlessGame h{static_cast<uint64_t>(level)};
  engine::HeadlessAudioBackend::install(h.engine());
  content::RunOptions options;
  options.autoplay = true;
  content::registerScenes(h.engine().scenes(), options);
  ASSERT_TRUE(h.engine().scenes().activateNow(content::levelSceneName(level)));
  std::string error;
  const auto config = content::loadLevelTunnelConfig(testing_support::assetsDir(),
                                                     content::levelSceneName(level), error);
  ASSERT_TRUE(config) << error;
  h.frames(1);
  auto* player = h.scene().findObjectOfType<Player>();
  engine::Camera* camera = engine::Camera::main(h.scene());
  ASSERT_NE(player, nullptr);
  ASSERT_NE(camera, nullptr);
  engine::Transform& chain = player->pipeSystem->transform();

  // The seams' look: the level's edge colour in the tube texture plus its glow.
  const engine::GameObject* firstPipe = chain.child(0) ? &chain.child(0)->gameObject() : nullptr;
  ASSERT_NE(firstPipe, nullptr);
  const auto* tube = firstPipe->getComponent<engine::MeshRenderer>()->sharedMaterial().get();
  ASSERT_NE(tube, nullptr);
  const float seams =
      luminance(config->palette.edge + glm::vec3(tube->color("_MKGlowTexColor", glm::vec4(0.0f))));
  const glm::vec3 decorHue = glm::normalize(config->palette.decor);

  Worst worst;
  const int frames = 60 * 75;  // past the moments the screenshots show (10, 40, 70 s)
  for (int frame = 0; frame < frames; ++frame) {
    h.frames(1);
    bool fading = false;
    for (const engine::Transform* pipe : chain.children()) {
      for (const engine::Transform* thing : pipe->children()) {
        const bool isItem = thing->gameObject().getComponent<PipeItem>() != nullptr;
        std::vector<engine::MeshRenderer*> drawn;
        visibleRenderers(*thing, drawn);
        float covered = 0.0f;
        std::vector<Polygon> outlines;
        for (engine::MeshRenderer* r : drawn) {
          outlines.push_back(screenOutline(*r, *camera));
          covered += polygonArea(outlines.back()) / 4.0f;
          fading = fading || r->opacity < 1.0f;
          if (!isItem) {
            const engine::Material& m = *r->sharedMaterial();
            ++worst.drawnDecorations;
            ASSERT_LE(brightness(m), seams + 1e-4f)
                << "Level" << level << " frame " << frame << ": " << thing->gameObject().name()
                << " (" << m.name << ") is brighter than the seams";
            const glm::vec3 c = glm::vec3(m.color("_Color"));
            ASSERT_GT(glm::dot(glm::normalize(c), decorHue), 0.999f)
                << "Level" << level << ": " << thing->gameObject().name()
                << " is not in the level's decoration colour";
          }
        }
        // The sum bounds the union; count the union only where the sum could be too much.
        covered = covered > 0.05f ? unionFraction(outlines) : covered;
        if (covered > 0.1f) {
          for (engine::MeshRenderer* r : drawn) {
            const auto b = content::worldBounds(*r);
            std::cout << r->gameObject().name() << " op " << r->opacity << " d "
                      << content::distanceToBounds(b, camera->transform().position()) << " size "
                      << content::fadeSize(b) << " area " << coveredFraction(*r, *camera) << "\n";
          }
        }
        float& kind = isItem ? worst.item : worst.decoration;
        kind = std::max(kind, covered);
        ASSERT_LE(covered, 0.1f) << "Level" << level << " frame " << frame
                                 << " (t=" << player->aso->time()
                                 << " s): " << thing->gameObject().name() << " covers " << covered
                                 << " of the picture";
      }
    }
    worst.fadingFrames += fading ? 1 : 0;
  }
  std::cout << "Level" << level << ": largest item " << worst.item << ", largest decoration "
            << worst.decoration << " of the picture\n";
  // The run went somewhere, showed decorations and faded things as they passed.
  EXPECT_GT(Player::distanceTraveled, 20.0f);
  EXPECT_GT(worst.drawnDecorations, 0);
  EXPECT_GT(worst.fadingFrames, frames / 10);
  EXPECT_GT(worst.item, 0.002f);  // items were seen up close enough to matter
  EXPECT_EQ(h.engine().failureCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReadability, testing::Range(1, content::kLevelCount + 1));

// The measure itself: a box straight ahead covers its known share, one reaching behind the
// camera the whole picture, and fading is smooth and complete.
TEST(LevelReadabilityMeasure, CoveredFractionOfKnownBoxes) {
  testing_support::HeadlessGame h;
  auto& camObject = h.scene().createObject("Cam");
  auto& camera = camObject.addComponent<engine::Camera>();
  camera.fieldOfView = 90.0f;
  camera.nearClipPlane = 0.1f;
  camera.setPixelSize({1000, 1000});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->setVertices({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
  auto& box = h.scene().createObject("Box");
  auto& r = box.addComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  // A unit box whose near face is 1 unit ahead: at 90 degrees the picture there is 2 x 2.
  box.transform().setLocalPosition({0.0f, 0.0f, 1.5f});
  EXPECT_NEAR(coveredFraction(r, camera), 0.25f, 1e-3f);
  // Reaching past the camera, it fills the picture; beside the camera it covers nothing.
  box.transform().setLocalPosition({0.0f, 0.0f, 0.2f});
  EXPECT_NEAR(coveredFraction(r, camera), 1.0f, 1e-3f);
  box.transform().setLocalPosition({30.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(coveredFraction(r, camera), 0.0f);
  box.transform().setLocalPosition({0.0f, 0.0f, -5.0f});
  EXPECT_FLOAT_EQ(coveredFraction(r, camera), 0.0f);
  box.transform().setLocalPosition({0.0f, 0.0f, 40.0f});
  EXPECT_LT(coveredFraction(r, camera), 0.001f);
  // Two overlapping outlines count once; side by side they add up.
  const Polygon left{{-0.5f, -0.5f}, {0.0f, -0.5f}, {0.0f, 0.5f}, {-0.5f, 0.5f}};
  const Polygon right{{0.0f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}};
  EXPECT_NEAR(unionFraction({left, left}), 0.125f, 0.01f);
  EXPECT_NEAR(unionFraction({left, right}), 0.25f, 0.01f);

  EXPECT_FLOAT_EQ(content::fadeOpacity(1.0f, 1.2f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(content::fadeOpacity(1.2f, 1.2f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(content::fadeOpacity(1.6f, 1.2f, 2.0f), 0.5f);
  EXPECT_FLOAT_EQ(content::fadeOpacity(2.5f, 1.2f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(content::fadeOpacity(NAN, 1.2f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(content::fadeOpacity(1.5f, 1.2f, 1.2f), 1.0f);
}

}  // namespace
