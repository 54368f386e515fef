/*
 * Keeps a tree of poses whose world values are computed lazily. The pose setters store local
 * values and mark the node and its subtree dirty; a later world read calls refresh, which walks up
 * to the nearest clean ancestor and recomputes on the way back down. World-space setters convert
 * into the parent's frame and then go through the local setters. The free functions at the end
 * build, compare and blend the unit quaternions used for rotation.
 */
#include "engine/transform.h"

#include "engine/game_object.h"
#include "engine/math_util.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// Children are not destroyed with their parent; they become roots. Clearing their parent_ matters
// because their own destructors call leaveParent, which would otherwise reach into this freed
// object.
Transform::~Transform() {
  GameObject::structureChanged();
  leaveParent();
  for (Transform* c : children_) {
    c->parent_ = nullptr;
  }
}

void Transform::markDirty() {
  // A clean node never has a dirty ancestor, so we can stop at an already dirty node.
  if (dirty_) {
    return;
  }
  dirty_ = true;
  for (Transform* c : children_) {
    c->markDirty();
  }
}

void Transform::refresh() const {
  if (!dirty_) {
    return;
  }
  if (parent_ != nullptr) {
    // The parent goes first because its world values are read below, and because cleaning from the
    // top down keeps the rule that lets markDirty stop early.
    parent_->refresh();
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
    // Scale, then rotate, then offset. With a parent at (10, 0, 0), scale 2, turned 90 degrees
    // about z, local (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10, 2, 0).
    worldPosition_ =
        parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  glm::mat4 m = glm::mat4_cast(worldRotation_);
  // Scaling the columns of the rotation matrix equals multiplying by the scale on the right, so
  // points are scaled before they are rotated.
  m[0] *= worldScale_.x;
  m[1] *= worldScale_.y;
  m[2] *= worldScale_.z;
  m[3] = glm::vec4(worldPosition_, 1.0f);
  localToWorld_ = m;
  dirty_ = false;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  dirty_ = false;  // force propagation to children
  markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  dirty_ = false;
  markDirty();
}

glm::vec3 Transform::localEulerAngles() const { return eulerAngles(localRotation_); }

void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(euler(degrees)); }

glm::vec3 Transform::position() const {
  refresh();
  return worldPosition_;
}

glm::quat Transform::rotation() const {
  refresh();
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  refresh();
  return worldScale_;
}

const glm::mat4& Transform::localToWorld() const {
  refresh();
  return localToWorld_;
}

void Transform::setPosition(const glm::vec3& p) {
  if (parent_ == nullptr) {
    setLocalPosition(p);
    return;
  }
  parent_->refresh();
  // Undoes the steps of refresh in reverse order: offset, rotation, then the division by scale on
  // the next line.
  const glm::vec3 local = glm::inverse(parent_->worldRotation_) * (p - parent_->worldPosition_);
  setLocalPosition(local / parent_->worldScale_);
}

void Transform::setRotation(const glm::quat& q) {
  if (parent_ == nullptr) {
    setLocalRotation(q);
    return;
  }
  parent_->refresh();
  setLocalRotation(glm::inverse(parent_->worldRotation_) * q);
}

// Looks at ancestors of any depth but not at the node itself, which is why setParent tests for
// itself separately.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
    if (p == &ancestor) {
      return true;
    }
  }
  return false;
}

Transform* Transform::find(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject().name() == name) {
      return c;
    }
  }
  return nullptr;
}

// Leaves parent_ as it was; a caller that lives on must overwrite it.
void Transform::leaveParent() {
  if (parent_ == nullptr) {
    return;
  }
  std::vector<Transform*>& siblings = parent_->children_;
  const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
  if (it != siblings.rend()) {
    // A reverse iterator's base() is the element after the one it refers to. In [A, B, C] with it
    // at B, it.base() is C, and std::next(it).base() is B.
    siblings.erase(std::next(it).base());
  }
}

void Transform::detachAll(const std::vector<Transform*>& transforms) {
  // The groups are built before any parent_ is cleared, since parent_ is the key. A transform
  // listed twice is harmless: the set holds it once, and the loop below skips it once its parent
  // is null.
  std::unordered_map<Transform*, std::unordered_set<const Transform*>> byParent;
  for (Transform* t : transforms) {
    if (t->parent_ != nullptr) {
      byParent[t->parent_].insert(t);
    }
  }
  for (auto& entry : byParent) {
    // Not a structured binding: clang 14 cannot capture one.
    const auto& leaving = entry.second;
    std::erase_if(entry.first->children_,
                  [&leaving](const Transform* c) { return leaving.count(c) != 0; });
  }
  for (Transform* t : transforms) {
    if (t->parent_ != nullptr) {
      t->parent_ = nullptr;
      t->dirty_ = false;
      t->markDirty();
    }
  }
  GameObject::structureChanged();
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
  if (parent == this || (parent != nullptr && parent->isChildOf(*this))) {
    return;  // a cycle would detach the subtree from every root
  }
  glm::vec3 worldPos{};
  glm::quat worldRot{};
  glm::vec3 worldScale{};
  // The world pose has to be captured while the old parent is still linked.
  if (keepWorldPose) {
    refresh();
    worldPos = worldPosition_;
    worldRot = worldRotation_;
    worldScale = worldScale_;
  }
  if (parent != parent_) {
    GameObject::structureChanged();
  }
  leaveParent();
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
  if (keepWorldPose) {
    if (parent_ != nullptr) {
      parent_->refresh();
      const glm::quat inv = glm::inverse(parent_->worldRotation_);
      localRotation_ = glm::normalize(inv * worldRot);
      localPosition_ = (inv * (worldPos - parent_->worldPosition_)) / parent_->worldScale_;
      localScale_ = worldScale / parent_->worldScale_;
    } else {
      localRotation_ = worldRot;
      localPosition_ = worldPos;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;
  markDirty();
}

void Transform::translate(const glm::vec3& v) {
  // The offset is turned into the parent's frame, where localPosition_ lives; this object's own
  // scale does not stretch it.
  setLocalPosition(localPosition_ + localRotation_ * v);
}

void Transform::rotate(const glm::vec3& axis, float degrees) {
  // Multiplying on the right applies the new turn before the existing one, which makes the axis
  // one of the object's own frame.
  setLocalRotation(localRotation_ * angleAxis(degrees, axis));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  refresh();
  return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const {
  refresh();
  return worldRotation_ * local;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  refresh();
  return (glm::inverse(worldRotation_) * (world - worldPosition_)) / worldScale_;
}

glm::quat angleAxis(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat euler(const glm::vec3& degrees) {
  const glm::quat qx = angleAxis(degrees.x, {1, 0, 0});
  const glm::quat qy = angleAxis(degrees.y, {0, 1, 0});
  const glm::quat qz = angleAxis(degrees.z, {0, 0, 1});
  return qy * qx * qz;  // z is applied first, then x, then y
}

// x comes from an arcsine, so it lies within 90 degrees of zero before wrapping, and other inputs
// return as an equivalent triple: (120, 0, 0) gives (60, 180, 180).
glm::vec3 eulerAngles(const glm::quat& qIn) {
  // Inverse of euler(): R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; element (row 1, col 2) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about 0.8 degrees of x = ±90, y and z turn about nearly the same axis and cannot be
    // told apart, so z stays 0 and y takes the whole turn: (90, 30, 10) gives about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
  }
  auto wrap = [](float deg) {
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 on the next line.
    deg = std::fmod(deg, 360.0f);
    return deg < 0.0f ? deg + 360.0f : deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

bool rotationsEqual(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
  // half the angle between them, so the limit is about 0.16 degrees.
  return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 0.999999f;
}

glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  glm::quat end = b;
  if (glm::dot(a, b) < 0.0f) {
    // Negating b keeps its rotation but picks the representation nearer to a, so the blend takes
    // the short way.
    end = -b;
  }
  return glm::normalize(glm::quat(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t,
                                  a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t));
}

namespace {

// Any unit vector normal to the unit vector v.
glm::vec3 anyNormal(const glm::vec3& v) {
  // Switching to the y axis when v is close to x keeps the cross product well away from zero
  // length.
  const glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  glm::quat end = b;
  float cosine = glm::dot(a, b);
  if (cosine < 0.0f) {
    end = -b;
    cosine = -cosine;
  }
  // Nearly the same rotation: the arc is too short for the sine to divide by.
  if (cosine > 0.9995f) {
    return nlerp(a, end, t);
  }
  const float angle = std::acos(std::min(cosine, 1.0f));
  const float s = std::sin(angle);
  // The weights follow the arc: for rotations 90 degrees apart, angle is 45 degrees, and t = 0.5
  // gives both weights 0.383 / 0.707 = 0.541.
  const float wa = std::sin((1.0f - t) * angle) / s;
  const float wb = std::sin(t * angle) / s;
  return glm::normalize(glm::quat(wa * a.w + wb * end.w, wa * a.x + wb * end.x,
                                  wa * a.y + wb * end.y, wa * a.z + wb * end.z));
}

glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
  const float lf = glm::length(from);
  const float lt = glm::length(to);
  // The negated comparisons also catch NaN, and the lengths are tested because finite but huge
  // components can overflow to infinity.
  if (!(lf > 0.0f) || !(lt > 0.0f) || !finite(from) || !finite(to) || !std::isfinite(lf) ||
      !std::isfinite(lt)) {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  const glm::vec3 f = from / lf;
  const glm::vec3 u = to / lt;
  const float d = glm::dot(f, u);
  // For opposite directions both 1 + d and the cross product vanish, leaving nothing to normalise
  // below.
  if (d < -0.999999f) {
    return glm::angleAxis(glm::pi<float>(), anyNormal(f));
  }
  const glm::vec3 c = glm::cross(f, u);
  // Normalising (1 + cos, sin * axis) yields the half-angle quaternion without trigonometry. From
  // +x to +y, d = 0 and c = (0, 0, 1), which gives 90 degrees about z.
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float lf = glm::length(forward);
  if (!(lf > 0.0f) || !finite(forward) || !std::isfinite(lf)) {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  const glm::vec3 z = forward / lf;
  // A non-finite up is turned into a zero vector, so it takes the same anyNormal fallback as an up
  // parallel to forward.
  glm::vec3 x = finite(up) ? glm::cross(up, z) : glm::vec3(0.0f);
  const float lx = glm::length(x);
  x = lx > 1e-6f ? x / lx : anyNormal(z);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace engine
