/*
 * Mirrors the engine's colliders and rigid bodies into a Bullet world and carries the results
 * back. Registering a component just creates bookkeeping; Bullet shapes and objects are built
 * lazily by sync, which compares each Record with its component and the transform. A step runs
 * sync, simulation, writeBack and dispatchContacts in that order, so trigger handlers see the
 * poses after the move. Casts run sync first too, so it may happen several times between steps.
 * Each Bullet object's user pointer leads back to its Record, which is how contacts and cast hits
 * find the collider.
 */
#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/pointer_drag.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace engine {
namespace {

// Bullet treats mass 0 as immovable, so a dynamic body with zero or negative mass is raised to
// this value and keeps moving.
constexpr float kMinMass = 1e-4f;
// Keeps the end point of a cast finite when the caller passes an infinite distance.
constexpr float kMaxRayDistance = 1e6f;
// Convex hulls get a thin margin so "touching" means the hull itself touches.
constexpr float kHullMargin = 0.001f;
// Upper limit of a box's margin; buildShape lowers it for thin boxes.
constexpr float kBoxMargin = 0.04f;
// Broad-phase groups. Triggers and dynamic bodies meet everything, also colliders that are
// static or moved by code (the vehicle's trigger and the tunnel's items are both driven by
// their transforms); two plain solid colliders never need a contact test.
constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;
constexpr int kDynamicGroup = 4;
constexpr int kAllGroups = -1;

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first while Bullet's takes it last, hence the different order in the
// two conversions.
glm::quat toGlm(const btQuaternion& q) {
  return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                   static_cast<float>(q.z()));
}

// What a collider's Bullet shape was built from; any change rebuilds it.
struct ShapeKey {
  Collider::Shape kind = Collider::Shape::Box;
  glm::vec3 size{0.0f};
  float radius = 0.0f;
  const Mesh* mesh = nullptr;
  // Catches a mesh whose data changed while its pointer stayed the same.
  uint64_t meshVersion = 0;
  bool hull = false;
  glm::vec3 scale{1.0f};
  bool operator==(const ShapeKey&) const = default;
};

// Exact comparison on purpose: writeBack stores the pose as the transform returns it, so an object
// nobody moved compares equal and any difference means that code moved it.
bool samePose(const glm::vec3& p0, const glm::quat& q0, const glm::vec3& p1, const glm::quat& q1) {
  return p0 == p1 && q0 == q1;
}

}  // namespace

// Owns the Bullet world and one Record per registered collider. Rigidbodies have no Record of
// their own; sync binds each to a collider on the same game object, and without such a collider a
// body is not simulated.
struct PhysicsWorld::Impl {
  struct Record;
  // Whether a ray or a sweep with this layer mask may touch the object behind proxy; triggers
  // only when asked.
  static bool castMayTouch(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers);
  // The hit a ray or a sweep of dist along dir reports for what its callback found.
  static RaycastHit castHit(const btCollisionObject* object, const btVector3& point,
                            const btVector3& normal, btScalar fraction, float dist,
                            const glm::vec3& dir);
  // Member order matters: Bullet keeps raw pointers from object to shape, from shape to bvh and
  // from bvh to triangles. Members are destroyed in reverse, so each user goes before what it
  // points at.
  struct Record {
    uint64_t id = 0;
    Collider* collider = nullptr;
    ShapeKey key;
    bool hasShape = false;
    bool shapeFailed = false;  // logged once until the inputs change
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;  // unscaled triangles, shared by scale changes
    uint64_t bvhVersion = 0;
    const Mesh* bvhMesh = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when bound to a Rigidbody
    Rigidbody* body = nullptr;
    bool kinematic = false;
    // The mass last given to Bullet, after the kMinMass floor; 0 for a kinematic body.
    float mass = 0.0f;
    bool inWorld = false;
    int group = 0;  // broad-phase group it was added with
    // The transform's pose when it last agreed with Bullet, written both when a pose is pushed in
    // and when a result is written back.
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    // False for a freshly made object, which forces the next sync to push the pose, and for a
    // dynamic body its velocities too.
    bool posed = false;
  };

  explicit Impl(Engine& e) : engine(e) {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
  }

  // Objects leave the Bullet world before they are freed, and the world goes last. Clearing world_
  // matters because components may outlive this world, and a Rigidbody's destructor calls remove
  // through that pointer.
  ~Impl() {
    for (auto& [id, r] : records) {
      detach(*r);
      r->collider->world_ = nullptr;
    }
    records.clear();
    for (Rigidbody* b : bodies) {
      b->world_ = nullptr;
    }
    world.reset();
  }

  // Decides whether a component counts in the simulation right now. The parent walk starts at the
  // object itself, so destroying an ancestor takes its descendants out at once, even while they
  // still exist.
  bool participates(const Component& c) const {
    if (!c.isActiveAndEnabled()) {
      return false;
    }
    const Scene* s = &c.scene();
    if (s != &engine.activeScene() && s != &engine.persistentScene()) {
      return false;  // a scene still loading in the background
    }
    for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
      if (t->gameObject().pendingDestroy()) {
        return false;
      }
    }
    return true;
  }

  void detach(Record& r) {
    if (r.inWorld) {
      // Removing also frees the pair's contact manifolds, so none outlives the object.
      if (auto* rb = btRigidBody::upcast(r.object.get())) {
        world->removeRigidBody(rb);
      } else {
        world->removeCollisionObject(r.object.get());
      }
      r.inWorld = false;
    }
  }

  void attach(Record& r) {
    if (r.inWorld) {
      return;
    }
    r.group = groupOf(r);
    // Bullet pairs two objects when each one's group is in the other's mask. Solids carry mask 2 |
    // 4 = 6, so solid against solid gives 1 & 6 = 0 and is skipped, while solid against trigger
    // gives 2 & 6 = 2 and passes.
    const int mask = r.group == kSolidGroup ? (kTriggerGroup | kDynamicGroup) : kAllGroups;
    if (auto* rb = btRigidBody::upcast(r.object.get())) {
      world->addRigidBody(rb, r.group, mask);
    } else {
      world->addCollisionObject(r.object.get(), r.group, mask);
    }
    r.inWorld = true;
  }

  // Trigger is tested first, so a trigger on a dynamic body lands in the trigger group. A
  // kinematic body counts as solid, since code moves it.
  static int groupOf(const Record& r) {
    if (r.collider->isTrigger) {
      return kTriggerGroup;
    }
    return r.body != nullptr && !r.kinematic ? kDynamicGroup : kSolidGroup;
  }

  // Fills in just the fields its shape kind uses and leaves the rest at their defaults, so two
  // keys differ exactly when the built shape would.
  ShapeKey keyFor(const Collider& c, const glm::vec3& scale, bool hasBody) const {
    ShapeKey k;
    k.kind = c.shape();
    k.scale = scale;
    switch (c.shape()) {
      case Collider::Shape::Box:
        k.size = glm::abs(static_cast<const BoxCollider&>(c).size);
        break;
      case Collider::Shape::Sphere:
        k.radius = std::abs(static_cast<const SphereCollider&>(c).radius);
        break;
      case Collider::Shape::Mesh: {
        const auto& m = static_cast<const MeshCollider&>(c);
        k.mesh = m.mesh.get();
        k.meshVersion = m.mesh ? m.mesh->version() : 0;
        // Bullet's triangle meshes are meant for objects that do not move under simulation, so a
        // mesh bound to any Rigidbody, kinematic or not, becomes its convex hull.
        k.hull = m.convex || hasBody;
        break;
      }
    }
    return k;
  }

  // Builds the Bullet shape for key; false (logged once) when the data cannot make one.
  bool buildShape(Record& r, const ShapeKey& k) {
    // The old object may still point at this shape, so the caller must have detached it and must
    // replace or drop it afterwards.
    r.shape.reset();
    const std::string who = "\"" + r.collider->gameObject().name() + "\"";
    switch (k.kind) {
      case Collider::Shape::Box: {
        // Bullet wants half extents: size 2 at scale 3 gives 3 on that axis.
        const glm::vec3 half = 0.5f * k.size * k.scale;
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The margin lies inside the box; thin boxes need a thinner one.
        const float smallest = std::min({half.x, half.y, half.z});
        // With a smallest half extent of 0.1 the margin is 0.025; from 0.16 upwards the full 0.04
        // applies.
        box->setMargin(std::min(kBoxMargin, 0.25f * smallest));
        r.shape = std::move(box);
        return true;
      }
      case Collider::Shape::Sphere: {
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        const float s = std::max({k.scale.x, k.scale.y, k.scale.z});
        r.shape = std::make_unique<btSphereShape>(k.radius * s);
        return true;
      }
      case Collider::Shape::Mesh:
        break;
    }
    const auto& mc = static_cast<const MeshCollider&>(*r.collider);
    if (!mc.mesh || mc.mesh->vertices().empty()) {
      fail(r, "MeshCollider on " + who + " has no mesh; it does not collide");
      return false;
    }
    const auto& verts = mc.mesh->vertices();
    if (k.hull) {
      auto hull = std::make_unique<btConvexHullShape>();
      for (const glm::vec3& v : verts) {
        // The scale is baked into the points, so a new scale means a new hull. Passing false
        // postpones the bounds until recalcLocalAabb below, instead of recomputing them per point.
        hull->addPoint(toBt(v * k.scale), false);
      }
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      r.shape = std::move(hull);
      return true;
    }
    // Building the tree is the costly part, so it is kept while mesh and version match; a mere
    // change of scale falls through to a new thin wrapper around it.
    if (!r.bvh || r.bvhMesh != mc.mesh.get() || r.bvhVersion != mc.mesh->version()) {
      const auto& tris = mc.mesh->triangles();
      auto mesh = std::make_unique<btTriangleMesh>();
      const int count = static_cast<int>(verts.size());
      // An incomplete group at the end is ignored: 7 indices give two triangles.
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // One bad index rejects the whole mesh. The triangles collected so far live in a local, so
        // the record's members are still untouched here.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
          fail(r, "MeshCollider on " + who +
                      " has a triangle index out of range; it does not collide");
          return false;
        }
        mesh->addTriangle(toBt(verts[static_cast<size_t>(a)]), toBt(verts[static_cast<size_t>(b)]),
                          toBt(verts[static_cast<size_t>(c)]), false);
      }
      if (mesh->getNumTriangles() == 0) {
        fail(r, "MeshCollider on " + who + " has no triangles; it does not collide");
        return false;
      }
      // The old tree reads the old triangles, so it has to go before the assignment below frees
      // them.
      r.bvh.reset();
      r.triangles = std::move(mesh);
      r.bvh = std::make_unique<btBvhTriangleMeshShape>(r.triangles.get(), true);
      r.bvhMesh = mc.mesh.get();
      r.bvhVersion = mc.mesh->version();
    }
    r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(r.bvh.get(), toBt(k.scale));
    return true;
  }

  // syncRecord clears shapeFailed when the key changes, so a collider warns once per set of inputs
  // and not on each step.
  void fail(Record& r, const std::string& line) {
    if (!r.shapeFailed) {
      engine.log().warning(line);
    }
    r.shapeFailed = true;
  }

  // Makes a new Bullet object around the existing shape, which must be valid. Going between plain
  // collider and body, or between kinematic and dynamic, always comes through here rather than
  // altering the old object.
  void makeObject(Record& r, Rigidbody* rb) {
    detach(r);
    r.object.reset();
    r.body = rb;
    r.kinematic = rb != nullptr && rb->isKinematic;
    if (rb != nullptr) {
      const bool dynamic = !rb->isKinematic;
      // Kinematic bodies need mass 0 in addition to the flag set below.
      r.mass = dynamic ? std::max(rb->mass, kMinMass) : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (dynamic) {
        r.shape->calculateLocalInertia(r.mass, inertia);
      }
      // No motion state is passed: poses go in through setPose and writeBack reads them straight
      // from the body.
      btRigidBody::btRigidBodyConstructionInfo info(r.mass, nullptr, r.shape.get(), inertia);
      auto body = std::make_unique<btRigidBody>(info);
      if (!dynamic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      }
      r.object = std::move(body);
    } else {
      r.object = std::make_unique<btCollisionObject>();
      r.object->setCollisionShape(r.shape.get());
    }
    // Sleeping objects skip the narrow phase; triggers must see every step.
    r.object->setActivationState(DISABLE_DEACTIVATION);
    // The address stays valid because records holds each Record by unique_ptr, so changes to the
    // map do not move it.
    r.object->setUserPointer(&r);
    r.posed = false;
  }

  // Places the shape's centre, not the object's origin, at the Bullet origin; writeBack undoes the
  // same offset.
  void setPose(Record& r, const glm::vec3& pos, const glm::quat& rot, const glm::vec3& offset) {
    btTransform t(toBt(rot), toBt(pos + offset));
    r.object->setWorldTransform(t);
    if (auto* rb = btRigidBody::upcast(r.object.get())) {
      rb->setInterpolationWorldTransform(t);
      // Also refreshes the body's world-space inertia for the new rotation.
      rb->setCenterOfMassTransform(t);
    }
    // Without this, a cast made before the next step would search the old bounds. An object
    // outside the world has no broad-phase entry to update.
    if (r.inWorld) {
      world->updateSingleAabb(r.object.get());
    }
  }

  // Brings one record up to date in a fixed order: shape, object, group and flags, velocities and
  // forces, pose, and finally entry into the world. Later stages rely on r.object, so a record
  // without a usable shape returns early.
  void syncRecord(Record& r, Rigidbody* rb) {
    Collider& c = *r.collider;
    Transform& t = c.transform();
    // Sizes must be positive, so mirroring by a negative scale is dropped.
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const ShapeKey key = keyFor(c, scale, rb != nullptr);

    // remove(Rigidbody) empties r.object, which makes this true and turns the record back into a
    // plain collider.
    bool rebuild = !r.object || r.body != rb || (rb != nullptr && r.kinematic != rb->isKinematic);
    if (!r.hasShape || !(key == r.key)) {
      // These inputs have already failed; trying again would repeat the work with the same
      // outcome.
      if (r.shapeFailed && key == r.key) {
        return;
      }
      r.key = key;
      r.shapeFailed = false;
      // The world must not hold an object whose shape is about to be freed.
      detach(r);
      r.hasShape = buildShape(r, key);
      if (!r.hasShape) {
        r.object.reset();
        return;
      }
      rebuild = true;
    }
    if (rebuild) {
      makeObject(r, rb);
    }

    // Bullet takes the group when an object is added, so toggling isTrigger means taking it out
    // and adding it again.
    if (r.inWorld && r.group != groupOf(r)) {
      detach(r);  // re-added below with the new group
    }
    int flags = r.object->getCollisionFlags();
    // With this flag Bullet still finds the contacts, which trigger events need, but does not push
    // the objects apart.
    flags = c.isTrigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                        : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    r.object->setCollisionFlags(flags);

    // The centre is scaled, then rotated: centre (1, 0, 0) at scale 2, turned 90 degrees about Y,
    // gives an offset of (0, 0, -2).
    const glm::vec3 offset = rot * (c.center * scale);
    auto* body = btRigidBody::upcast(r.object.get());
    const bool dynamic = body != nullptr && rb != nullptr && !rb->isKinematic;
    if (dynamic) {
      // Has to run before posed becomes true, because it uses posed to recognise a new body and
      // hand it the stored velocities.
      syncDynamic(r, *body, *rb);
      // Code that moved the object since the last step places the body there.
      if (!r.posed || !samePose(pos, rot, r.lastPos, r.lastRot)) {
        setPose(r, pos, rot, offset);
        r.lastPos = pos;
        r.lastRot = rot;
        r.posed = true;
      }
    } else {
      if (rb != nullptr) {
        // Kinematic: forces do nothing; velocity is kept for when it turns dynamic again.
        rb->force_ = rb->impulse_ = rb->acceleration_ = rb->velocityChange_ = glm::vec3(0.0f);
        rb->velocitySet_ = rb->angularVelocitySet_ = false;
      }
      if (!r.posed || !samePose(pos, rot, r.lastPos, r.lastRot)) {
        setPose(r, pos, rot, offset);
        r.lastPos = pos;
        r.lastRot = rot;
        r.posed = true;
      }
    }
    // Reached by new records, by those detached above and by colliders that take part again after
    // being inactive.
    if (!r.inWorld) {
      attach(r);
      world->updateSingleAabb(r.object.get());
      if (dynamic) {
        applyGravity(*body, *rb);  // adding a body resets its gravity to the world's
      }
    }
  }

  // The flag stops Bullet from putting the world's gravity back on a body that opted out. setFlags
  // replaces the whole set, so any further body flag has to be added here. Bullet stores gravity
  // as a force, mass times acceleration, so this must follow a change of mass.
  void applyGravity(btRigidBody& body, const Rigidbody& rb) {
    body.setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity ? world->getGravity() : btVector3(0, 0, 0));
  }

  // Moves what code asked of the Rigidbody since the last sync into the Bullet body, then empties
  // the requests so that a second sync before the step does not apply them twice.
  void syncDynamic(Record& r, btRigidBody& body, Rigidbody& rb) {
    const float mass = std::max(rb.mass, kMinMass);
    if (mass != r.mass) {
      const bool was = r.inWorld;
      // The body is out of the world while its mass and inertia change, and goes back only if it
      // was in.
      detach(r);
      r.mass = mass;
      btVector3 inertia(0, 0, 0);
      r.shape->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
      if (was) {
        attach(r);
      }
    }
    applyGravity(body, rb);
    // A factor of 0 keeps contacts from turning the body; the spin it already has is cleared
    // separately below.
    body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    if (rb.freezeRotation) {
      body.setAngularVelocity(btVector3(0, 0, 0));
      rb.angularVelocity_ = glm::vec3(0.0f);
    }
    // Pushed just on request or for a new body. An impulse changes Bullet's velocity at once,
    // while velocity_ follows after the step, so pushing it on each sync would wipe an impulse
    // that a cast's sync had already applied.
    if (rb.velocitySet_ || !r.posed) {
      body.setLinearVelocity(toBt(rb.velocity_));
      rb.velocitySet_ = false;
    }
    if (rb.angularVelocitySet_ || !r.posed) {
      if (!rb.freezeRotation) {
        body.setAngularVelocity(toBt(rb.angularVelocity_));
      }
      // Cleared even when rotation is frozen, so a spin requested meanwhile does not appear after
      // unfreezing.
      rb.angularVelocitySet_ = false;
    }
    // Bullet divides by mass, so the mass-independent modes multiply by it first: at mass 2, an
    // acceleration of 3 becomes force 6, and a velocity change of 5 becomes impulse 10. The
    // floored mass is used so that the two cancel out.
    const glm::vec3 force = rb.force_ + rb.acceleration_ * mass;
    const glm::vec3 impulse = rb.impulse_ + rb.velocityChange_ * mass;
    if (force != glm::vec3(0.0f)) {
      body.applyCentralForce(toBt(force));
    }
    if (impulse != glm::vec3(0.0f)) {
      body.applyCentralImpulse(toBt(impulse));
    }
    rb.force_ = rb.impulse_ = rb.acceleration_ = rb.velocityChange_ = glm::vec3(0.0f);
  }

  // Brings every record in line with its component and the scene graph.
  void sync() {
    std::unordered_map<const GameObject*, Rigidbody*> byObject;
    for (Rigidbody* b : bodies) {
      if (participates(*b)) {
        // emplace keeps the first entry, so with several bodies on one object the one registered
        // first wins.
        byObject.emplace(&b->gameObject(), b);
      }
    }
    std::unordered_map<const GameObject*, bool> taken;
    for (auto& [id, r] : records) {
      if (!participates(*r->collider)) {
        // Shape and object are kept, so a collider that becomes active again need not be rebuilt
        // unless its inputs changed.
        detach(*r);
        continue;
      }
      Rigidbody* rb = nullptr;
      const GameObject* o = &r->collider->gameObject();
      // Records run in id order, so the first participating collider takes the body; further
      // colliders on the object get a null rb and follow the transform as plain ones.
      if (auto it = byObject.find(o); it != byObject.end() && !taken[o]) {
        rb = it->second;  // the earliest collider of the object is the body's shape
        taken[o] = true;
      }
      syncRecord(*r, rb);
    }
  }

  // After a step: bodies write their poses and velocities back to the scene graph.
  void writeBack() {
    for (auto& [id, r] : records) {
      // Kinematic bodies and plain colliders are driven by their transforms, so nothing flows back
      // for them.
      if (!r->inWorld || r->body == nullptr || r->kinematic) {
        continue;
      }
      auto* body = btRigidBody::upcast(r->object.get());
      Rigidbody& rb = *r->body;
      Transform& t = r->collider->transform();
      const btTransform& wt = body->getWorldTransform();
      const glm::quat rot = glm::normalize(toGlm(wt.getRotation()));
      // Uses the scale the shape was built with and the new rotation, reversing the offset that
      // setPose added.
      const glm::vec3 offset = rot * (r->collider->center * r->key.scale);
      t.setPosition(toGlm(wt.getOrigin()) - offset);
      if (!rb.freezeRotation) {
        t.setRotation(rot);
      }
      // Read back from the transform instead of copied from Bullet, since the conversion may
      // round. Otherwise the next sync would take the difference for a move by code and place the
      // body again.
      r->lastPos = t.position();
      r->lastRot = t.rotation();
      // velocitySet_ stays false: this is a result, not a request to push.
      rb.velocity_ = toGlm(body->getLinearVelocity());
      rb.angularVelocity_ = toGlm(body->getAngularVelocity());
    }
  }

  using Pair = std::pair<uint64_t, uint64_t>;

  // Collects the trigger pairs whose shapes touch after the latest collision pass, reading
  // Bullet's contact manifolds.
  std::set<Pair> touchingTriggerPairs() {
    std::set<Pair> now;
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      auto* a = static_cast<Record*>(m->getBody0()->getUserPointer());
      auto* b = static_cast<Record*>(m->getBody1()->getUserPointer());
      if (a == nullptr || b == nullptr || a == b) {
        continue;
      }
      if (!a->collider->isTrigger && !b->collider->isTrigger) {
        continue;
      }
      if (&a->collider->gameObject() == &b->collider->gameObject()) {
        continue;
      }
      bool touching = false;
      for (int j = 0; j < m->getNumContacts() && !touching; ++j) {
        // Bullet also keeps contact points for shapes that are merely close, with a positive
        // distance; those do not count.
        touching = m->getContactPoint(j).getDistance() <= 0;
      }
      if (touching) {
        // Smaller id first, so ids 7 and 3 give (3, 7) whichever body Bullet lists first, and
        // several manifolds for one pair collapse into one entry.
        now.insert(std::minmax(a->id, b->id));
      }
    }
    return now;
  }

  // Looks up by id rather than by pointer, so a collider that a handler has removed is noticed
  // instead of dereferenced.
  Record* live(uint64_t id) {
    auto it = records.find(id);
    if (it == records.end() || !it->second->inWorld || !participates(*it->second->collider)) {
      return nullptr;
    }
    return it->second.get();
  }

  void deliver(Collider& self, Collider& other, bool enter) {
    // A copy: a handler may add components to the object.
    std::vector<Component*> targets;
    for (const auto& c : self.gameObject().components()) {
      targets.push_back(c.get());
    }
    for (Component* c : targets) {
      // Checked right before each call, as an earlier handler may have disabled this component.
      if (!c->isActiveAndEnabled()) {
        continue;
      }
      if (enter) {
        engine.safeCall(*c, "onTriggerEnter", [c, &other] { c->onTriggerEnter(other); });
      } else {
        engine.safeCall(*c, "onTriggerExit", [c, &other] { c->onTriggerExit(other); });
      }
    }
  }

  // Compares this step's pairs with the previous ones. With (1,2) and (1,3) before and (1,2) and
  // (2,4) now, (2,4) enters, (1,3) exits and (1,2) raises nothing.
  void dispatchContacts() {
    std::set<Pair> now = touchingTriggerPairs();
    std::vector<Pair> entered;
    std::vector<Pair> exited;
    std::set_difference(now.begin(), now.end(), contacts.begin(), contacts.end(),
                        std::back_inserter(entered));
    for (const Pair& p : contacts) {
      // A side that left the simulation (destroyed, inactive) ends its contacts silently.
      if (now.count(p) == 0 && live(p.first) != nullptr && live(p.second) != nullptr) {
        exited.push_back(p);
      }
    }
    // Stored before any handler runs, so a collider removed by a handler is erased from the
    // current set by forgetContacts. The local lists are unaffected, which is why fire looks up
    // both sides again.
    contacts = std::move(now);
    auto fire = [this](const Pair& p, bool enter) {
      Record* a = live(p.first);
      Record* b = live(p.second);
      if (a == nullptr || b == nullptr) {
        return;
      }
      Collider& ca = *a->collider;
      Collider& cb = *b->collider;
      deliver(ca, cb, enter);
      deliver(cb, ca, enter);
    };
    for (const Pair& p : entered) {
      fire(p, true);
    }
    for (const Pair& p : exited) {
      fire(p, false);
    }
  }

  // Drops the pairs without exit events, since one side is leaving the world.
  void forgetContacts(uint64_t id) {
    std::erase_if(contacts, [id](const Pair& p) { return p.first == id || p.second == id; });
  }

  Engine& engine;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::map<uint64_t, std::unique_ptr<Record>> records;  // by id: a stable order for events
  std::unordered_map<const Collider*, uint64_t> ids;
  std::vector<Rigidbody*> bodies;
  // Pairs touching at the last dispatch, the baseline for the next comparison.
  std::set<Pair> contacts;
  // Ids are not reused, so a pair left from a removed collider cannot match a later one.
  uint64_t nextId = 1;
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : impl_(std::make_unique<Impl>(engine)),
      pointerDrag_(std::make_unique<PointerDrag>(engine, *this)) {
  // Replaces Bullet's own default gravity.
  impl_->world->setGravity(toBt(gravity_));
}

// The hooks' callbacks hold a reference to this object, so they are released before the simulation
// they would call into.
PhysicsWorld::~PhysicsWorld() {
  stepHook_.reset();
  dragHook_.reset();
  impl_.reset();
}

PhysicsWorld& PhysicsWorld::install(Engine& engine) {
  auto owned = std::make_unique<PhysicsWorld>(engine);
  // Stays valid after the move below, which transfers ownership but not the object itself.
  PhysicsWorld& world = *owned;
  engine.services().set<PhysicsWorld>(std::move(owned));
  world.stepHook_ = engine.addFixedStepHook([&world](float dt) { world.step(dt); });
  world.dragHook_ = engine.addFrameHook([&world] { world.pointerDrag().frame(); });
  // Catches components created before the world existed; a Rigidbody created later registers
  // itself in awake.
  for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()}) {
    for (const auto& object : scene->objects()) {
      for (const auto& c : object->components()) {
        if (auto* collider = dynamic_cast<Collider*>(c.get())) {
          world.add(*collider);
        } else if (auto* body = dynamic_cast<Rigidbody*>(c.get())) {
          world.add(*body);
        }
      }
    }
  }
  return world;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
  gravity_ = g;
  impl_->world->setGravity(toBt(g));
}

// Adding twice is harmless. No Bullet object exists until the next sync, so a collider can be
// registered before its settings are final.
void PhysicsWorld::add(Collider& collider) {
  if (collider.world_ != nullptr) {
    return;
  }
  auto r = std::make_unique<Impl::Record>();
  r->id = impl_->nextId++;
  r->collider = &collider;
  impl_->ids[&collider] = r->id;
  impl_->records.emplace(r->id, std::move(r));
  collider.world_ = this;
}

void PhysicsWorld::remove(Collider& collider) {
  auto it = impl_->ids.find(&collider);
  collider.world_ = nullptr;
  if (it == impl_->ids.end()) {
    return;
  }
  // Copied out because erasing the entry invalidates the iterator.
  const uint64_t id = it->second;
  impl_->ids.erase(it);
  if (auto rec = impl_->records.find(id); rec != impl_->records.end()) {
    impl_->detach(*rec->second);
    impl_->records.erase(rec);
  }
  impl_->forgetContacts(id);
}

void PhysicsWorld::add(Rigidbody& body) {
  if (body.world_ != nullptr) {
    return;
  }
  impl_->bodies.push_back(&body);
  body.world_ = this;
}

// Unbinding here matters because records hold a raw pointer to the body, which writeBack would
// otherwise follow after its destruction.
void PhysicsWorld::remove(Rigidbody& body) {
  body.world_ = nullptr;
  std::erase(impl_->bodies, &body);
  // The collider that carried the body becomes a plain collider at the next sync.
  for (auto& [id, r] : impl_->records) {
    if (r->body == &body) {
      impl_->detach(*r);
      r->object.reset();
      r->body = nullptr;
    }
  }
}

size_t PhysicsWorld::colliderCount() const { return impl_->records.size(); }

size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

void PhysicsWorld::step(float dt) {
  impl_->sync();
  if (dt > 0.0f) {
    // One internal step of exactly dt: the engine already runs a fixed step.
    impl_->world->stepSimulation(dt, 0);
  } else {
    // With no time to simulate, contacts are still refreshed, so trigger events keep working while
    // nothing moves by physics.
    impl_->world->performDiscreteCollisionDetection();
  }
  impl_->writeBack();
  impl_->dispatchContacts();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask layerMask) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected too. An infinite maxDistance passes and
  // is capped below; one sum is enough to find a NaN or infinity in any part of the origin.
  if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f) ||
      !std::isfinite(origin.x + origin.y + origin.z)) {
    return std::nullopt;
  }
  const float dist = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 dir = direction / len;
  impl_->sync();  // poses set by code since the last step count

  struct Masked : btCollisionWorld::ClosestRayResultCallback {
    Masked(const btVector3& from, const btVector3& to, LayerMask m)
        : ClosestRayResultCallback(from, to), mask(m) {}
    // Replaces Bullet's group and mask test, so layers alone choose what a ray may hit, triggers
    // included.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return Impl::castMayTouch(proxy, mask, true);
    }
    LayerMask mask;
  };
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + dir * dist);
  Masked cb(from, to, layerMask);
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) {
    return std::nullopt;
  }
  // The hit fraction is relative to the capped length: 0.25 of a 40 unit ray is a distance of 10.
  return Impl::castHit(cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                       cb.m_closestHitFraction, dist, dir);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   LayerMask layerMask) {
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f) || !(radius > 0.0f) ||
      !std::isfinite(radius) || !std::isfinite(origin.x + origin.y + origin.z)) {
    return std::nullopt;
  }
  const float dist = std::min(maxDistance, kMaxRayDistance);
  const glm::vec3 dir = direction / len;
  impl_->sync();

  struct Masked : btCollisionWorld::ClosestConvexResultCallback {
    Masked(const btVector3& from, const btVector3& to, LayerMask m)
        : ClosestConvexResultCallback(from, to), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      // The false leaves triggers out, so the sphere passes through them.
      return Impl::castMayTouch(proxy, mask, false);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
      // A touch at the very start is an overlap the sphere began in, not something ahead.
      if (result.m_hitFraction <= 0.0f) {
        // Returning without storing the result leaves the closest fraction as it was, so a
        // collider further along can still be reported.
        return 1.0f;
      }
      return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    LayerMask mask;
  };
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + dir * dist);
  Masked cb(from, to, layerMask);
  btSphereShape sphere(radius);
  btTransform start;
  start.setIdentity();
  start.setOrigin(from);
  btTransform end;
  end.setIdentity();
  end.setOrigin(to);
  impl_->world->convexSweepTest(&sphere, start, end, cb);
  if (!cb.hasHit() || cb.m_hitCollisionObject == nullptr) {
    return std::nullopt;
  }
  return Impl::castHit(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                       cb.m_closestHitFraction, dist, dir);
}

bool PhysicsWorld::Impl::castMayTouch(const btBroadphaseProxy* proxy, LayerMask mask,
                                      bool triggers) {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* rec = static_cast<const Record*>(obj->getUserPointer());
  // layerBit yields 0 outside 0 to 31, so an object on such a layer is not hit even with
  // kAllLayers.
  return rec != nullptr && (triggers || !rec->collider->isTrigger) &&
         (layerBit(rec->collider->gameObject().layer()) & mask) != 0;
}

RaycastHit PhysicsWorld::Impl::castHit(const btCollisionObject* object, const btVector3& point,
                                       const btVector3& normal, btScalar fraction, float dist,
                                       const glm::vec3& dir) {
  RaycastHit hit;
  hit.point = toGlm(point);
  // A zero normal cannot be normalised; facing back along the cast still gives the caller a unit
  // vector.
  hit.normal = normal.length2() > 0 ? toGlm(normal.normalized()) : -dir;
  hit.distance = static_cast<float>(fraction) * dist;
  // The user pointer needs no null check, because castMayTouch already turned away objects without
  // a Record.
  hit.collider = static_cast<const Record*>(object->getUserPointer())->collider;
  return hit;
}

}  // namespace engine
