/*
 * Builds vehicle models in a headless game and checks their geometry, size, glow materials,
 * spinning body and engine trails. Helpers boil a mesh down to a closed-or-not answer and a signed
 * volume, and a model down to the set of glow material pointers it uses, so the tests can compare
 * materials by identity. Those materials are shared state, reached by vehicle index and not
 * through a scene, so a colour written in one test would reach the next without the fixture's
 * resets. Tests that search a scene or its log by name take a new game per round, because models
 * from earlier rounds stay in the scene.
 */
#include "content/vehicles/vehicle_models.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "content/vehicles/vehicle_effects.h"
#include "engine/animator/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "support/headless_game.h"
#include "tunnel/tunnel_names.h"

namespace {

using testing_support::HeadlessGame;

// Indexed by vehicle number and compared with the root object's name, so the order must match the
// indices buildVehicleModel takes. More names than kVehicleCount would not compile; fewer would
// leave null entries at the end.
constexpr const char* kNames[content::kVehicleCount] = {"Saucer", "Dart", "TwinRacer", "Hauler"};

// Each test starts from the program-start glow values and leaves them so.
class VehicleModels : public ::testing::Test {
 protected:
  // Needed before the test as well as after it: a process may have written to the materials before
  // this fixture first runs.
  void SetUp() override { content::resetVehicleGlowMaterials(); }
  void TearDown() override { content::resetVehicleGlowMaterials(); }
  HeadlessGame h;
};

using Key = std::tuple<long, long, long>;
// Rounds a position to a grid of 0.00001 units, so that vertices stored several times at one spot,
// for instance with different normals, count as one point. An x of 0.25 becomes 25000, and
// 0.250001 does too.
Key key(const glm::vec3& p) {
  return {std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
}

// Closed and consistently wound: every directed edge has as many opposite twins.
bool closedAndConsistent(const engine::Mesh& mesh) {
  // Counts how often triangles run along each directed edge, by position and not by vertex index.
  // Indices are used unchecked, so callers must have verified their range first.
  std::map<std::pair<Key, Key>, int> edges;
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      // The remainder wraps the last corner to the first: corners 0, 1, 2 give the edges 0-1, 1-2
      // and 2-0.
      ++edges[{key(v[t[i + e]]), key(v[t[i + (e + 1) % 3]])}];
    }
  }
  for (const auto& [edge, count] : edges) {
    auto back = edges.find({edge.second, edge.first});
    // A hole leaves an edge without a twin. A single flipped triangle runs along its edges in the
    // same direction as its neighbours, giving a count of 2 one way and none back. A mesh without
    // triangles passes, which is why the test asserts that there are some.
    if (back == edges.end() || back->second != count) {
      return false;
    }
  }
  return true;
}

// Adds up the signed tetrahedra between the origin and each triangle. The sign is positive when
// the triangles' cross products point outwards, and the result is independent of where the origin
// lies only if the mesh is closed. For the corners (0,0,0), (1,0,0), (0,1,0), (0,0,1), the one
// face away from the origin gives 1, so the volume is 1/6.
float signedVolume(const engine::Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  float sum = 0.0f;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    sum += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]]));
  }
  return sum / 6.0f;
}

std::set<engine::Material*> glowMaterialsUsed(engine::GameObject& root) {
  // A set, so a material used by several renderers counts once and two models can be compared
  // whatever their renderer order.
  std::set<engine::Material*> out;
  for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>()) {
    for (const auto& m : r->sharedMaterials) {
      if (m && m->shader() == "glow") {
        out.insert(m.get());
      }
    }
  }
  return out;
}

TEST_F(VehicleModels, EveryVehicleBuildsWellFormedClosedMeshes) {
  for (int v = 0; v < content::kVehicleCount; ++v) {
    SCOPED_TRACE(kNames[v]);
    auto& root = content::buildVehicleModel(h.scene(), v, nullptr);
    EXPECT_EQ(root.name(), kNames[v]);
    auto renderers = root.getComponentsInChildren<engine::MeshRenderer>();
    ASSERT_GE(renderers.size(), 3u);
    for (auto* r : renderers) {
      SCOPED_TRACE(r->gameObject().name());
      ASSERT_NE(r->mesh, nullptr);
      ASSERT_NE(r->sharedMaterial(), nullptr);
      const engine::Mesh& mesh = *r->mesh;
      ASSERT_FALSE(mesh.triangles().empty());
      ASSERT_EQ(mesh.triangles().size() % 3, 0u);
      ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
      // Range checks come before the two geometry helpers, which index the vertices directly.
      // ASSERT ends the test here instead of letting them read out of bounds.
      for (int i : mesh.triangles()) {
        ASSERT_GE(i, 0);
        ASSERT_LT(static_cast<size_t>(i), mesh.vertices().size());
      }
      for (const glm::vec3& n : mesh.normals()) {
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
      }
      EXPECT_TRUE(closedAndConsistent(mesh));
      // Closure alone would also accept a mesh turned completely inside out, because reversing all
      // triangles keeps the twins paired. The sign of the volume tells the two apart.
      EXPECT_GT(signedVolume(mesh), 0.0f) << "faces point inwards";
    }
  }
  EXPECT_EQ(h.engine().failureCount(), 0);
}

TEST_F(VehicleModels, ModelsFitTheSizeBudgetNoseAlongPlusX) {
  for (int v = 0; v < content::kVehicleCount; ++v) {
    SCOPED_TRACE(kNames[v]);
    auto& root = content::buildVehicleModel(h.scene(), v, nullptr);
    // Starts with the bounds reversed, so the first vertex replaces both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>()) {
      const glm::mat4& m = r->transform().localToWorld();
      for (const glm::vec3& p : r->mesh->vertices()) {
        // The fourth component of 1 makes the matrix apply its translation too, so parts offset
        // from the root are measured where they really sit.
        const glm::vec3 w(m * glm::vec4(p, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(lo[a], content::kVehicleBoundsMin[a]) << "axis " << a;
      EXPECT_LE(hi[a], content::kVehicleBoundsMax[a]) << "axis " << a;
    }
    const float length = hi.x - lo.x;
    EXPECT_GT(length, 0.55f);
    EXPECT_LT(length, 0.66f);
    // Riding the wall: the belly sits below the origin, clear of the wall at the ride height.
    EXPECT_LT(lo.y, 0.0f);
    EXPECT_GT(lo.y, -content::kVehicleRideHeight);
    // Left and right mirror each other (symmetric about z = 0).
    EXPECT_NEAR(lo.z, -hi.z, 1e-3f);
  }
}

TEST_F(VehicleModels, TwoDistinctGlowMaterialsPerVehicleInSlotOrder) {
  const auto all = content::allVehicleGlowMaterials();
  ASSERT_EQ(all.size(), static_cast<size_t>(2 * content::kVehicleCount));
  std::set<engine::Material*> distinct;
  for (const auto& m : all) {
    ASSERT_NE(m, nullptr);
    distinct.insert(m.get());
  }
  EXPECT_EQ(distinct.size(), all.size());
  for (int v = 0; v < content::kVehicleCount; ++v) {
    SCOPED_TRACE(kNames[v]);
    const auto mats = content::vehicleGlowMaterials(v);
    ASSERT_EQ(mats.size(), 2u);
    // Vehicle v owns slots 2v and 2v + 1 of the full list: vehicle 2 has slots 4 and 5.
    EXPECT_EQ(mats[0], all[static_cast<size_t>(2 * v)]);
    EXPECT_EQ(mats[1], all[static_cast<size_t>(2 * v + 1)]);
    auto& root = content::buildVehicleModel(h.scene(), v, nullptr);
    // Equality works both ways: a model may neither leave one of its two materials unused nor
    // borrow one from another vehicle.
    EXPECT_EQ(glowMaterialsUsed(root), (std::set<engine::Material*>{mats[0].get(), mats[1].get()}));
    for (const auto& m : mats) {
      for (const char* p : {"_Color", "_EmissionColor", "_MKGlowColor", "_MKGlowTexColor"}) {
        EXPECT_TRUE(m->hasColor(p)) << m->name << " " << p;
      }
    }
  }
}

TEST_F(VehicleModels, GlowMaterialsAreSharedByEveryBuildOfAVehicle) {
  for (int v = 0; v < content::kVehicleCount; ++v) {
    SCOPED_TRACE(kNames[v]);
    auto& garage = content::buildVehicleModel(h.scene(), v, nullptr);
    // The second way to get a model: a copy of the template instead of a direct build. Both must
    // point at the same material objects, not at equal copies.
    auto& run = h.scene().instantiate(content::vehicleTemplate(v));
    EXPECT_EQ(run.name(), kNames[v]);
    EXPECT_EQ(glowMaterialsUsed(garage), glowMaterialsUsed(run));
    // A colour written through the shared list reaches both copies.
    const glm::vec4 picked(0.9f, 0.1f, 0.2f, 1.0f);
    content::vehicleGlowMaterials(v)[1]->setColor("_MKGlowTexColor", picked);
    for (engine::GameObject* model : {&garage, &run}) {
      int tinted = 0;
      for (auto* r : model->getComponentsInChildren<engine::MeshRenderer>()) {
        if (r->sharedMaterial() == content::vehicleGlowMaterials(v)[1]) {
          EXPECT_EQ(r->sharedMaterial()->color("_MKGlowTexColor"), picked);
          ++tinted;
        }
      }
      // Without this count the loop would pass on a model where no renderer uses the second
      // material.
      EXPECT_GT(tinted, 0);
    }
  }
}

TEST_F(VehicleModels, FirstRunGlowOfTheSaucerAndDarkGlowColourElsewhere) {
  const glm::vec4 firstRun(0.0f, 0.6815477f, 0.9339728f, 1.0f);
  const auto all = content::allVehicleGlowMaterials();
  const glm::vec4 slot0 = all[0]->color("_MKGlowTexColor");
  const glm::vec4 slot1 = all[1]->color("_MKGlowTexColor");
  for (int c = 0; c < 4; ++c) {
    // The loop covers alpha too, so the intensity scales all four components: slot 0 is expected
    // to hold an alpha of 2, slot 1 an alpha of 1.3.
    EXPECT_NEAR(slot0[c], firstRun[c] * 2.0f, 1e-5f);
    EXPECT_NEAR(slot1[c], firstRun[c] * 1.3f, 1e-5f);
  }
  // Slot 0 carries the doubled colour here as well: 0.9339728 * 2 = 1.8679456.
  EXPECT_NEAR(all[0]->color("_MKGlowColor").z, 1.8679456f, 1e-5f);
  for (size_t slot = 1; slot < all.size(); ++slot) {
    EXPECT_EQ(all[slot]->color("_MKGlowColor"), glm::vec4(0.0f)) << slot;
    // The other slots glow at the default intensity: their base colour reads back within 0..1.
    if (slot >= 2) {
      const glm::vec4 base = all[slot]->color("_MKGlowTexColor") / 2.3f;
      EXPECT_LE(std::max({base.r, base.g, base.b, base.a}), 1.0f + 1e-5f) << slot;
      // Alpha is left out, otherwise a black colour with full alpha would pass. The limit of 0.5
      // means a stored component above 1.15.
      EXPECT_GT(std::max({base.r, base.g, base.b}), 0.5f) << slot;
    }
  }
}

TEST_F(VehicleModels, ResetRestoresTheStartValuesOnTheSameObjects) {
  const auto before = content::allVehicleGlowMaterials();
  // Copied by value before the write below. Slot 5 is the second material of vehicle 2.
  const glm::vec4 start = before[5]->color("_MKGlowTexColor");
  before[5]->setColor("_MKGlowTexColor", glm::vec4(0.1f));
  before[0]->setColor("_MKGlowColor", glm::vec4(0.2f));
  content::resetVehicleGlowMaterials();
  const auto after = content::allVehicleGlowMaterials();
  // The lists hold pointers, so equality shows that the reset wrote into the existing materials.
  // New objects would cut off models that are already built.
  EXPECT_EQ(before, after);
  EXPECT_EQ(after[5]->color("_MKGlowTexColor"), start);
  EXPECT_EQ(after[0]->color("_MKGlowColor"), after[0]->color("_MKGlowTexColor"));
}

TEST_F(VehicleModels, OnlyTheSaucerHasASpinningUfoBody) {
  for (int v = 0; v < content::kVehicleCount; ++v) {
    SCOPED_TRACE(kNames[v]);
    // The lookup by name covers the whole scene, so a saucer from the first round would be found
    // in the later ones.
    HeadlessGame fresh;
    auto& root = content::buildVehicleModel(fresh.scene(), v, nullptr);
    engine::GameObject* body = fresh.scene().find(TunnelNames::kUfoBody);
    if (v != 0) {
      EXPECT_EQ(body, nullptr);
      continue;
    }
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->transform().isChildOf(root.transform()));
    ASSERT_NE(body->getComponent<engine::Animator>(), nullptr);
    EXPECT_FALSE(body->getComponentsInChildren<engine::MeshRenderer>().empty());
    const glm::quat start = body->transform().localRotation();
    fresh.frames(30);
    const glm::quat turned = body->transform().localRotation();
    EXPECT_FALSE(engine::rotationsEqual(start, turned));
    // It turns about its up axis only, so the hull stays level.
    EXPECT_NEAR(glm::dot(turned * glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)), 1.0f,
                1e-4f);
  }
}

TEST_F(VehicleModels, EngineTrailsAreOnAndFollowTheGlowColour) {
  for (int v = 0; v < content::kVehicleCount; ++v) {
    SCOPED_TRACE(kNames[v]);
    auto& root = content::buildVehicleModel(h.scene(), v, nullptr);
    auto systems = root.getComponentsInChildren<engine::ParticleSystem>();
    ASSERT_FALSE(systems.empty());
    for (auto* ps : systems) {
      EXPECT_EQ(ps->gameObject().name(), content::kEngineTrailName);
      EXPECT_TRUE(ps->isEmitting());
      // Behind the hull, blowing backwards.
      EXPECT_LT(ps->transform().position().x, -0.25f);
      // The emitter's local +Z must point along world -X, opposite to the nose.
      EXPECT_NEAR((ps->transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f)).x, -1.0f, 1e-4f);
    }
    h.frames(10);
    EXPECT_GT(systems.front()->particleCount(), 0);

    // The trails take their colour from the vehicle's second material, so the write goes there and
    // not to the particle systems. One frame is enough for it to arrive.
    content::vehicleGlowMaterials(v)[1]->setColor("_MKGlowTexColor",
                                                  glm::vec4(0.0f, 2.0f, 0.0f, 2.0f));
    h.frames(1);
    for (auto* ps : systems) {
      EXPECT_EQ(ps->startColor,
                content::GlowTint::tintFor(glm::vec4(0.0f, 2.0f, 0.0f, 2.0f), 0.3f));
    }
  }
}

TEST_F(VehicleModels, UnknownVehicleIndexBuildsTheSaucerAndSaysSo) {
  // Just below the range, just past its end, and far outside.
  for (int bad : {-1, content::kVehicleCount, 99}) {
    SCOPED_TRACE(bad);
    HeadlessGame fresh;
    auto& root = content::buildVehicleModel(fresh.scene(), bad, nullptr);
    EXPECT_EQ(root.name(), "Saucer");
    EXPECT_NE(fresh.scene().find(TunnelNames::kUfoBody), nullptr);
    EXPECT_TRUE(fresh.logContains("vehicle " + std::to_string(bad)));
    // No fallback here, unlike the model and the template: the list is empty, so check its size
    // before indexing it.
    EXPECT_TRUE(content::vehicleGlowMaterials(bad).empty());
    EXPECT_EQ(fresh.scene().instantiate(content::vehicleTemplate(bad)).name(), "Saucer");
  }
}

TEST_F(VehicleModels, ModelGoesUnderTheGivenParentAtItsOrigin) {
  auto& holder = h.scene().createObject("Holder");
  // Away from the origin, so a model left at the world origin would fail the last check.
  holder.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
  auto& root = content::buildVehicleModel(h.scene(), 2, &holder.transform());
  EXPECT_EQ(root.transform().parent(), &holder.transform());
  EXPECT_EQ(root.transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(root.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
