/*
 * Turns the object by speed times frame time, so 0.02 s at 200 gives 4 degrees.
 */
#include "menu/loading_circle.h"

#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

void LoadingCircle::start() { rectComponent = &transform(); }

void LoadingCircle::update() {
  if (rectComponent != nullptr) {
    rectComponent->rotate({0.0f, 0.0f, 1.0f}, rotateSpeed * scene().time().deltaTime);
  }
}
