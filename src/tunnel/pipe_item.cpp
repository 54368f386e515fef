/*
 * Composes two turns: the item object turns about the pipe's z axis by the arc angle, and its
 * child, pushed out by the curve radius, turns about its own x axis by the ring angle.
 */
#include "tunnel/pipe_item.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tunnel/pipe.h"

void PipeItem::awake() {
  engine::Transform& t = transform();
  rotater = t.childCount() > 0 ? &t.child(0)->gameObject() : nullptr;
  if (rotater == nullptr) {
    scene().log().warning("PipeItem on \"" + gameObject().name() +
                          "\" has no child to turn; it will sit on the segment's curve centre");
  }
}

void PipeItem::Position(Pipe& pipe, float curveRotation, float ringRotation) {
  engine::Transform& t = transform();
  t.setParent(&pipe.transform(), false);
  t.setLocalRotation(engine::angleAxis(-curveRotation, {0.0f, 0.0f, 1.0f}));
  if (rotater != nullptr) {
    // The radius comes from the given pipe, so the item must be positioned again if that pipe's
    // curve changes.
    rotater->transform().setLocalPosition({0.0f, pipe.CurveRadius(), 0.0f});
    rotater->transform().setLocalRotation(engine::angleAxis(ringRotation, {1.0f, 0.0f, 0.0f}));
  }
}
