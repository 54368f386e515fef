#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Local pose (position, rotation, scale) relative to the parent, with the world pose cached.
// Rotations follow the game's convention: a positive turn about z takes +x toward +y, about x
// takes +y toward +z (right-handed quaternions). Angles in the API are degrees.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  GameObject& gameObject() const { return *owner_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  // Euler angles in degrees, applied z first, then x, then y.
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  // World pose (the frame of the root).
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  // Column-major local-to-world matrix, cached until a pose above or here changes.
  const glm::mat4& localToWorld() const;

  // Re-parents (nullptr = root). keepWorldPose true keeps the world pose and recomputes the
  // local one; false keeps the local values as they are.
  void setParent(Transform* parent, bool keepWorldPose = true);
  Transform* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  bool isChildOf(const Transform& ancestor) const;
  // The first direct child whose object has this name, or nullptr.
  Transform* find(std::string_view name) const;

  // Detaches each of these from its parent at once, keeping the local values (what the scene
  // does with the roots it destroys): one pass over each parent's children, however many go.
  static void detachAll(const std::vector<Transform*>& transforms);

  // Moves by v along the object's own axes (v is in the object's local frame, before scale).
  void translate(const glm::vec3& v);
  // Turns about an axis of the object's own frame.
  void rotate(const glm::vec3& axis, float degrees);

  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

 private:
  void markDirty();
  void refresh() const;
  // Out of the parent's children; searched from the end, where the latest children are.
  void leaveParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};

  mutable bool dirty_ = true;
  mutable glm::vec3 worldPosition_{0.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable glm::mat4 localToWorld_{1.0f};
};

// Rotation by degrees about an axis (normalised here).
glm::quat angleAxis(float degrees, const glm::vec3& axis);
// Euler angles in degrees, applied z, then x, then y.
glm::quat euler(const glm::vec3& degrees);
glm::vec3 eulerAngles(const glm::quat& q);
// Two rotations are equal when the dot product of the unit quaternions is above 0.999999.
bool rotationsEqual(const glm::quat& a, const glm::quat& b);
// Normalised linear interpolation with t clamped to [0, 1] (shortest way).
glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t);
// Spherical interpolation at constant angular speed with t clamped to [0, 1] (shortest way).
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
// The rotation that turns direction from onto direction to (shortest arc); identity when either
// is zero or not finite. Opposite directions turn half a circle about an axis normal to from.
glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to);
// The rotation whose +z looks along forward with +y as close to up as it can be; identity when
// forward is zero or not finite, and any up normal to forward when up is parallel to it.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

}  // namespace engine
