#include "content/scene_kit/reactive_decor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "audio/beat_detection.h"
#include "audio/music_react_optimized.h"
#include "audio/output_volume.h"
#include "content/tunnel/mesh_shapes.h"
#include "content/tunnel/near_fade.h"
#include "engine/audio/beat_detector.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "tunnel/generator.h"

namespace content {
namespace {

using Out = MusicReactOptimized::OutputType;

constexpr int kLamps = 6;

float luminance(const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// c scaled down, when needed, to at most the given luminance: the decorations never outshine
// the seams of the tube.
glm::vec3 atMost(const glm::vec3& c, float limit) {
  const float l = luminance(c);
  return l > limit && l > 0.0f ? c * (limit / l) : c;
}

// The base colour is the level's decoration colour, dimmed: lit by the tube's lights it reads as
// the same family as the other decorations; the glow carries the reaction.
std::shared_ptr<engine::Material> litMaterial(const std::string& name, const glm::vec3& base,
                                              const glm::vec3& glow) {
  auto m = std::make_shared<engine::Material>("lit");
  m->name = name;
  m->setColor("_Color", glm::vec4(base, 1.0f));
  m->setColor("_MKGlowColor", glm::vec4(glow, 1.0f));
  m->setColor("_MKGlowTexColor", glm::vec4(glow, 1.0f));
  return m;
}

// A renderer that fades out before it nears the camera, like the tube's other decorations
// (they reach across the tube, so they go a little before the items do); perSize makes large
// ones go sooner (a ring across the tube reads as the disc it frames).
engine::MeshRenderer& addMesh(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material, float perSize = 0.0f) {
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setSharedMaterial(std::move(material));
  auto& fade = o.addComponent<CameraFade>();
  fade.nearDistance = 3.0f;
  fade.farDistance = 4.2f;
  fade.perSize = perSize;
  return r;
}

// The colours of one level's reactive decorations.
struct DecorLook {
  std::shared_ptr<engine::Material> halo;  // shared by every halo; the colour driver writes it
  std::shared_ptr<engine::Material> lamp;
  std::shared_ptr<engine::Material> arch;
  glm::vec4 quiet{0.0f};  // halo glow at silence (before the intensity)
  glm::vec4 loud{0.0f};   // halo glow at full level
};

DecorLook lookFor(const TunnelPalette& palette) {
  // The seams glow at 0.8 of the edge colour: the brightest reactive glow stays below that.
  const float seams = 0.8f * luminance(palette.edge);
  DecorLook look;
  look.quiet = glm::vec4(atMost(palette.decor * 0.5f, seams * 0.35f), 1.0f);
  look.loud = glm::vec4(atMost(glm::mix(palette.decor, palette.edge, 0.6f), seams * 0.8f), 1.0f);
  const glm::vec3 base = atMost(palette.decor * 0.3f, seams * 0.15f);
  look.halo = litMaterial("ReactiveHalo", base, glm::vec3(look.quiet));
  look.lamp = litMaterial("ReactiveLamp", base, atMost(palette.edge, seams * 0.8f));
  look.arch = litMaterial("ReactiveArch", base, atMost(palette.decor, seams * 0.5f));
  return look;
}

// A halo on the wall that breathes inward with the level, with lamps that light up one by one
// as the music gets louder (each switches on above its own bound and off below a lower one).
engine::Template pulseRing(float r, const DecorLook& look) {
  auto ring = shapes::torusX(r * 0.84f, 0.04f, 360.0f, 48, 6);
  auto gem = shapes::octahedron(glm::vec3(0.06f, 0.14f, 0.14f));
  return engine::Template{"PulseRing", [=](engine::Scene& s) -> engine::GameObject& {
                            auto& root = s.createObject("PulseRing");
                            auto& halo = s.createObject("Halo", &root.transform());
                            addMesh(halo, ring, look.halo, 1.8f);
                            auto& breathe = root.addComponent<MusicReactOptimized>();
                            breathe.outputType = Out::ObjectScale;
                            breathe.prfabs = {&halo};
                            breathe.outputScaleMin = 1.0f;
                            breathe.outputScaleMax = 0.94f;  // inward, away from the wall
                            for (int i = 0; i < kLamps; ++i) {
                              auto& lamp =
                                  s.createObject("Lamp" + std::to_string(i), &root.transform());
                              // Around the lower half of the ring first, where the vehicle's view
                              // falls.
                              const float angle = 180.0f + 30.0f * (static_cast<float>(i) - 2.5f);
                              const float a = glm::radians(angle);
                              lamp.transform().setLocalPosition(
                                  {0.0f, r * 0.76f * std::cos(a), r * 0.76f * std::sin(a)});
                              auto& renderer = addMesh(lamp, gem, look.lamp);
                              auto& threshold = lamp.addComponent<MusicReactOptimized>();
                              threshold.outputType = Out::ThresholdActivate;
                              threshold.ObjetoThreshold = &renderer;
                              threshold.valA = 0.22f + 0.09f * static_cast<float>(i);
                              threshold.valD = threshold.valA - 0.1f;
                            }
                            return root;
                          }};
}

// A quarter arch on the wall that turns about the tube's axis with the music.
engine::Template spinArch(float r, const DecorLook& look) {
  auto arc = shapes::torusX(r * 0.9f, 0.05f, 70.0f, 16, 6);
  return engine::Template{"SpinArch", [=](engine::Scene& s) -> engine::GameObject& {
                            auto& root = s.createObject("SpinArch");
                            auto& pivot = s.createObject("Pivot", &root.transform());
                            addMesh(pivot, arc, look.arch);
                            auto& spin = pivot.addComponent<MusicReactOptimized>();
                            spin.outputType = Out::ObjectRotation;
                            spin.valueMultiplier = {1.0f, 0.0f, 0.0f};
                            spin.RotationSpeed = 120.0f;  // degrees a second at v = 1
                            return root;
                          }};
}

}  // namespace

void addTubeReactiveDecor(engine::Scene& scene, Generator& generator, const TunnelPalette& palette,
                          float pipeRadius) {
  const DecorLook look = lookFor(palette);
  generator.visuals1.push_back(pulseRing(pipeRadius, look));
  generator.visuals1.push_back(spinArch(pipeRadius, look));
  // The halos share one material: one driver recolours them all.
  auto& colour = scene.createObject("ReactiveColour").addComponent<MusicReactOptimized>();
  colour.outputType = Out::ColorMaterial;
  colour.material = look.halo;
  colour.mkMat = true;
  colour.MinColor = look.quiet;
  colour.MaxColor = look.loud;
  colour.colorIntesityMin = 1.0f;
  colour.colorIntesityMax = 1.0f;
}

void addMenuReactiveDecor(engine::Scene& scene, engine::GameObject& uiRoot,
                          engine::AudioSource* music) {
  if (scene.findWithTag(MusicReactOptimized::kAnalyzerTag) == nullptr) {
    auto& analyzer = scene.createObject("AudioAnalizer");
    analyzer.setTag(MusicReactOptimized::kAnalyzerTag);
    auto& follower = analyzer.addComponent<OutputVolume>();
    follower.sourceType = music != nullptr ? OutputVolume::SourceType::AudioSource
                                           : OutputVolume::SourceType::AudioListener;
    follower.audioSource = music;
    follower.outputType = OutputVolume::OutputType::ObjectScale;  // no effect of its own
  }
  engine::UiBuilder ui(scene);
  const glm::vec4 cyan{0.0f, 0.898f, 1.0f, 1.0f};
  const glm::vec4 violet{0.549f, 0.361f, 1.0f, 1.0f};
  engine::GameObject& decor = ui.node(uiRoot, "ReactiveDecor", engine::UiPlace::fill());

  // Soft glows that swell with the level.
  engine::Image& swellLeft =
      ui.image(decor, "SwellLeft", engine::UiPlace::centered({520, 520}, {-560, -260}),
               violet * glm::vec4(1, 1, 1, 0.07f), "circle");
  engine::Image& swellRight =
      ui.image(decor, "SwellRight", engine::UiPlace::centered({420, 420}, {600, 300}),
               cyan * glm::vec4(1, 1, 1, 0.06f), "circle");
  for (engine::Image* glow : {&swellLeft, &swellRight}) {
    auto& swell = glow->gameObject().addComponent<MusicReactOptimized>();
    swell.outputType = Out::ObjectScaleNormal;
    swell.outputScaleMin = 0.85f;
    swell.outputScaleMax = 1.15f;
  }

  // A ring of dots in the lower right that turns with the music, its lamps lighting on loud
  // passages.
  engine::GameObject& wheel =
      ui.node(decor, "BeatWheel", engine::UiPlace::centered({200, 200}, {530, -210}));
  auto& turn = wheel.addComponent<MusicReactOptimized>();
  turn.outputType = Out::ObjectRotation;
  turn.valueMultiplier = {0.0f, 0.0f, 1.0f};
  turn.RotationSpeed = 60.0f;
  ui.image(wheel, "WheelRing", engine::UiPlace::centered({190, 190}),
           cyan * glm::vec4(1, 1, 1, 0.12f), "ring");
  constexpr int kDots = 12;
  for (int i = 0; i < kDots; ++i) {
    const float a = glm::radians(30.0f * static_cast<float>(i));
    const glm::vec2 at{82.0f * std::sin(a), 82.0f * std::cos(a)};
    const bool lamp = i % 3 == 0;
    engine::Image& dot =
        ui.image(wheel, "WheelDot" + std::to_string(i),
                 engine::UiPlace::centered(lamp ? glm::vec2(18, 18) : glm::vec2(10, 10), at),
                 (lamp ? violet : cyan) * glm::vec4(1, 1, 1, lamp ? 0.55f : 0.3f), "circle");
    if (lamp) {
      auto& threshold = dot.gameObject().addComponent<MusicReactOptimized>();
      threshold.outputType = Out::ThresholdActivate;
      threshold.ObjetoThreshold = &dot;
      threshold.valA = 0.1f + 0.08f * static_cast<float>(i / 3);
      threshold.valD = threshold.valA - 0.05f;
    }
  }
}

void addBeatCounter(engine::Scene& scene) {
  auto& beats = scene.createObject("BeatDetector");
  beats.addComponent<engine::BeatDetector>();
  beats.addComponent<BeatDetection>();
}

}  // namespace content
