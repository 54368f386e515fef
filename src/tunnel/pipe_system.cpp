/*
 * Keeps a pool of tunnel segments in play: awake creates them, SetupFirstPipe builds and joins the
 * whole chain, and each SetupNextPipe moves the rearmost segment to the far end and rebuilds it
 * there. Both setup calls return pipes[1], the segment the vehicle is in, and need awake to have
 * run first. The order of the pipes vector is the order of the tube, and NPipes, the count of
 * finished segments, decides when items may begin.
 */
#include "tunnel/pipe_system.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tunnel/generator.h"
#include "tunnel/pipe.h"

namespace {

// With two segments the one that becomes current would itself be rebuilt after re-basing.
constexpr int kMinPipeCount = 3;

}  // namespace

void PipeSystem::awake() {
  // Corrected before the reserve below, where a negative count cast to size_t would ask for an
  // enormous block.
  if (pipeCount < kMinPipeCount) {
    scene().log().error("PipeSystem: pipeCount " + std::to_string(pipeCount) +
                        " is too small; using " + std::to_string(kMinPipeCount));
    pipeCount = kMinPipeCount;
  }
  pipes.clear();
  pipes.reserve(static_cast<size_t>(pipeCount));
  for (int i = 0; i < pipeCount; ++i) {
    Pipe* pipe = nullptr;
    if (pipePrefab) {
      engine::GameObject& object = scene().instantiate(pipePrefab, &transform());
      pipe = object.getComponent<Pipe>();
    }
    if (pipe == nullptr) {
      // Keep the chain whole with a default segment rather than holes that crash later.
      scene().log().error("PipeSystem: segment template \"" + pipePrefab.name +
                          "\" gives no Pipe; using a default segment");
      engine::GameObject& object = scene().createObject("Pipe", &transform());
      pipe = &object.addComponent<Pipe>();
    }
    pipes.push_back(pipe);
  }
}

void PipeSystem::fill(Pipe& pipe, bool withItems, float clearDistance) {
  if (generador == nullptr) {
    return;
  }
  const float radius = pipe.CurveRadius();
  // The distance as an arc of this segment's centre line; a bad value clears nothing.
  const float arc =
      clearDistance > 0.0f && radius > 0.0f ? clearDistance / radius * kDegreesPerRadian : 0.0f;
  // The generator takes the arc through its own field, so it is set for this one call and zeroed
  // afterwards. A distance of 10 on a radius of 20 is 0.5 radians, about 28.6 degrees.
  generador->clearArc = std::isfinite(arc) ? arc : 0.0f;
  generador->GenerateItems(pipe, withItems);
  generador->clearArc = 0.0f;
}

Pipe* PipeSystem::SetupFirstPipe() {
  if (static_cast<int>(pipes.size()) < kMinPipeCount) {
    scene().log().error("PipeSystem: SetupFirstPipe before the pool exists");
    return nullptr;
  }
  const auto count = pipes.size();
  for (size_t i = 0; i < count; ++i) {
    pipes[i]->Generate();
    // pipes[1] is where the vehicle starts.
    fill(*pipes[i], emptyPipeCount < NPipes, i == 1 ? startClearDistance : 0.0f);
    if (i > 0) {
      pipes[i]->AlignWith(*pipes[i - 1]);
    }
    // Raised after fill has compared it: in a fresh run with emptyPipeCount 2, indexes 0 to 2 stay
    // empty and pipes[3] gets the first items.
    ++NPipes;
  }
  AlignNextPipeWithOrigin();
  transform().setLocalPosition({0.0f, -pipes[1]->CurveRadius(), 0.0f});
  return pipes[1];
}

Pipe* PipeSystem::SetupNextPipe(bool withItems) {
  if (static_cast<int>(pipes.size()) < kMinPipeCount) {
    scene().log().error("PipeSystem: SetupNextPipe before the pool exists");
    return nullptr;
  }
  // Shifting comes first, so that pipes[1] is the new current segment and pipes.back() the one
  // free to be rebuilt. The rebuilt segment is aligned last, against a neighbour already in its
  // re-based place.
  ShiftPipes();
  AlignNextPipeWithOrigin();
  Pipe& last = *pipes.back();
  last.Generate();
  fill(last, withItems && emptyPipeCount < NPipes);
  last.AlignWith(*pipes[pipes.size() - 2]);
  transform().setLocalPosition({0.0f, -pipes[1]->CurveRadius(), 0.0f});
  ++NPipes;
  return pipes[1];
}

void PipeSystem::ShiftPipes() {
  Pipe* first = pipes[0];
  for (size_t i = 1; i < pipes.size(); ++i) {
    pipes[i - 1] = pipes[i];
  }
  pipes.back() = first;
}

void PipeSystem::AlignNextPipeWithOrigin() {
  engine::Transform& current = pipes[1]->transform();
  // Hanging the others on the current segment makes the chain move as one rigid body when that
  // segment is reset, so the joints stay closed.
  for (size_t i = 0; i < pipes.size(); ++i) {
    if (i != 1) {
      pipes[i]->transform().setParent(&current, true);
    }
  }
  current.setLocalPosition(glm::vec3(0.0f));
  current.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Back to siblings: a segment left under the current one would become its parent at the next
  // step and close a loop in the hierarchy.
  for (size_t i = 0; i < pipes.size(); ++i) {
    if (i != 1) {
      pipes[i]->transform().setParent(&transform(), true);
    }
  }
}
