/*
 * While attraction is on, hands the character to the current surface at every fixed step; start
 * keeps a preset transform or body and looks up only what is null.
 */
#include "tunnel/body_gravity.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/transform.h"
#include "tunnel/crazy_gravity.h"

void BodyGravity::start() {
  if (rb == nullptr) {
    rb = gameObject().getComponent<engine::Rigidbody>();
  }
  if (target == nullptr) {
    target = &transform();
  }
  if (rb != nullptr) {
    rb->useGravity = false;
    rb->freezeRotation = true;
  }
}

void BodyGravity::fixedUpdate() {
  if (atractor != nullptr && boolAtract) {
    atractor->Atract(target, rb);
  }
}

void BodyGravity::setAtractor(CrazyGravity* newa) { atractor = newa; }
