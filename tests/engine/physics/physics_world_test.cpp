/*
 * Tests collision and rigid body behaviour through a physics world installed in a headless engine.
 * Test code places objects, advances the simulation with step() or whole frames, then reads
 * trigger counters, ray hits, poses and velocities. step() runs physics alone, while objects
 * marked for destruction are freed only by a frame, so several tests need both in a set order.
 * Expected values follow from simple geometry and from a fixed step of 0.02 s.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/headless_engine.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Time;

// Counts the trigger events its object receives.
class TriggerLog : public engine::Component {
 public:
  void onTriggerEnter(Collider& other) override {
    ++enters;
    // Names are stored instead of references, so the entries stay readable after the other object
    // has gone.
    others.push_back(other.gameObject().name());
  }
  void onTriggerExit(Collider& /*other*/) override { ++exits; }
  int enters = 0;
  int exits = 0;
  std::vector<std::string> others;
};

// Destroys whatever it touches, as the vehicle does with a cube.
class Collector : public engine::Component {
 public:
  void onTriggerEnter(Collider& other) override {
    ++enters;
    // The destroy request is made while the step is still delivering events, so the world must
    // cope with a collider that is leaving in the middle of its own loop.
    scene().destroy(other.gameObject());
  }
  int enters = 0;
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorldTest() : world(PhysicsWorld::install(h.engine())) {}

  // The position is local, so under a parent it is relative to that parent. The collider is
  // configured after it has been added, which means the world has to read these fields later than
  // addComponent.
  GameObject& sphere(const std::string& name, glm::vec3 pos, float radius, bool trigger,
                     engine::Transform* parent = nullptr) {
    GameObject& o = h.scene().createObject(name, parent);
    o.transform().setLocalPosition(pos);
    auto& c = o.addComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return o;
  }
  GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger,
                  engine::Transform* parent = nullptr) {
    GameObject& o = h.scene().createObject(name, parent);
    o.transform().setLocalPosition(pos);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  // Advances physics without running a frame, so objects marked for destruction stay in the scene
  // until h.frames() is called.
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      world.step(Time::kFixedDelta);
    }
  }

  // Must stay declared before world: members are initialised in declaration order, and world is
  // obtained from h.engine().
  testing_support::HeadlessEngine h;
  PhysicsWorld& world;
};

TEST_F(PhysicsWorldTest, InstallRegistersTheServiceAndStepsOnTheFixedStep) {
  EXPECT_EQ(h.engine().services().get<PhysicsWorld>(), &world);
  GameObject& a = sphere("a", {0, 0, 0}, 0.5f, true);
  sphere("b", {0.5f, 0, 0}, 0.5f, false);
  auto& log = a.addComponent<TriggerLog>();
  // There is no direct step here; the frames must drive the world. The spheres overlap throughout,
  // at distance 0.5 with radii adding up to 1, so five steps still give a single enter.
  h.frames(5, Time::kFixedDelta);
  EXPECT_EQ(log.enters, 1);
}

TEST_F(PhysicsWorldTest, CollidersThatExistBeforeInstallJoinIt) {
  testing_support::HeadlessEngine other;
  GameObject& a = other.scene().createObject("a");
  a.addComponent<SphereCollider>().isTrigger = true;
  auto& log = a.addComponent<TriggerLog>();
  other.scene().createObject("b").addComponent<SphereCollider>();
  PhysicsWorld& late = PhysicsWorld::install(other.engine());
  // Both colliders were added before this world existed and are found by install. They sit at the
  // origin, so the first step already reports the contact.
  EXPECT_EQ(late.colliderCount(), 2u);
  late.step(Time::kFixedDelta);
  EXPECT_EQ(log.enters, 1);
}

TEST_F(PhysicsWorldTest, TriggerEntersOncePerContactStartAndExitsWhenItEnds) {
  GameObject& a = sphere("vehicle", {0, 0, 0}, 0.5f, true);
  GameObject& b = sphere("cube", {3, 0, 0}, 0.5f, false);
  auto& logA = a.addComponent<TriggerLog>();
  auto& logB = b.addComponent<TriggerLog>();
  struct Step {
    float x;
    int enters;
    int exits;
  };
  // Centre distance below 1 (the sum of the radii) touches.
  const Step table[] = {{3.0f, 0, 0}, {2.0f, 0, 0}, {1.2f, 0, 0},  {1.05f, 0, 0},
                        {0.9f, 1, 0}, {0.5f, 1, 0}, {0.1f, 1, 0},  {0.6f, 1, 0},
                        {1.5f, 1, 1}, {4.0f, 1, 1}, {0.95f, 2, 1}, {0.95f, 2, 1}};
  // The counts add up over the rows. At 0.9 the first enter comes, at 1.5 the exit, and at 0.95 a
  // second enter, which the repeated last row must not raise again.
  for (const Step& s : table) {
    b.transform().setLocalPosition({s.x, 0, 0});
    steps(1);
    SCOPED_TRACE("x = " + std::to_string(s.x));
    EXPECT_EQ(logA.enters, s.enters);
    EXPECT_EQ(logA.exits, s.exits);
    // Only the vehicle is a trigger, yet the solid side is told as well.
    EXPECT_EQ(logB.enters, s.enters);
    EXPECT_EQ(logB.exits, s.exits);
  }
  ASSERT_FALSE(logA.others.empty());
  EXPECT_EQ(logA.others.front(), "cube");
  EXPECT_EQ(logB.others.front(), "vehicle");
}

TEST_F(PhysicsWorldTest, OverlappingBoundsWithoutTouchingShapesRaiseNothing) {
  struct Case {
    glm::vec3 spherePos;
    float boxTurnZ;  // degrees
    bool touching;
  };
  // Box of edge 1 at the origin, sphere of radius 0.5: the bounds overlap in every case.
  const Case table[] = {
      {{0.9f, 0.9f, 0}, 0, false},     // diagonal gap past the corner
      {{0.8f, 0.8f, 0}, 0, true},      // corner inside the sphere
      {{0.95f, 0, 0}, 0, true},        // face overlap
      {{1.05f, 0, 0}, 0, false},       // face gap of 0.05
      {{1.1f, 0, 0}, 45, true},        // the turned box's corner reaches x = 0.707
      {{0.0f, 1.3f, 0}, 45, false},    // above the turned box's top corner (y = 0.707)
      {{0.75f, 0.75f, 0}, 45, false},  // 0.56 from the turned box's edge x + y = 0.707
  };
  // The first two rows differ only in the distance to the corner at (0.5, 0.5): 0.4 times the
  // square root of 2 is 0.57, beyond the radius, while 0.3 times it is 0.42, within it. In the
  // fifth row 1.1 - 0.707 leaves 0.39, so the shapes touch.
  for (const Case& c : table) {
    // A new engine for each row keeps contacts and counters from carrying over.
    testing_support::HeadlessEngine local;
    PhysicsWorld& w = PhysicsWorld::install(local.engine());
    GameObject& b = local.scene().createObject("box");
    b.transform().setLocalEulerAngles({0, 0, c.boxTurnZ});
    b.addComponent<BoxCollider>().isTrigger = true;
    auto& log = b.addComponent<TriggerLog>();
    GameObject& s = local.scene().createObject("sphere");
    s.transform().setLocalPosition(c.spherePos);
    s.addComponent<SphereCollider>();
    for (int i = 0; i < 3; ++i) {
      w.step(Time::kFixedDelta);
    }
    SCOPED_TRACE(std::to_string(c.spherePos.x) + "," + std::to_string(c.spherePos.y));
    // Three steps ran, so a count of 1 also shows that a lasting contact is not reported again.
    EXPECT_EQ(log.enters, c.touching ? 1 : 0);
    EXPECT_EQ(w.contactCount(), c.touching ? 1u : 0u);
  }
}

TEST_F(PhysicsWorldTest, TriggersOnAChildFollowARotatingParent) {
  GameObject& tunnel = h.scene().createObject("tunnel");
  // The item itself never moves; its world position changes only through the parent, which the
  // world has to notice.
  GameObject& item = box("item", {2, 0, 0}, glm::vec3(0.4f), false, &tunnel.transform());
  item.setTag("Obstacle");
  GameObject& vehicle = sphere("vehicle", {0, 2, 0}, 0.3f, true);
  auto& log = vehicle.addComponent<TriggerLog>();
  std::vector<int> enteredAt;
  std::vector<int> exitedAt;
  for (int i = 1; i <= 18; ++i) {
    tunnel.transform().rotate({0, 0, 1}, 10.0f);  // +x turns toward +y
    // The counters are saved before the step, so a rise can be tied to this turn.
    const int enters = log.enters;
    const int exits = log.exits;
    steps(1);
    if (log.enters > enters) enteredAt.push_back(i);
    if (log.exits > exits) exitedAt.push_back(i);
  }
  // The item is at 90 degrees (the vehicle) after 9 turns; it touches within about 16 degrees.
  ASSERT_EQ(enteredAt.size(), 1u);
  ASSERT_EQ(exitedAt.size(), 1u);
  // After 8 turns the item is 10 degrees short of the vehicle, about 0.35 away, and touches; after
  // 7 it is 20 degrees short, about 0.7 away, and does not. Leaving mirrors this, and one turn of
  // slack is allowed on both sides.
  EXPECT_GE(enteredAt[0], 8);
  EXPECT_LE(enteredAt[0], 9);
  EXPECT_GE(exitedAt[0], 10);
  EXPECT_LE(exitedAt[0], 11);
}

TEST_F(PhysicsWorldTest, RaycastHonoursLayerMasksDistanceAndActivity) {
  // The floor's top lies at -1 + 0.5 = -0.5, hence the distance 0.5 from the origin and the miss
  // with a reach of 0.4. The wall's near face is at 5 - 0.5 = 4.5.
  GameObject& floor = box("floor", {0, -1, 0}, {10, 1, 10}, false);
  floor.setLayer(9);
  GameObject& wall = box("wall", {5, 0, 0}, {1, 10, 10}, true);
  wall.setLayer(3);
  struct Case {
    glm::vec3 dir;
    float maxDistance;
    engine::LayerMask mask;
    const char* hit;  // nullptr: miss
    float distance;
  };
  // 512 is 2 to the power of 9, the bit of layer 9 written out. The last row has a zero direction,
  // which must give a miss and not a division by zero.
  const Case table[] = {
      {{0, -1, 0}, 100, engine::layerBit(9), "floor", 0.5f},
      {{0, -1, 0}, 100, engine::layerBit(3), nullptr, 0},
      {{0, -1, 0}, 100, engine::kAllLayers, "floor", 0.5f},
      {{0, -1, 0}, 0.4f, engine::kAllLayers, nullptr, 0},
      {{0, -3, 0}, 100, 512, "floor", 0.5f},  // direction is normalised
      {{1, 0, 0}, 100, engine::layerBit(9), nullptr, 0},
      {{1, 0, 0}, 100, engine::layerBit(3), "wall", 4.5f},  // triggers are hit
      {{1, 0, 0}, 100, engine::layerBit(3) | engine::layerBit(9), "wall", 4.5f},
      {{0, 0, 0}, 100, engine::kAllLayers, nullptr, 0},
  };
  for (const Case& c : table) {
    auto hit = world.raycast({0, 0, 0}, c.dir, c.maxDistance, c.mask);
    SCOPED_TRACE(std::string(c.hit ? c.hit : "miss") + " mask " + std::to_string(c.mask));
    // Stops the test on a mismatch, so the block below compares names only when a hit was
    // expected.
    ASSERT_EQ(hit.has_value(), c.hit != nullptr);
    if (hit) {
      EXPECT_EQ(hit->collider->gameObject().name(), c.hit);
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
      // The ray starts at the origin, so the hit point equals the unit direction times the
      // distance.
      EXPECT_NEAR(glm::length(hit->point - c.dir / glm::length(c.dir) * c.distance), 0.0f, 1e-3f);
      // The surfaces are hit head-on, so the normal points straight back along the ray and the dot
      // product is 1.
      EXPECT_NEAR(glm::dot(hit->normal, -c.dir / glm::length(c.dir)), 1.0f, 1e-4f);
    }
  }
  floor.setActive(false);
  // No step runs between the switch and the ray, so the query itself has to respect the active
  // state.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, -1, 0}, 100, engine::layerBit(9)).has_value());
  floor.setActive(true);
  EXPECT_TRUE(world.raycast({0, 0, 0}, {0, -1, 0}, 100, engine::layerBit(9)).has_value());
  // Moved by code since the last step: the ray sees the new pose.
  floor.transform().setLocalPosition({0, -3, 0});
  auto moved = world.raycast({0, 0, 0}, {0, -1, 0}, 100, engine::layerBit(9));
  ASSERT_TRUE(moved.has_value());
  // The floor's top is now at -3 + 0.5 = -2.5.
  EXPECT_NEAR(moved->distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, CenterAndSizeFollowTheObjectsTurnAndScale) {
  GameObject& o = box("offset", {0, 0, 0}, glm::vec3(1.0f), false);
  o.getComponent<BoxCollider>()->center = {2, 0, 0};
  o.transform().setLocalEulerAngles({0, 0, 90});  // the centre lands on +y
  struct Case {
    glm::vec3 scale;
    float distance;  // from (0, 10, 0) straight down
  };
  // Scale applies before the turn, to centre and size alike. With (3, 1, 1) the centre moves to 6
  // and the half size grows to 1.5, so the top is at 7.5 although world y itself is not scaled.
  const Case table[] = {
      {{1, 1, 1}, 10.0f - 2.5f}, {{2, 2, 2}, 10.0f - 5.0f}, {{3, 1, 1}, 10.0f - 7.5f}};
  for (const Case& c : table) {
    o.transform().setLocalScale(c.scale);
    auto hit = world.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.scale.x;
  }
  // Nothing is left at x = 2, where the centre would be without the turn.
  EXPECT_FALSE(world.raycast({2, 10, 0}, {0, -1, 0}, 20).has_value());
}

TEST_F(PhysicsWorldTest, MeshCollidersUseTheTrianglesScaledWithTheObject) {
  auto quad = std::make_shared<engine::Mesh>();
  // A flat square of edge 2 in the plane y = 0, made of two triangles that share the diagonal from
  // corner 0 to corner 2.
  quad->setVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
  quad->setTriangles({0, 2, 1, 0, 3, 2});
  GameObject& ground = h.scene().createObject("ground");
  ground.transform().setLocalPosition({0, -2, 0});
  ground.addComponent<MeshCollider>().mesh = quad;
  auto down = [this](float x) { return world.raycast({x, 0, 0}, {0, -1, 0}, 10); };
  ASSERT_TRUE(down(0.5f).has_value());
  EXPECT_NEAR(down(0.5f)->distance, 2.0f, 1e-3f);
  EXPECT_FALSE(down(1.5f).has_value());
  ground.transform().setLocalScale({2, 1, 2});
  // Scaling x by 2 moves the edge from 1 to 2, so the ray at 1.5 that missed before now hits.
  EXPECT_TRUE(down(1.5f).has_value());

  // A sphere trigger touches the flat mesh only when it reaches its plane.
  GameObject& probe = sphere("probe", {0, -1.4f, 0}, 0.5f, true);
  auto& log = probe.addComponent<TriggerLog>();
  steps(2);
  // The sphere's lowest point is at -1.4 - 0.5 = -1.9, just above the plane at -2. Moved to -1.6
  // it reaches -2.1 and crosses it.
  EXPECT_EQ(log.enters, 0);
  probe.transform().setLocalPosition({0, -1.6f, 0});
  steps(2);
  EXPECT_EQ(log.enters, 1);
}

TEST_F(PhysicsWorldTest, BadMeshesAreLoggedAndSkipped) {
  GameObject& empty = h.scene().createObject("empty");
  empty.addComponent<MeshCollider>();
  auto broken = std::make_shared<engine::Mesh>();
  broken->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Index 7 is out of range because the mesh has just three vertices.
  broken->setTriangles({0, 1, 7});
  GameObject& bad = h.scene().createObject("bad");
  bad.addComponent<MeshCollider>().mesh = broken;
  steps(3);
  EXPECT_TRUE(h.logContains("\"empty\" has no mesh"));
  EXPECT_TRUE(h.logContains("\"bad\" has a triangle index out of range"));
  EXPECT_FALSE(world.raycast({0.2f, 0.2f, 1}, {0, 0, -1}, 5).has_value());
  // Fixing the data brings the collider in.
  broken->setTriangles({0, 1, 2});
  // The mesh is changed in place and the component is left alone, so the world must look at the
  // data again instead of remembering the refusal.
  EXPECT_TRUE(world.raycast({0.2f, 0.2f, 1}, {0, 0, -1}, 5).has_value());
}

TEST_F(PhysicsWorldTest, DestroyedColliderMidContactEndsSilently) {
  GameObject& vehicle = sphere("vehicle", {0, 0, 0}, 0.5f, true);
  auto& log = vehicle.addComponent<TriggerLog>();
  GameObject& item = sphere("item", {0.5f, 0, 0}, 0.5f, false);
  steps(1);
  ASSERT_EQ(log.enters, 1);
  // Destruction is deferred: the object still exists during the next two steps and is freed by the
  // frame after them.
  h.scene().destroy(item);
  steps(2);  // pending destruction already takes it out
  h.frames(1);
  steps(2);
  EXPECT_EQ(log.enters, 1);
  // A contact that ends because one side is destroyed raises no exit, so handlers cannot count on
  // enters and exits matching.
  EXPECT_EQ(log.exits, 0);
  EXPECT_EQ(world.colliderCount(), 1u);
  EXPECT_EQ(world.contactCount(), 0u);

  // A collider component removed on its own goes the same way.
  GameObject& other = sphere("other", {-0.5f, 0, 0}, 0.5f, false);
  steps(1);
  ASSERT_EQ(log.enters, 2);
  // Only the collider goes; the object stays in the scene.
  other.removeComponent(*other.getComponent<SphereCollider>());
  h.frames(1);
  steps(2);
  EXPECT_EQ(log.enters, 2);
  EXPECT_EQ(log.exits, 0);
}

TEST_F(PhysicsWorldTest, HandlerThatDestroysTheOtherSideGetsOneEvent) {
  GameObject& vehicle = sphere("vehicle", {0, 0, 0}, 0.5f, true);
  auto& collector = vehicle.addComponent<Collector>();
  for (int i = 0; i < 3; ++i) {
    // The cubes sit at x = 0, 0.2 and 0.4, all within the touching distance of 0.5 + 0.3 = 0.8, so
    // all three contacts start in the same step.
    sphere("cube" + std::to_string(i), {0.2f * static_cast<float>(i), 0, 0}, 0.3f, false);
  }
  // The destroyed cubes are still in the scene for the second and third step, but must not be
  // reported again.
  steps(3);
  h.frames(1);
  steps(3);
  EXPECT_EQ(collector.enters, 3);
  EXPECT_EQ(world.colliderCount(), 1u);
  EXPECT_EQ(h.scene().find("cube0"), nullptr);
}

TEST_F(PhysicsWorldTest, InactiveObjectsLeaveAndRejoinWithAFreshEnter) {
  GameObject& vehicle = sphere("vehicle", {0, 0, 0}, 0.5f, true);
  auto& log = vehicle.addComponent<TriggerLog>();
  GameObject& segment = h.scene().createObject("segment");
  sphere("item", {0.5f, 0, 0}, 0.5f, false, &segment.transform());
  steps(1);
  // Switching off the parent is enough to take the item out of the world.
  segment.setActive(false);
  steps(2);
  EXPECT_EQ(world.contactCount(), 0u);
  segment.setActive(true);
  steps(1);
  // Coming back counts as a new contact, although no exit was sent when the item left.
  EXPECT_EQ(log.enters, 2);
  EXPECT_EQ(log.exits, 0);
  // A disabled collider does not take part either.
  vehicle.getComponent<SphereCollider>()->setEnabled(false);
  steps(1);
  EXPECT_EQ(world.contactCount(), 0u);
}

TEST_F(PhysicsWorldTest, WorldGoingFirstLeavesNoDanglingColliders) {
  GameObject& a = sphere("a", {0, 0, 0}, 0.5f, true);
  a.addComponent<Rigidbody>();
  sphere("b", {0.5f, 0, 0}, 0.5f, false);
  steps(1);
  h.engine().services().clear();  // the world is freed before its colliders
  // The collider and the rigid body are torn down after their world, so they must not reach back
  // into it.
  h.scene().destroy(a);
  h.frames(3);
  EXPECT_EQ(h.scene().find("a"), nullptr);
  // No hook threw during the teardown.
  EXPECT_EQ(h.engine().failureCount(), 0);
}

class RigidbodyTest : public PhysicsWorldTest {
 protected:
  // The sphere is solid with radius 0.5. Gravity is set after the component has been added, so it
  // has to take effect at the next step.
  Rigidbody& ball(glm::vec3 pos, bool gravity) {
    GameObject& o = sphere("ball", pos, 0.5f, false);
    auto& rb = o.addComponent<Rigidbody>();
    rb.useGravity = gravity;
    return rb;
  }
};

TEST_F(RigidbodyTest, VelocityMovesTheObjectAndGravityIsOptional) {
  Rigidbody& rb = ball({0, 0, 0}, false);
  rb.setVelocity({2, 0, 0});
  // 50 steps of 0.02 s are one second, so a speed of 2 covers 2 units.
  steps(50);
  EXPECT_NEAR(rb.transform().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(rb.transform().position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);

  // Placed at x = 10, clear of the first ball, which keeps moving during these steps.
  Rigidbody& falling = ball({10, 0, 0}, true);
  // The sum gives a drop of about 5.00, against 4.905 for exact motion. The tolerance of 0.01
  // tells the two apart, so a change of integrator would fail here.
  steps(50);
  // One second of semi-implicit Euler at 50 Hz: g * dt^2 * n(n + 1) / 2.
  EXPECT_NEAR(falling.transform().position().y, -9.81f * 0.0004f * 50 * 51 / 2, 1e-2f);
  EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
}

TEST_F(RigidbodyTest, ForcesAndImpulsesScaleWithMass) {
  struct Case {
    engine::ForceMode mode;
    glm::vec3 amount;
    int times;
    float velocity;  // after the steps, mass 2
  };
  const Case table[] = {
      {engine::ForceMode::Force, {4, 0, 0}, 50, 2.0f},
      {engine::ForceMode::Acceleration, {4, 0, 0}, 50, 4.0f},
      {engine::ForceMode::Impulse, {2, 0, 0}, 1, 1.0f},
      {engine::ForceMode::VelocityChange, {2, 0, 0}, 1, 2.0f},
  };
  // With mass 2, a force of 4 for one second gives 4 / 2 = 2, and an impulse of 2 gives 1. The
  // other two modes ignore mass and give 4 and 2.
  for (const Case& c : table) {
    Rigidbody& rb = ball({0, 20, 0}, false);
    rb.mass = 2.0f;
    for (int i = 0; i < c.times; ++i) {
      // Added again before each step, because a force acts for one step only; if it lingered, the
      // speed would grow far past the expected value.
      rb.addForce(c.amount, c.mode);
      steps(1);
    }
    EXPECT_NEAR(rb.velocity().x, c.velocity, 1e-3f) << static_cast<int>(c.mode);
    // The next row puts its ball in the same place, so this one has to be gone first or the two
    // would collide.
    h.scene().destroy(rb.gameObject());
    h.frames(1);
  }
}

TEST_F(RigidbodyTest, KinematicBodiesFollowCodeAndResumeTheirVelocity) {
  Rigidbody& rb = ball({0, 0, 0}, false);
  rb.setVelocity({1, 0, 0});
  steps(10);
  const float x0 = rb.transform().position().x;
  EXPECT_NEAR(x0, 0.2f, 1e-4f);
  rb.isKinematic = true;
  steps(10);
  // The velocity of 1 is kept but not applied while the body is kinematic.
  EXPECT_NEAR(rb.transform().position().x, x0, 1e-6f);
  rb.transform().setPosition({5, 0, 0});
  // No step has run since the move, so the ray must pick up the new position of a kinematic body
  // by itself.
  auto hit = world.raycast({5, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), "ball");
  rb.isKinematic = false;
  steps(10);
  // Ten steps at the old speed add 0.2 to the new position, so neither the pause nor the move
  // changed the velocity.
  EXPECT_NEAR(rb.transform().position().x, 5.2f, 1e-4f);
}

TEST_F(RigidbodyTest, BodiesRestOnSolidCollidersAndPassThroughTriggers) {
  auto& ground = box("ground", {0, -0.5f, 0}, {10, 1, 10}, false).addComponent<TriggerLog>();
  auto& gate = box("gate", {0, 3, 0}, {10, 0.2f, 10}, true).addComponent<TriggerLog>();
  // The wall reaches down to y = -1 and cuts into the ground, which makes the pair of touching
  // static solids checked below. The ball falls at x = 0 and stays clear of it.
  auto& wall = box("wall", {3, 0, 0}, {0.2f, 2, 10}, false).addComponent<TriggerLog>();
  Rigidbody& rb = ball({0, 5, 0}, true);
  // Falling 4.5 units takes just under a second, so three seconds leave time to come to rest.
  steps(150);
  // The ground's top is at y = 0, so the ball's centre rests one radius above it.
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(rb.velocity().y, 0.0f, 0.05f);
  // The ball falls through the gate once and does not bounce back up into it.
  EXPECT_EQ(gate.enters, 1);
  EXPECT_EQ(gate.exits, 1);
  // Solid contacts are collisions, not trigger events; two static solids never touch.
  EXPECT_EQ(ground.enters, 0);
  EXPECT_EQ(wall.enters, 0);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsTheOrientation) {
  Rigidbody& spinning = ball({0, 0, 0}, false);
  spinning.setAngularVelocity({0, 0, 3});
  Rigidbody& frozen = ball({5, 0, 0}, false);
  frozen.freezeRotation = true;
  frozen.setAngularVelocity({0, 0, 3});
  steps(20);
  EXPECT_FALSE(engine::rotationsEqual(spinning.transform().rotation(), glm::quat(1, 0, 0, 0)));
  EXPECT_TRUE(engine::rotationsEqual(frozen.transform().rotation(), glm::quat(1, 0, 0, 0)));
  // Code may still turn a frozen body.
  frozen.transform().setRotation(engine::angleAxis(30, {0, 1, 0}));
  // These steps must not put back the orientation the body had before it was turned by code.
  steps(5);
  EXPECT_TRUE(
      engine::rotationsEqual(frozen.transform().rotation(), engine::angleAxis(30, {0, 1, 0})));
}

TEST_F(RigidbodyTest, ValuesThatAreNotFiniteNeverReachTheSimulation) {
  Rigidbody& rb = ball({0, 0, 0}, false);
  rb.setVelocity({1, 0, 0});
  // Gives the body a known good state, so the refused calls below have something to leave
  // unchanged.
  steps(1);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One bad component rejects the whole vector: x stays 1 instead of being cleared.
  rb.setVelocity({nan, 0, 0});
  rb.setAngularVelocity({0, inf, 0});
  for (auto mode : {engine::ForceMode::Force, engine::ForceMode::Impulse,
                    engine::ForceMode::Acceleration, engine::ForceMode::VelocityChange}) {
    rb.addForce({0, -inf, nan}, mode);
  }
  steps(10);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
  EXPECT_EQ(rb.velocity().y, 0.0f);
  // One step before and ten after the refused calls make 11 * 0.02 = 0.22 at speed 1.
  EXPECT_NEAR(rb.transform().position().x, 0.22f, 1e-4f);
  EXPECT_TRUE(std::isfinite(rb.transform().position().z));
  // One line per body, not one per call.
  int lines = 0;
  for (const std::string& line : h.logLines()) {
    lines += line.find("not a finite number") != std::string::npos ? 1 : 0;
  }
  // Six calls were refused, two setters and four forces, yet the log holds one line.
  EXPECT_EQ(lines, 1);
}

}  // namespace
