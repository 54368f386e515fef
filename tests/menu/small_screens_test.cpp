/*
 * Covers the turning loading circle and the small click components that open a scene or a web
 * address. The loading overlay's style name is static, so it carries over between tests, and each
 * test that depends on it sets it first.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/transform.h"
#include "menu/load_scene.h"
#include "menu/loading_circle.h"
#include "menu/loading_overlay.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

TEST(LoadingCircle, TurnsAboutItsOwnZAtItsSpeed) {
  HeadlessGame h;
  auto& circle = h.scene().createObject("Circle").addComponent<LoadingCircle>();
  // A frame of zero length lets the circle start without turning, so the angle below comes from
  // the ten timed frames alone.
  h.frames(1, 0.0f);
  EXPECT_EQ(circle.rectComponent, &circle.transform());
  h.frames(10, 0.05f);  // half a second at 200 degrees per second
  EXPECT_NEAR(circle.transform().localEulerAngles().z, 100.0f, 0.05f);
}

TEST(SceneControls, LoadTheNamedSceneAndOpenTheWebAddress) {
  HeadlessGame h;
  h.engine().scenes().registerScene("Garage", [](engine::Scene&) {});
  auto& load = h.scene().createObject("Load").addComponent<LoadSceneOnClick>();
  load.sceneName = "Garage";
  // An unknown style is reported in the log, yet the overlay still appears, and this component
  // leaves the name alone.
  LoadingOverlay::templateName = "Another_Style";
  load.onClick();
  const LoadingOverlay* overlay = LoadingOverlay::current(h.engine());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->sceneName(), "Garage");
  EXPECT_EQ(LoadingOverlay::templateName, "Another_Style");  // left as it was
  EXPECT_TRUE(h.logContains("no loading overlay style \"Another_Style\""));

  auto& url = h.scene().createObject("Url").addComponent<OpenUrlOnClick>();
  url.url = "https://example.org/torusonic";
  url.onClick();
  EXPECT_EQ(h.system().lastUrl, "https://example.org/torusonic");
}

TEST(SceneControls, LoadSceneSetsTheVirtualLook) {
  HeadlessGame h;
  h.engine().scenes().registerScene("MainMenu", [](engine::Scene&) {});
  // Starting from another name proves that loadScene itself replaces it.
  LoadingOverlay::templateName = "Another_Style";
  h.scene().createObject("Ls").addComponent<LoadScene>().loadScene("MainMenu");
  EXPECT_EQ(LoadingOverlay::templateName, "Stock_Style_Virtual");
  ASSERT_NE(LoadingOverlay::current(h.engine()), nullptr);
  EXPECT_EQ(LoadingOverlay::current(h.engine())->style().name, "Stock_Style_Virtual");
}

}  // namespace
