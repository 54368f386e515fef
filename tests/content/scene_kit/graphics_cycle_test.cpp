/*
 * Checks the timed cycle through the graphics settings and the function that applies one setting
 * to a scene. The cycle is a plain frame counter: advance is called once per frame and yields a
 * setting on the frames that switch, and label is read after it. Applying a setting is tested
 * separately, on a built rig, through the enabled flags of the effects and the stored preferences.
 */
#include "content/scene_kit/graphics_cycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scene_kit/graphics_rig.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_volume.h"
#include "support/headless_game.h"

namespace {

using content::GraphicsCycle;
using content::GraphicsSetting;
using testing_support::HeadlessGame;

// With a period of 4 and 1 settle frame, switches fall on frames 0, 4, 8, 12 and 16, so 18 frames
// see five of them and the fifth wraps round to "none". Frame 4 is labelled "switch" and frames 5
// to 7 "post".
TEST(GraphicsCycle, TakesTheFourSettingsInTurnAndLabelsTheSettleFramesApart) {
  GraphicsCycle cycle(4, 1);
  std::vector<std::string> switches;
  std::vector<std::string> labels;
  for (int frame = 0; frame < 18; ++frame) {
    if (const auto next = cycle.advance()) {
      switches.push_back(content::graphicsSettingName(*next));
    }
    labels.push_back(cycle.label());
  }
  EXPECT_EQ(switches, (std::vector<std::string>{"none", "post", "glow", "mobile", "none"}));
  EXPECT_EQ(labels[0], "switch");
  EXPECT_EQ(labels[1], "none");
  EXPECT_EQ(labels[3], "none");
  EXPECT_EQ(labels[4], "switch");
  EXPECT_EQ(labels[5], "post");
  EXPECT_EQ(labels[13], "mobile");
  EXPECT_EQ(labels[17], "none");

  // A period of 1 switches every frame and leaves no frame to settle in.
  GraphicsCycle every(0, 5);
  // The period of 0 acts as 1, and the 5 settle frames are cut to none; otherwise the label here
  // would still be "switch".
  every.advance();
  EXPECT_EQ(every.label(), "none");
  EXPECT_EQ(every.advance(), GraphicsSetting::Post);
  EXPECT_EQ(every.label(), "post");
}

TEST(GraphicsCycle, EachSettingSwitchesItsEffectAloneAndIsStored) {
  HeadlessGame h;
  h.scene().beginBuild();
  auto& camera = h.scene().createObject("Main Camera").addComponent<engine::Camera>();
  h.scene().endBuild();
  const content::GraphicsRig rig = content::buildGraphicsRig(h.scene(), camera);
  h.frames(2);
  struct Case {
    GraphicsSetting setting;
    bool post, glow, mobile;
  };
  // The order matters: the cases share one scene, so each effect is switched on by one case and
  // must be switched off by the next, ending with none.
  const Case cases[] = {{GraphicsSetting::Post, true, false, false},
                        {GraphicsSetting::CheapBloom, false, false, true},
                        {GraphicsSetting::Glow, false, true, false},
                        {GraphicsSetting::None, false, false, false}};
  engine::PrefStore& prefs = h.engine().prefs();
  for (const Case& c : cases) {
    const char* name = content::graphicsSettingName(c.setting);
    ASSERT_TRUE(content::applyGraphicsSetting(h.scene(), c.setting)) << name;
    EXPECT_EQ(rig.layer->enabled(), c.post) << name;
    EXPECT_EQ(rig.volume->enabled(), c.post) << name;
    EXPECT_EQ(rig.glow->enabled(), c.glow) << name;
    EXPECT_EQ(rig.mobileBloom->enabled(), c.mobile) << name;
    // The default of -1 tells a key that was never written from a stored 0, so switching an effect
    // off must be recorded too.
    EXPECT_EQ(prefs.getInt("Post", -1), c.post ? 1 : 0) << name;
    EXPECT_EQ(prefs.getInt("PostGlowFast", -1), c.glow ? 1 : 0) << name;
    EXPECT_EQ(prefs.getInt("PostGlowFast2", -1), c.mobile ? 1 : 0) << name;
  }
}

TEST(GraphicsCycle, ASceneWithoutSettingsIsLeftAlone) {
  HeadlessGame h;
  h.frames(1);
  EXPECT_FALSE(content::applyGraphicsSetting(h.scene(), GraphicsSetting::Post));
  // A refused setting must leave no trace: the preference is written only if the scene could take
  // the setting.
  EXPECT_FALSE(h.engine().prefs().hasKey("Post"));
}

}  // namespace
