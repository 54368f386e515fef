/*
 * Logs the quit, then asks the engine to end the app.
 */
#include "menu/misc.h"

#include "engine/engine.h"
#include "engine/scene.h"

void Misc::quitApp() {
  scene().log().info("quit from the menu");
  scene().engine().requestQuit();
}
