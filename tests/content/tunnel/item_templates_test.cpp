/*
 * Runs each tunnel item through the same path: a template is fetched from the item library by
 * name, instantiated in a headless scene, then judged by its components, mesh vertices, colours
 * and tags. Two table-driven tests share one list of items and the helper that finds an item's
 * colliding part. Other tests cover tube segments, the rails laid along them and the panel
 * textures with their glow masks. Where an item, a vehicle or rails meet a segment, the segment is
 * generated first, because its curve is what they are placed on or measured against.
 */
#include "content/tunnel/item_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "content/levels/level_files.h"
#include "content/tunnel/near_fade.h"
#include "content/tunnel/tube_texture.h"
#include "content/tunnel/tunnel_config.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "support/headless_game.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"

namespace {

using testing_support::HeadlessGame;

// Both the radius given to the library and the wall distance used in the geometry checks, so the
// two cannot drift apart.
constexpr float kRadius = 2.0f;

// One expected item: the name used for lookup and in failure messages, and the tag its colliding
// part must carry.
struct ItemCase {
  const char* name;
  const char* tag;  // nullptr: a decoration or effect, nothing collides
};

// Tags are compared letter for letter, so unusual capitals here are part of what is expected.
const ItemCase kItems[] = {{"Cube", "Obstacle"},   {"GoldCube", "Obstacle"}, {"Spike", "ObsBad"},
                           {"Fire", "ObsBadFIre"}, {"Ray", "ObsBadRay"},     {"Crazy", "ObsCrazy"},
                           {"Burst", nullptr}};

// The part of an item that carries the collision tag.
engine::GameObject* taggedPart(engine::GameObject& root) {
  // The part is found by its collider, not by its tag, so callers still have to compare the tag.
  // The loop returns on its first pass and so yields the first collider in the hierarchy.
  for (auto* c : root.getComponentsInChildren<engine::Collider>()) {
    return &c->gameObject();
  }
  // Without a collider the result is null, which is what the table's untagged entry expects.
  return nullptr;
}

// All named templates go into one scene, so the failure count read at the end covers every one of
// them.
TEST(TunnelItemTemplates, EveryNamedTemplateBuilds) {
  HeadlessGame h;
  content::ItemLibrary library(kRadius, content::TunnelPalette{});
  for (const std::string& name : content::itemTemplateNames()) {
    auto t = library.get(name);
    // Stops here on an empty result, since the next lines dereference it.
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->name, name);
    h.scene().instantiate(*t);
  }
  // An unknown name gives an empty result and must not count as an engine failure either.
  EXPECT_FALSE(library.get("NoSuchItem"));
  EXPECT_EQ(h.engine().failureCount(), 0);
}

TEST(TunnelItemTemplates, ItemsHaveATaggedTriggerJustInsideTheWall) {
  HeadlessGame h;
  content::ItemLibrary library(kRadius, content::TunnelPalette{});
  for (const ItemCase& c : kItems) {
    auto& root = h.scene().instantiate(*library.get(c.name));
    auto* item = root.getComponent<PipeItem>();
    ASSERT_NE(item, nullptr) << c.name;
    ASSERT_NE(item->rotater, nullptr) << c.name;
    // Identity matters here: an instance whose rotater still pointed into the template, or at
    // another copy, would fail.
    EXPECT_EQ(item->rotater, &root.transform().child(0)->gameObject()) << c.name;
    engine::GameObject* part = taggedPart(root);
    if (c.tag == nullptr) {
      EXPECT_EQ(part, nullptr) << c.name;
      auto* renderer = root.getComponentInChildren<engine::MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      EXPECT_TRUE(renderer->sharedMaterial()->hasColor("_EmissionColor")) << c.name;
      // The burst sprays sparks once, with an emission colour on their material.
      auto* sparks = root.getComponentInChildren<engine::ParticleSystem>();
      ASSERT_NE(sparks, nullptr) << c.name;
      EXPECT_FALSE(sparks->loop);
      ASSERT_NE(sparks->material, nullptr);
      EXPECT_TRUE(sparks->material->hasColor("_EmissionColor"));
      // There is no collider on this item, so the checks below, which dereference the part, cannot
      // apply.
      continue;
    }
    ASSERT_NE(part, nullptr) << c.name;
    EXPECT_EQ(part->tag(), c.tag);
    auto* collider = part->getComponent<engine::Collider>();
    EXPECT_TRUE(collider->isTrigger) << c.name;
    auto* renderer = part->getComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << c.name;
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_TRUE(renderer->sharedMaterial()->hasColor("_Color")) << c.name;
    // Every vertex of the colliding part is inside the tube, and the part touches the wall's
    // neighbourhood (within 1.2 units of it).
    const glm::mat4& toRotater =
        glm::inverse(item->rotater->transform().localToWorld()) * part->transform().localToWorld();
    // Both start beyond any plausible measurement, so the first vertex replaces them. The smallest
    // clearance catches a single vertex outside the wall, and the largest distance shows how close
    // the part gets to it.
    float nearest = 1e9f;
    float farthest = 0.0f;
    for (const glm::vec3& v : renderer->mesh->vertices()) {
      const glm::vec3 p = glm::vec3(toRotater * glm::vec4(v, 1.0f));
      // The rotater's local x axis is taken as the tube's axis, so only y and z count. A vertex at
      // y 1.5, z 0.5 is about 1.58 from the axis, which leaves 0.42 to a wall of radius 2.
      const float fromAxis = std::sqrt(p.y * p.y + p.z * p.z);
      nearest = std::min(nearest, kRadius - fromAxis);
      farthest = std::max(farthest, fromAxis);
    }
    EXPECT_GT(nearest, 0.0f) << c.name << " pokes through the wall";
    // With a radius of 2 at least one vertex must lie more than 0.8 from the axis.
    EXPECT_GT(farthest, kRadius - 1.2f) << c.name << " floats away from the wall";
  }
}

// Hue in degrees and saturation of a colour.
std::pair<float, float> hueSaturation(const glm::vec3& c) {
  const float hi = std::max({c.r, c.g, c.b});
  const float lo = std::min({c.r, c.g, c.b});
  const float d = hi - lo;
  // Greys have no hue, and for them the divisions below would be by zero.
  if (d <= 0.0f) {
    return {0.0f, 0.0f};
  }
  float h = 0.0f;
  if (hi == c.r) {
    // Green minus blue is negative for reds that lean to blue; adding 6 before the remainder keeps
    // the result in 0 to 6. For (1, 0, 0.5) it is -0.5 + 6 = 5.5, which becomes 330 degrees, while
    // pure red wraps to 0.
    h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
  } else if (hi == c.g) {
    h = (c.b - c.r) / d + 2.0f;
  } else {
    h = (c.r - c.g) / d + 4.0f;
  }
  // The hue was counted in sixths of the circle, hence the factor of 60.
  return {h * 60.0f, d / hi};
}

// Two colours read apart at a glance: hues 20 degrees apart, or one grey and one vivid.
bool tellApart(const glm::vec3& a, const glm::vec3& b) {
  const auto [ha, sa] = hueSaturation(a);
  const auto [hb, sb] = hueSaturation(b);
  // Below a quarter saturation the hue says little, so saturations are compared instead: 0.1
  // against 0.7 passes, 0.2 against 0.6 does not. Two greys never pass, however different their
  // brightness.
  if (sa < 0.25f || sb < 0.25f) {
    return std::abs(sa - sb) > 0.5f;
  }
  const float d = std::abs(ha - hb);
  // Hue is a circle, so the shorter way round counts: 350 and 15 differ by 335 one way but 25 the
  // other, and pass.
  return std::min(d, 360.0f - d) >= 20.0f;
}

// Repeats the comparison for the default palette and for those of five level files, so a
// recoloured level cannot make two kinds of item look alike.
TEST(TunnelItemTemplates, CubesObstaclesAndRaysTellApart) {
  std::vector<std::pair<std::string, content::TunnelPalette>> palettes = {
      {"default", content::TunnelPalette{}}};
  for (int level = 1; level <= 5; ++level) {
    std::string error;
    auto config = content::loadLevelTunnelConfig(testing_support::assetsDir(),
                                                 "Level" + std::to_string(level), error);
    ASSERT_TRUE(config) << error;
    palettes.emplace_back("Level" + std::to_string(level), config->palette);
  }
  const char* names[] = {"Cube", "GoldCube", "Spike", "Ray", "Fire", "Crazy"};
  for (const auto& [paletteName, palette] : palettes) {
    HeadlessGame h;
    content::ItemLibrary library(kRadius, palette);
    std::map<std::string, glm::vec3> size;
    std::map<std::string, glm::vec3> colour;
    for (const char* name : names) {
      auto& root = h.scene().instantiate(*library.get(name));
      auto* part = taggedPart(root);
      ASSERT_NE(part, nullptr);
      auto* renderer = part->getComponent<engine::MeshRenderer>();
      // These are the mesh's own bounds, without the part's transform. At radius 2 the ray's
      // height has to exceed 3.6, against a tube diameter of 4.
      size[name] = renderer->mesh->boundsMax() - renderer->mesh->boundsMin();
      colour[name] = glm::vec3(renderer->sharedMaterial()->color("_Color"));
    }
    // A ray spans the tube; cubes are the smallest things; obstacles are larger than cubes.
    EXPECT_GT(size["Ray"].y, 3.0f * kRadius * 0.6f);
    EXPECT_LT(size["Ray"].x, 0.2f);
    EXPECT_LT(glm::length(size["Cube"]), glm::length(size["Spike"]));
    EXPECT_LT(glm::length(size["Cube"]), glm::length(size["Fire"]));
    for (const char* a : names) {
      for (const char* b : names) {
        // The two cubes may resemble each other, so that pair is exempt from the colour check.
        const bool bothCubes = std::string(a).find("Cube") != std::string::npos &&
                               std::string(b).find("Cube") != std::string::npos;
        // Both pointers come from the same array, so comparing addresses is enough to skip an
        // entry paired with itself. Each remaining pair is met twice, once in either order.
        if (a != b && !bothCubes) {
          EXPECT_TRUE(tellApart(colour[a], colour[b])) << paletteName << ": " << a << " vs " << b;
        }
      }
    }
  }
}

// What the vehicle touches is the tagged part; the item goes whole (base, core, halo and all)
// and its segment stays. A ray is never taken.
TEST(TunnelItemTemplates, ATouchedItemVanishesWholeFromItsSegment) {
  for (const ItemCase& c : kItems) {
    if (c.tag == nullptr) continue;
    SCOPED_TRACE(c.name);
    // A fresh game for each item keeps the object counts and the lookup by name free of earlier
    // items.
    HeadlessGame h;
    content::ItemLibrary library(kRadius, content::TunnelPalette{});
    content::SegmentShape shape;
    shape.pipeRadius = kRadius;
    Pipe& segment = *h.scene().instantiate(library.segment(shape)).getComponent<Pipe>();
    segment.Generate();
    Avatar& avatar = h.scene().createObject("vehicle").addComponent<Avatar>();
    h.frames(1);
    // Counted once the segment and the vehicle exist, so the later difference is what the item
    // alone adds.
    const size_t before = h.scene().objectCount();
    engine::GameObject& root = h.scene().instantiate(*library.get(c.name));
    root.getComponent<PipeItem>()->Position(segment, 10.0f, 36.0f);
    const size_t parts = h.scene().objectCount() - before;
    ASSERT_GT(parts, 2u);  // the item, its rotater and at least one part
    engine::GameObject* tagged = taggedPart(root);
    ASSERT_NE(tagged, nullptr);
    // The callback is invoked directly, so the test needs no physics step to bring the two
    // together.
    avatar.onTriggerEnter(*tagged->getComponent<engine::Collider>());
    // A frame passes before counting, so removal need not be immediate, only done by the end of
    // that frame.
    h.frames(1);
    const bool taken = std::string(c.tag) != "ObsBadRay";
    // If 2 objects existed and the item added 4, a taken item leaves 2 and a ray leaves 6. Any
    // leftover child, or a lost segment, changes the count.
    EXPECT_EQ(h.scene().objectCount(), taken ? before : before + parts);
    EXPECT_EQ(h.scene().find(c.name) == nullptr, taken);
    EXPECT_NE(h.scene().find("Pipe"), nullptr);
    EXPECT_EQ(h.engine().failureCount(), 0);
  }
}

TEST(TunnelItemTemplates, CopiesShareTheirTemplatesMaterial) {
  HeadlessGame h;
  content::ItemLibrary library(kRadius, content::TunnelPalette{});
  auto cube = *library.get("Cube");
  auto& a = h.scene().instantiate(cube);
  auto& b = h.scene().instantiate(cube);
  // Compares pointers: both copies must use the very same material object, not merely equal ones.
  EXPECT_EQ(taggedPart(a)->getComponent<engine::MeshRenderer>()->sharedMaterial(),
            taggedPart(b)->getComponent<engine::MeshRenderer>()->sharedMaterial());
}

TEST(TunnelItemTemplates, SegmentTemplateCarriesTheShapeAndTheTubeMaterial) {
  HeadlessGame h;
  content::SegmentShape shape;
  shape.pipeRadius = 3.0f;
  shape.minCurveSegmentCount = 5;
  content::ItemLibrary library(shape.pipeRadius, content::TunnelPalette{});
  auto& o = h.scene().instantiate(library.segment(shape));
  auto* pipe = o.getComponent<Pipe>();
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->pipeRadius, 3.0f);
  EXPECT_EQ(pipe->minCurveSegmentCount, 5);
  auto* renderer = o.getComponent<engine::MeshRenderer>();
  // The segment has to use the library's own tube material object, so the texture check below
  // speaks for the segment as well.
  EXPECT_EQ(renderer->sharedMaterial(), library.tubeMaterial());
  EXPECT_EQ(renderer->mesh->name, "Pipe");
  EXPECT_EQ(library.tubeMaterial()->texture("_MainTex"), library.tubeTextureName());
}

TEST(TunnelItemTemplates, CentredRailsFollowTheirSegment) {
  HeadlessGame h;
  content::SegmentShape shape;
  content::ItemLibrary library(shape.pipeRadius, content::TunnelPalette{});
  auto& segment = h.scene().instantiate(library.segment(shape));
  auto* pipe = segment.getComponent<Pipe>();
  // Generated before the rails are made, since they are checked against this curve's ring count,
  // radius and angle.
  pipe->Generate();
  auto& rails = h.scene().instantiate(*library.get("SideRails"), &segment.transform());
  auto renderers = rails.getComponentsInChildren<engine::MeshRenderer>();
  // Two dashed rails: a dash on every other ring, each fading on its own near the camera.
  const int dashes = (pipe->CurveSegmentCount() + 1) / 2;
  // The rounding up counts a last odd ring: 9 rings give 5 dashes per rail and 10 renderers, 8
  // rings give 4 and 8.
  ASSERT_EQ(renderers.size(), static_cast<size_t>(2 * dashes));
  float lastAngle = -1.0f;
  for (auto* r : renderers) {
    EXPECT_NE(r->gameObject().getComponent<content::CameraFade>(), nullptr);
    const glm::vec3 start = r->transform().localRotation() * r->mesh->vertices().front();
    // With x first, the angle runs from the y axis towards x: a point on y is at 0 and one on x at
    // 90 degrees. The value is in radians until the final comparison.
    lastAngle = std::max(lastAngle, std::atan2(start.x, start.y));
    for (const glm::vec3& local : r->mesh->vertices()) {
      const glm::vec3 v = r->transform().localRotation() * local;
      // Within the tube: distance from the centre circle below the tube's radius.
      const float fromCircle =
          glm::length(glm::vec2(std::sqrt(v.x * v.x + v.y * v.y) - pipe->CurveRadius(), v.z));
      EXPECT_LT(fromCircle, shape.pipeRadius);
    }
  }
  // The dashes run along the whole arc: the last starts within two rings of its end.
  const float ring = pipe->CurveAngle() / static_cast<float>(pipe->CurveSegmentCount());
  // For an arc of 40 degrees in 8 rings a ring is 5 degrees, so the last dash must start beyond
  // 27.5. Dashes on rings 0, 2, 4 and 6 would put it at 30.
  EXPECT_GT(glm::degrees(lastAngle), pipe->CurveAngle() - 2.5f * ring);
}

TEST(TunnelTexture, BrightEdgesAroundADarkPanel) {
  const glm::vec3 panel(0.05f, 0.05f, 0.1f);
  const glm::vec3 edge(0.0f, 1.0f, 1.0f);
  const int n = 64;
  auto px = content::tubePanelPixels(n, panel, edge);
  ASSERT_EQ(px.size(), static_cast<size_t>(n * n * 4));
  // Reads one pixel from the row-major bytes, four to a pixel, scaled to 0 to 1. At size 64, pixel
  // (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
  auto at = [&](int x, int y) {
    const size_t i = static_cast<size_t>((y * n + x) * 4);
    return glm::vec4(px[i], px[i + 1], px[i + 2], px[i + 3]) / 255.0f;
  };
  for (int k = 0; k < n; ++k) {
    // Every border pixel is the edge colour: neighbouring quads join in one glowing seam.
    for (glm::vec4 p : {at(k, 0), at(k, n - 1), at(0, k), at(n - 1, k)}) {
      // The tolerance allows for rounding to bytes: 0.02 is about five steps of 255 in one
      // channel.
      EXPECT_NEAR(glm::length(glm::vec3(p) - edge), 0.0f, 0.02f);
      EXPECT_EQ(p.a, 1.0f);
    }
  }
  const glm::vec4 middle = at(n / 2, n / 2);
  EXPECT_LT(glm::length(glm::vec3(middle) - panel), 0.1f);
}

}  // namespace

namespace {

// Each pattern is its own picture: lines that glow (the glow mask finds them), dark panels
// between them, and a name that reads back.
TEST(TunnelTexture, EveryPatternHasItsOwnLinesAndName) {
  using content::TubePattern;
  const TubePattern all[] = {TubePattern::Panels, TubePattern::Grid, TubePattern::Diamonds,
                             TubePattern::Stripes, TubePattern::Dots};
  const int n = 64;
  std::vector<std::vector<uint8_t>> masks;
  for (TubePattern p : all) {
    SCOPED_TRACE(content::tubePatternName(p));
    // Name and pattern must convert both ways, since level files store the name.
    EXPECT_EQ(content::tubePatternFromName(content::tubePatternName(p)), p);
    const auto glow = content::tubeGlowPixels(n, p);
    const auto [lo, hi] = std::minmax_element(glow.begin(), glow.end());
    // The mask must use nearly its full byte range: strong glow on the lines and next to none
    // between them.
    EXPECT_GT(*hi, 230);
    EXPECT_LT(*lo, 10);
    // The mask and the colour picture must hold the same number of bytes for the same size.
    EXPECT_EQ(content::tubePanelPixels(n, {0, 0, 0}, {1, 1, 1}, p).size(), glow.size());
    masks.push_back(glow);
  }
  for (size_t a = 0; a < masks.size(); ++a) {
    for (size_t b = a + 1; b < masks.size(); ++b) {
      long diff = 0;
      // Bytes widen to int before the subtraction, so a negative difference does not wrap.
      for (size_t i = 0; i < masks[a].size(); ++i) diff += std::abs(masks[a][i] - masks[b][i]);
      // The mean difference per byte must exceed 2 of 255. For 64 by 64 pixels of four bytes, that
      // is a sum above 32768.
      EXPECT_GT(static_cast<double>(diff) / static_cast<double>(masks[a].size()), 2.0)
          << content::tubePatternName(all[a]) << " vs " << content::tubePatternName(all[b]);
    }
  }
  // The enumerator's spelling is not accepted as a name.
  EXPECT_FALSE(content::tubePatternFromName("Grid"));
  EXPECT_FALSE(content::tubePatternFromName(""));
}

}  // namespace
