#pragma once

// Names the run and the scene data must agree on: the collision tags that the items' parts
// carry and the vehicle reads, and the objects the run finds by name.
namespace TunnelNames {

// Tags of the items' colliding parts.
inline constexpr const char* kCubeTag = "Obstacle";    // a cube to collect, gold ones too
inline constexpr const char* kCrazyTag = "ObsCrazy";   // the crazy trip
inline constexpr const char* kBadTag = "ObsBad";       // a spiky block
inline constexpr const char* kFireTag = "ObsBadFIre";  // a flame
inline constexpr const char* kRayTag = "ObsBadRay";    // a beam across the whole tube

// Surfaces a wall-walking character may stand on carry this tag; only their CrazyGravity pulls.
inline constexpr const char* kMagneticSurfaceTag = "MagneticSurface";
// The physics layer of those surfaces (and of anything else the character's probes should see).
inline constexpr int kWallWalkLayer = 9;

// The saucer's spinning body; the run drives its animator.
inline constexpr const char* kUfoBody = "UFO_body";

}  // namespace TunnelNames
