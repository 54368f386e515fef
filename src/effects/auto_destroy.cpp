/*
 * Asks the scene once, at start, to destroy its object after the delay.
 */
#include "effects/auto_destroy.h"

#include "engine/scene.h"

void AutoDestroy::start() { scene().destroy(gameObject(), time); }
