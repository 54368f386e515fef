#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace content {

// The limbs of the wall walker's model, for its walk cycle.
struct WalkerModel {
  engine::Transform* root = nullptr;  // "WalkerModel", under the character
  engine::Transform* body = nullptr;  // torso, head and arms
  engine::Transform* leftLeg = nullptr;
  engine::Transform* rightLeg = nullptr;
  engine::Transform* leftArm = nullptr;
  engine::Transform* rightArm = nullptr;
};

// Builds a small suited figure (about 1.8 units tall, facing +z, visor glowing) under parent
// with its soles footDrop below the parent's origin. Each limb hangs from a pivot at its hip
// or shoulder.
WalkerModel buildWalkerModel(engine::Scene& scene, engine::Transform& parent, float footDrop);

}  // namespace content
