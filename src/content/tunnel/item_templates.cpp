#include "content/tunnel/item_templates.h"

#include <cstdio>

#include "content/scene_kit/particle_look.h"
#include "content/tunnel/item_motion.h"
#include "content/tunnel/mesh_shapes.h"
#include "content/tunnel/near_fade.h"
#include "content/tunnel/segment_rails.h"
#include "content/tunnel/tube_texture.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/texture_registry.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/tunnel_names.h"

namespace content {
namespace {

constexpr const char* kItemShader = "lit";
constexpr const char* kTubeShader = "lit";
constexpr int kTubeTextureSize = 128;  // pixels; every quad carries the whole texture
// How strongly the tube's seams glow, as a share of the level's edge colour.
constexpr float kSeamGlow = 0.8f;
// Decorations glow this much of their own colour, and stay at most this share of the seams'
// brightness: the seams and the items are what the eye must follow at speed.
constexpr float kDecorGlow = 0.35f;
constexpr float kDecorShareOfSeams = 0.7f;

// Where things fade out in front of the camera (see CameraFade): items once the vehicle has
// passed them, decorations (which reach across the tube) a little earlier.
struct FadeRange {
  float nearDistance;
  float farDistance;
  float perSize;
};
constexpr FadeRange kItemFade{1.45f, 1.95f, 2.4f};
constexpr FadeRange kDecorFade{3.0f, 4.2f, 0.0f};

void addFade(engine::GameObject& o, const FadeRange& range) {
  auto& fade = o.addComponent<CameraFade>();
  fade.nearDistance = range.nearDistance;
  fade.farDistance = range.farDistance;
  fade.perSize = range.perSize;
}

float luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }

std::shared_ptr<engine::Material> glowMaterial(const std::string& name, const glm::vec3& colour,
                                               float glow) {
  auto m = std::make_shared<engine::Material>(kItemShader);
  m->name = name;
  m->setColor("_Color", glm::vec4(colour, 1.0f));
  m->setColor("_EmissionColor", glm::vec4(colour * glow, 1.0f));
  return m;
}

std::string hexColour(const glm::vec3& c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<int>(c.r * 255.0f + 0.5f),
                static_cast<int>(c.g * 255.0f + 0.5f), static_cast<int>(c.b * 255.0f + 0.5f));
  return text;
}

// One visible (and possibly colliding) part of an item, placed in the rotater's frame, where
// +x is the tube's axis and +y points from the axis to the item's lane on the wall.
struct Part {
  std::string name;
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Material> material;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  const char* tag = nullptr;  // set: this part collides (trigger) and carries the tag
  glm::vec3 boxSize{0.0f};    // trigger box, local units
  float spin = 0.0f;          // degrees per second about the part's local y
  glm::vec3 boxCentre{0.0f};  // centre of the trigger box, local units
};

// An item: a PipeItem with its rotater and the parts on it. growTo > 0: the parts start small
// and grow to that scale in half a second (the spawn effect).
engine::Template item(const std::string& name, std::vector<Part> parts, float growTo) {
  return engine::Template{
      name, [name, parts = std::move(parts), growTo](engine::Scene& s) -> engine::GameObject& {
        auto& root = s.createObject(name);
        auto& rotater = s.createObject("rotater", &root.transform());
        for (const Part& p : parts) {
          auto& o = s.createObject(p.name, &rotater.transform());
          o.transform().setLocalPosition(p.position);
          o.transform().setLocalRotation(p.rotation);
          auto& renderer = o.addComponent<engine::MeshRenderer>();
          renderer.mesh = p.mesh;
          renderer.setSharedMaterial(p.material);
          addFade(o, kItemFade);
          if (p.tag != nullptr) {
            o.setTag(p.tag);
            auto& box = o.addComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.size = p.boxSize;
            box.center = p.boxCentre;
          }
          if (p.spin != 0.0f || growTo > 0.0f) {
            auto& motion = o.addComponent<ItemMotion>();
            motion.degreesPerSecond = p.spin;
            if (growTo > 0.0f) {
              o.transform().setLocalScale(glm::vec3(0.3f));
              motion.growPerSecond = (growTo - 0.3f) / 0.5f;
              motion.maxScale = growTo;
            }
          }
        }
        // Last, so the rotater is the first child when the hook looks for it.
        root.addComponent<PipeItem>();
        return root;
      }};
}

// What every item builder draws on: the tube it sits in and the level's colours.
struct ItemKit {
  float radius;
  const TunnelPalette& palette;
};

engine::Template cubeItem(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  const TunnelPalette& c = kit.palette;
  const glm::quat diamond =
      engine::angleAxis(45.0f, {1.0f, 0.0f, 0.0f}) * engine::angleAxis(35.26f, {0.0f, 0.0f, 1.0f});
  // Small glowing cubes standing on a corner, spinning: the things to collect.
  const bool gold = name == "GoldCube";
  auto m = glowMaterial(name, gold ? c.goldCube : c.cube, 0.55f);
  Part body{.name = "body",
            .mesh = shapes::box(glm::vec3(0.42f)),
            .material = m,
            .position = {0.0f, r - 0.45f, 0.0f},
            .rotation = diamond,
            .tag = TunnelNames::kCubeTag,
            .boxSize = glm::vec3(0.6f),
            .spin = 120.0f};
  return item(name, {body}, 0.0f);
}

engine::Template spikeItem(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  const TunnelPalette& c = kit.palette;
  // A red spiky block: the big obstacle.
  auto m = glowMaterial(name, c.obstacle, 0.45f);
  Part body{.name = "body",
            .mesh = shapes::spikyBall(0.25f, 0.27f),
            .material = m,
            .position = {0.0f, r - 0.5f, 0.0f},
            .tag = TunnelNames::kBadTag,
            .boxSize = glm::vec3(0.8f),
            .spin = 40.0f};
  Part base{.name = "base",
            .mesh = shapes::box({0.7f, 0.12f, 0.7f}),
            .material = glowMaterial("SpikeBase", c.obstacle, 0.2f),
            .position = {0.0f, r - 0.08f, 0.0f}};
  return item(name, {body, base}, 0.0f);
}

engine::Template fireItem(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  const TunnelPalette& c = kit.palette;
  // A tall orange flame pointing at the axis, a yellow tongue rising out of it: the fire
  // obstacle.
  Part outer{.name = "body",
             .mesh = shapes::octahedron({0.25f, 0.5f, 0.25f}),
             .material = glowMaterial(name, c.fire, 0.3f),
             .position = {0.0f, r - 0.62f, 0.0f},
             .tag = TunnelNames::kFireTag,
             .boxSize = {0.7f, 1.1f, 0.7f},
             .spin = 200.0f};
  Part inner{.name = "core",
             .mesh = shapes::octahedron({0.1f, 0.62f, 0.1f}),
             .material = glowMaterial("FireCore",
                                      glm::mix(c.fire, glm::vec3(1.0f, 0.7f, 0.1f), 0.5f), 0.6f),
             .position = {0.0f, r - 0.78f, 0.0f},
             .spin = -260.0f};
  return item(name, {outer, inner}, 0.0f);
}

engine::Template rayItem(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  const TunnelPalette& c = kit.palette;
  // A thin bright beam across the whole tube, from this lane's wall to the opposite one.
  Part beam{.name = "body",
            .mesh = shapes::beamY(2.0f * r * 0.98f, 0.09f),
            .material = glowMaterial(name, c.ray, 0.9f),
            .position = {0.0f, -r * 0.98f, 0.0f},
            .tag = TunnelNames::kRayTag,
            .boxSize = {0.25f, 2.0f * r, 0.25f}};
  beam.boxCentre = {0.0f, r * 0.98f, 0.0f};  // the beam starts at the object's origin
  Part capA{.name = "emitter",
            .mesh = shapes::box(glm::vec3(0.22f)),
            .material = glowMaterial("RayCap", c.ray, 0.6f),
            .position = {0.0f, r - 0.1f, 0.0f},
            .spin = 90.0f};
  Part capB = capA;
  capB.position.y = -r + 0.1f;
  return item(name, {beam, capA, capB}, 0.0f);
}

engine::Template crazyItem(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  const TunnelPalette& c = kit.palette;
  // A purple gem with a pink glow: the crazy trip.
  Part gem{.name = "body",
           .mesh = shapes::octahedron({0.3f, 0.38f, 0.3f}),
           .material = glowMaterial(name, c.crazy, 1.2f),
           .position = {0.0f, r - 0.55f, 0.0f},
           .tag = TunnelNames::kCrazyTag,
           .boxSize = glm::vec3(0.7f),
           .spin = 160.0f};
  Part halo{.name = "halo",
            .mesh = shapes::torusX(0.36f, 0.03f, 360.0f, 24, 4),
            .material = glowMaterial("CrazyHalo", glm::vec3(1.0f, 0.3f, 0.8f), 1.5f),
            .position = {0.0f, r - 0.55f, 0.0f},
            .rotation = engine::angleAxis(90.0f, {0.0f, 0.0f, 1.0f}),
            .spin = -90.0f};
  return item(name, {gem, halo}, 0.0f);
}

engine::Template burstEffect(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  const TunnelPalette& c = kit.palette;
  // The short-lived spawn effect: a star that grows for its half second inside a spray of
  // sparks.
  Part star{.name = "burst",
            .mesh = shapes::spikyBall(0.18f, 0.35f),
            .material = glowMaterial(name, c.edge, 2.0f),
            .position = {0.0f, r - 0.7f, 0.0f},
            .spin = 360.0f};
  engine::Template stars = item(name, {star}, 1.6f);
  auto sparks = std::make_shared<engine::Material>("particle");
  sparks->name = "BurstSparks";
  sparks->setColor("_Color", glm::vec4(c.edge, 1.0f));
  sparks->setColor("_EmissionColor", glm::vec4(c.edge * 2.0f, 1.0f));
  sparks->setTexture("_MainTex", "particle_dot");
  const ParticleLook look{
      .lifetime = {0.25f, 0.45f},
      .speed = {1.5f, 4.0f},
      .size = {0.08f, 0.16f},
      .color = glm::vec4(glm::mix(c.edge, glm::vec3(1.0f), 0.5f), 1.0f),
      .colors = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}},
      .sizeEnd = 0.3f};
  return engine::Template{name, [stars, sparks, look, r](engine::Scene& s) -> engine::GameObject& {
                            engine::GameObject& root = stars.build(s);
                            auto& spray = s.createObject("sparks", root.transform().child(0));
                            spray.transform().setLocalPosition({0.0f, r - 0.7f, 0.0f});
                            auto& ps = spray.addComponent<engine::ParticleSystem>();
                            ps.duration = 0.5f;
                            ps.loop = false;
                            ps.rateOverTime = 0.0f;
                            ps.bursts = {{0.0f, 36}};
                            ps.shape = engine::ParticleShape::Sphere;
                            applyLook(ps, look);
                            ps.material = sparks;
                            return root;
                          }};
}

// Decorations: no PipeItem; placed with their origin on the segment's first ring (visuals1)
// or at the centre of its curve (Centered). +x is the tube's axis there.
using DecorationParts = std::vector<std::pair<std::shared_ptr<engine::Mesh>, glm::mat4>>;

engine::Template decoration(const std::string& name, DecorationParts parts,
                            std::shared_ptr<engine::Material> material) {
  return engine::Template{
      name, [name, parts = std::move(parts), material](engine::Scene& s) -> engine::GameObject& {
        auto& root = s.createObject(name);
        for (const auto& [mesh, pose] : parts) {
          auto& o = s.createObject("part", &root.transform());
          o.transform().setLocalPosition(glm::vec3(pose[3]));
          o.transform().setLocalRotation(glm::quat_cast(glm::mat3(pose)));
          auto& renderer = o.addComponent<engine::MeshRenderer>();
          renderer.mesh = mesh;
          renderer.setSharedMaterial(material);
          addFade(o, kDecorFade);
        }
        return root;
      }};
}

std::shared_ptr<engine::Material> decorMaterial(const TunnelPalette& c) {
  const glm::vec3 colour = decorationColour(c);
  auto m = std::make_shared<engine::Material>(kItemShader);
  m->name = "Decor";
  m->setColor("_Color", glm::vec4(colour, 1.0f));
  m->setColor("_EmissionColor", glm::vec4(colour * kDecorGlow, 1.0f));
  m->setFloat("_Glossiness", 0.2f);
  return m;
}

// A hoop in short arcs, each centred on its own +y so its bounds hug it: a piece beside the
// camera fades out while the far side of the hoop still shows. pieces < kHoopPieces gives an
// arch starting at +y.
constexpr int kHoopPieces = 12;
void addHoop(DecorationParts& parts, float radius, float thickness, float x, int pieces) {
  constexpr float kPiece = 360.0f / kHoopPieces;
  auto arc = shapes::torusX(radius, thickness, kPiece, 4, 6, -kPiece / 2.0f);
  for (int k = 0; k < pieces; ++k) {
    glm::mat4 m = glm::mat4_cast(
        engine::angleAxis((static_cast<float>(k) + 0.5f) * kPiece, {1.0f, 0.0f, 0.0f}));
    m[3] = glm::vec4(x, 0.0f, 0.0f, 1.0f);
    parts.emplace_back(arc, m);
  }
}

engine::Template ringDecoration(const ItemKit& kit, const std::string& name) {
  DecorationParts parts;
  addHoop(parts, kit.radius * 0.96f, 0.06f, 0.0f, kHoopPieces);
  return decoration(name, std::move(parts), decorMaterial(kit.palette));
}

engine::Template hoopsDecoration(const ItemKit& kit, const std::string& name) {
  DecorationParts parts;
  for (float x : {0.0f, 0.5f}) {
    addHoop(parts, kit.radius * 0.97f, 0.035f, x, kHoopPieces);
  }
  return decoration(name, std::move(parts), decorMaterial(kit.palette));
}

engine::Template archDecoration(const ItemKit& kit, const std::string& name) {
  // Half a hoop over one side of the tube (from -z over +y to +z).
  DecorationParts parts;
  addHoop(parts, kit.radius * 0.94f, 0.08f, 0.0f, kHoopPieces / 2);
  for (auto& part : parts) {
    part.second = glm::mat4_cast(engine::angleAxis(-90.0f, {1.0f, 0.0f, 0.0f})) * part.second;
  }
  return decoration(name, std::move(parts), decorMaterial(kit.palette));
}

engine::Template strutsDecoration(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  // Four ribs along the wall, pointing down the tube.
  std::vector<std::pair<std::shared_ptr<engine::Mesh>, glm::mat4>> parts;
  auto rib = shapes::beamY(2.5f, 0.07f);
  for (float a : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const glm::quat around = engine::angleAxis(a, {1.0f, 0.0f, 0.0f});
    glm::mat4 m = glm::mat4_cast(around * engine::angleAxis(-90.0f, {0.0f, 0.0f, 1.0f}));
    m[3] = glm::vec4(around * glm::vec3(0.0f, r * 0.93f, 0.0f), 1.0f);
    parts.emplace_back(rib, m);
  }
  return decoration(name, std::move(parts), decorMaterial(kit.palette));
}

engine::Template railsDecoration(const ItemKit& kit, const std::string& name) {
  const float r = kit.radius;
  const TunnelPalette& c = kit.palette;
  std::vector<SegmentRails::Rail> rails;
  if (name == "SideRails") {
    rails = {{0.0f, r * 0.92f}, {0.0f, -r * 0.92f}};
  } else if (name == "OuterRail") {
    rails = {{r * 0.92f, 0.0f}};
  } else {
    rails = {{r * 0.92f, 0.0f}, {0.0f, r * 0.92f}, {0.0f, -r * 0.92f}};
  }
  // A little warmer toward the seams than the other decorations, never brighter.
  auto material = decorMaterial(c);
  material->name = "Rail";
  return engine::Template{name, [name, rails, material](engine::Scene& s) -> engine::GameObject& {
                            auto& root = s.createObject(name);
                            auto& fitted = root.addComponent<SegmentRails>();
                            fitted.rails = rails;
                            fitted.material = material;
                            fitted.thickness = 0.025f;
                            fitted.nearDistance = kDecorFade.nearDistance;
                            fitted.farDistance = kDecorFade.farDistance;
                            return root;
                          }};
}

// Every item a level can name, in the order of itemTemplateNames.
struct ItemKind {
  const char* name;
  engine::Template (*build)(const ItemKit& kit, const std::string& name);
};
constexpr ItemKind kItemKinds[] = {
    {"Cube", cubeItem},
    {"GoldCube", cubeItem},
    {"Spike", spikeItem},
    {"Fire", fireItem},
    {"Ray", rayItem},
    {"Crazy", crazyItem},
    {"Ring", ringDecoration},
    {"Arch", archDecoration},
    {"Struts", strutsDecoration},
    {"Hoops", hoopsDecoration},
    {"SideRails", railsDecoration},
    {"Rails", railsDecoration},
    {"OuterRail", railsDecoration},
    {"Burst", burstEffect},
};
}  // namespace

ItemLibrary::ItemLibrary(float pipeRadius, const TunnelPalette& palette, TubePattern pattern)
    : radius_(pipeRadius), palette_(palette), pattern_(pattern) {
  const std::string patternName = tubePatternName(pattern);
  tubeTexture_ =
      "tunnel/" + patternName + "-" + hexColour(palette.panel) + "-" + hexColour(palette.edge);
  tubeGlowTexture_ = "tunnel/" + patternName + "-glow";
  tube_ = std::make_shared<engine::Material>(kTubeShader);
  tube_->name = "Tube";
  tube_->setColor("_Color", glm::vec4(1.0f));
  tube_->setFloat("_Glossiness", 0.35f);
  tube_->setTexture("_MainTex", tubeTexture_);
  // The neon seams glow whatever the lighting; the panels between them only take the light.
  tube_->setTexture("_MKGlowTex", tubeGlowTexture_);
  tube_->setColor("_MKGlowTexColor", glm::vec4(palette.edge * kSeamGlow, 1.0f));
}

void ItemLibrary::registerTextures(engine::Engine& engine) const {
  engine::TextureRegistry& textures = engine.textures();
  if (textures.has(tubeTexture_)) {
    return;
  }
  auto toTexture = [](const std::vector<uint8_t>& pixels) {
    auto texture = std::make_shared<engine::Texture>(kTubeTextureSize, kTubeTextureSize);
    for (int y = 0; y < kTubeTextureSize; ++y) {
      for (int x = 0; x < kTubeTextureSize; ++x) {
        const size_t i = (static_cast<size_t>(y) * kTubeTextureSize + static_cast<size_t>(x)) * 4;
        texture->setPixel(
            x, y, glm::vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f);
      }
    }
    texture->wrap = engine::WrapMode::Clamp;  // each quad carries the whole texture
    return texture;
  };
  if (!textures.has(tubeGlowTexture_)) {
    textures.add(tubeGlowTexture_, toTexture(tubeGlowPixels(kTubeTextureSize, pattern_)));
  }
  textures.add(tubeTexture_, toTexture(tubePanelPixels(kTubeTextureSize, palette_.panel,
                                                       palette_.edge, pattern_)));
}

glm::vec3 decorationColour(const TunnelPalette& palette) {
  // Brightness as the eye sees it with the glow added; NaN-free (the palette is parsed colours).
  const float seams = luminance(palette.edge) * (1.0f + kSeamGlow);
  const float own = luminance(palette.decor) * (1.0f + kDecorGlow);
  const float limit = seams * kDecorShareOfSeams;
  return own > limit && own > 0.0f ? palette.decor * (limit / own) : palette.decor;
}

const std::vector<std::string>& itemTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const ItemKind& kind : kItemKinds) all.emplace_back(kind.name);
    return all;
  }();
  return names;
}

std::optional<engine::Template> ItemLibrary::get(const std::string& name) const {
  for (const ItemKind& kind : kItemKinds) {
    if (name == kind.name) return kind.build(ItemKit{radius_, palette_}, name);
  }
  return std::nullopt;
}

engine::Template ItemLibrary::segment(const SegmentShape& shape) const {
  auto material = tube_;
  return engine::Template{"Pipe", [shape, material](engine::Scene& s) -> engine::GameObject& {
                            auto& o = s.createObject("Pipe");
                            auto& renderer = o.addComponent<engine::MeshRenderer>();
                            renderer.setSharedMaterial(material);
                            auto& p = o.addComponent<Pipe>();
                            p.pipeRadius = shape.pipeRadius;
                            p.pipeSegmentCount = shape.pipeSegmentCount;
                            p.ringDistance = shape.ringDistance;
                            p.minCurveRadius = shape.minCurveRadius;
                            p.maxCurveRadius = shape.maxCurveRadius;
                            p.minCurveSegmentCount = shape.minCurveSegmentCount;
                            p.maxCurveSegmentCount = shape.maxCurveSegmentCount;
                            p.inside = shape.inside;
                            return o;
                          }};
}

engine::Template placeholderItemTemplate(const std::string& name) {
  return engine::Template{name, [name](engine::Scene& s) -> engine::GameObject& {
                            auto& root = s.createObject(name);
                            s.createObject("rotater", &root.transform());
                            root.addComponent<PipeItem>();
                            return root;
                          }};
}

}  // namespace content
