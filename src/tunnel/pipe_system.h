#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/template.h"

class Generator;
class Pipe;

// The endless tunnel: a fixed pool of segments laid end to end. Each step recycles the segment
// furthest behind to the front and re-bases the chain on the current segment, so coordinates
// stay near the origin however long a run lasts. Lives on the chain object, a child of the
// run's `world` object; the segments are its children.
class PipeSystem : public engine::Component {
 public:
  // Configured.
  engine::Template pipePrefab;  // segment template (must carry a Pipe)
  int pipeCount = 10;           // segments in the chain, at least 3
  int emptyPipeCount = 2;       // segments at the start of a run left without items
  // World units along the centre line from the vehicle's start, in the segment it starts in,
  // where no item is placed: nothing is met before the player has seen it coming.
  float startClearDistance = 0.0f;
  Generator* generador = nullptr;  // fills segments; not owned, may be null (no items)

  // Run-time.
  int NPipes = 0;            // segments set up so far; only grows
  std::vector<Pipe*> pipes;  // pool in chain order: [0] behind, [1] current, then ahead

  // Creates the pool from pipePrefab as children of the chain object.
  void awake() override;

  // Builds the whole chain for a new run; returns the current segment (pipes[1]).
  Pipe* SetupFirstPipe();
  // Recycles the segment furthest behind to the front (with items unless withItems is false)
  // and returns the new current segment.
  Pipe* SetupNextPipe(bool withItems);

 private:
  void ShiftPipes();
  void AlignNextPipeWithOrigin();
  void fill(Pipe& pipe, bool withItems, float clearDistance = 0.0f);
};
