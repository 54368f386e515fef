/*
 * Checks how a camera frame passes through its chain of image effects, from the texture the scene
 * is drawn into to the screen. The tests add effects to a camera, run renderCameraFrame with a
 * render-target recorder, then read back which blits were recorded, in which order, with what
 * sizes and material values. The fixture keeps the engine, the recorder and the list of drawn
 * textures for one test; the recorder and the list keep growing from frame to frame, so a test
 * that renders again clears what it wants to count afresh. Spread and strength formulas are tested
 * on the effect objects directly, without rendering.
 */
#include "engine/render/image_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/recording_render_targets.h"
#include "support/headless_engine.h"

namespace {

using Kind = engine::RecordingRenderTargets::Op::Kind;
using testing_support::HeadlessEngine;

// Blits source to destination through a shader named after it, and notes the order it ran in.
struct Tinter : engine::ImageEffect {
  // Set by the test before the first frame; it serves both as the material's shader name and as
  // the entry written to order.
  std::string shader;
  // Not owned. render() dereferences it unchecked, so a test must point it at a vector that
  // outlives the frames it renders.
  std::vector<std::string>* order = nullptr;
  void render(const engine::RenderTexture& source, const engine::RenderTexture& destination,
              engine::RenderTargets& targets) override {
    order->push_back(shader);
    engine::Material m(shader);
    targets.blit(source, destination, &m);
  }
};

// Throws before recording a blit, so a blit found after the frame must come from the chain's own
// fallback.
struct Thrower : engine::ImageEffect {
  void render(const engine::RenderTexture&, const engine::RenderTexture&,
              engine::RenderTargets&) override {
    throw std::runtime_error("shader exploded");
  }
};

// Draws the camera into its own temporary target and copies it to the screen afterwards.
struct Retarget : engine::ImageEffect {
  // Keeps its value after the release in onPostRender, so the test can still compare it with the
  // recorded sources and destinations.
  engine::RenderTexture held;
  void onPreRender(engine::Camera& camera, engine::RenderTargets& targets) override {
    held = targets.getTemporary(targets.screen().width, targets.screen().height, 16);
    camera.targetTexture = held;
  }
  // The order matters: held is copied to the screen before it is released, because a released
  // temporary may be handed out again.
  void onPostRender(engine::Camera& camera, engine::RenderTargets& targets) override {
    // A default-constructed RenderTexture stands for the screen, so this undoes the retargeting
    // and the next frame starts from the usual target.
    camera.targetTexture = engine::RenderTexture{};
    targets.blit(held, targets.screen(), nullptr);
    targets.releaseTemporary(held);
  }
};

class ImageEffectChain : public ::testing::Test {
 protected:
  // Creates the camera on first use and returns the same one afterwards, so effects added through
  // camera().gameObject() collect on one object in the order they are added. The address is
  // cached, so the component must stay where it is while others are added.
  engine::Camera& camera() {
    if (camera_ == nullptr) {
      camera_ = &h.scene().createObject("cam").addComponent<engine::Camera>();
    }
    return *camera_;
  }
  // Renders one frame. The callback takes the place of drawing the scene and just notes the
  // texture it was given. Results are appended to targets.ops and drawnInto; neither is cleared
  // here.
  void run(float scale = 1.0f) {
    engine::renderCameraFrame(
        camera(), targets, [this](const engine::RenderTexture& t) { drawnInto.push_back(t); },
        scale);
  }
  // Declared first and so destroyed last: the scene that holds the camera and its effects outlives
  // the recorder and the list below.
  HeadlessEngine h;
  // The expected sizes in the tests derive from this screen: half is 320x180, a quarter 160x90, an
  // eighth 80 wide.
  engine::RecordingRenderTargets targets{640, 360};
  std::vector<engine::RenderTexture> drawnInto;
  // Not owned; the component belongs to the scene in h. Null until camera() is first called.
  engine::Camera* camera_ = nullptr;
};

TEST_F(ImageEffectChain, WithoutEffectsTheCameraDrawsStraightToTheScreen) {
  run();
  ASSERT_EQ(drawnInto.size(), 1u);
  EXPECT_TRUE(drawnInto[0].isScreen());
  EXPECT_TRUE(targets.ops.empty());
  EXPECT_EQ(camera().pixelSize(), glm::ivec2(640, 360));
}

TEST_F(ImageEffectChain, EnabledEffectsRunInOrderFromTheDrawnImageToTheScreen) {
  std::vector<std::string> order;
  for (const char* name : {"first", "off", "second"}) {
    auto& t = camera().gameObject().addComponent<Tinter>();
    t.shader = name;
    t.order = &order;
    // The comparison goes through std::string because name is a plain char pointer, and comparing
    // two pointers would compare addresses rather than text. The disabled effect still gets its
    // shader and order, so running it by mistake would show up in the list.
    t.setEnabled(std::string(name) != "off");
  }
  run();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(drawnInto.size(), 1u);
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 2u);
  // The links of the chain: the first effect reads what the camera drew and writes an off-screen
  // target, the second reads that same target and writes the screen. The disabled effect between
  // them leaves no gap and no extra copy.
  EXPECT_EQ(blits[0]->source, drawnInto[0]);
  EXPECT_FALSE(blits[0]->destination.isScreen());
  EXPECT_EQ(blits[1]->source, blits[0]->destination);
  EXPECT_TRUE(blits[1]->destination.isScreen());
  EXPECT_EQ(drawnInto[0].width, 640);
  // Temporaries taken during the frame must be back by its end; one left live would pile up frame
  // after frame.
  EXPECT_TRUE(targets.live().empty());
  EXPECT_EQ(targets.releaseErrors, 0);
}

TEST_F(ImageEffectChain, AtALowerScaleTheSceneIsDrawnSmallerAndEnlargedInTheLastPass) {
  engine::renderCameraFrame(
      camera(), targets, [this](const engine::RenderTexture& t) { drawnInto.push_back(t); }, 0.5f);
  ASSERT_EQ(drawnInto.size(), 1u);
  EXPECT_EQ(drawnInto[0].width, 320);
  EXPECT_EQ(drawnInto[0].height, 180);
  auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u) << "one enlarging copy";
  EXPECT_TRUE(blits[0]->destination.isScreen());
  EXPECT_EQ(camera().pixelSize(), glm::ivec2(640, 360)) << "picking still sees the screen";

  // With an effect, its own last pass enlarges: no pass is added.
  std::vector<std::string> order;
  auto& t = camera().gameObject().addComponent<Tinter>();
  t.shader = "tint";
  t.order = &order;
  // Both records are emptied so that the counts below cover the second frame alone. The entries of
  // blits point at recorded operations, so the list must be fetched again after this before it is
  // read.
  targets.ops.clear();
  drawnInto.clear();
  engine::renderCameraFrame(
      camera(), targets, [this](const engine::RenderTexture& r) { drawnInto.push_back(r); }, 0.5f);
  blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0]->shader, "tint");
  EXPECT_EQ(blits[0]->source.width, 320);
  EXPECT_TRUE(blits[0]->destination.isScreen());
  EXPECT_TRUE(targets.live().empty());

  // A camera drawing over another's picture keeps drawing straight to the screen.
  camera().clearFlags = engine::CameraClearFlags::Depth;
  // With the tint off, no effect asks for an off-screen picture, and the scale of 0.5 alone led to
  // one in the first frame of this test. The Depth clear flag is therefore what keeps the camera
  // on the screen here: a separate smaller target would not hold the picture already drawn there.
  t.setEnabled(false);
  drawnInto.clear();
  engine::renderCameraFrame(
      camera(), targets, [this](const engine::RenderTexture& r) { drawnInto.push_back(r); }, 0.5f);
  ASSERT_EQ(drawnInto.size(), 1u);
  EXPECT_TRUE(drawnInto[0].isScreen());
}

TEST_F(ImageEffectChain, EnlargingByAWholeFactorOfFourOrMoreReadsTheNearestTexel) {
  struct Case {
    int screenWidth, screenHeight;
    float scale;
    bool sharp;
  };
  const Case cases[] = {
      {640, 360, 0.25f, true},    // 160 x 90, four times
      {1280, 720, 0.25f, true},   // 320 x 180
      {640, 360, 0.375f, false},  // 240 x 135: 2.67 times, uneven blocks
      {640, 360, 0.5f, false},    // twice: a filtered read is still worth it
      {642, 362, 0.25f, false},   // 161 x 91 (rounded): no whole factor
  };
  for (const Case& c : cases) {
    // Each case needs its own screen size, so it records into its own targets instead of the
    // fixture's; the camera is shared, as it carries no effects.
    engine::RecordingRenderTargets screen(c.screenWidth, c.screenHeight);
    engine::renderCameraFrame(
        camera(), screen, [](const engine::RenderTexture&) {}, c.scale);
    const auto blits = screen.blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_TRUE(blits[0]->destination.isScreen());
    const engine::Material& m = blits[0]->material;
    // The default of 0 makes a material without the property count as a filtered read, which is
    // what the plain copy gives.
    const bool point = m.getInt(engine::kPointSampleProperty, 0) == 1;
    // Both axes have to come out whole. 640/160 and 360/90 are both 4, so each texel becomes an
    // even 4x4 block; 642/161 is about 3.99, which would make some blocks narrower than others.
    EXPECT_EQ(point, c.sharp) << c.screenWidth << "x" << c.screenHeight << " at " << c.scale;
    EXPECT_EQ(blits[0]->shader, c.sharp ? engine::kCopyShaderName : "");
  }
}

TEST_F(ImageEffectChain, AFailingEffectIsLoggedAndReplacedByACopy) {
  camera().gameObject().addComponent<Thrower>();
  // The exception must not leave renderCameraFrame, otherwise the test would end here.
  run();
  EXPECT_TRUE(h.logContains("shader exploded"));
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  // An empty shader name marks a plain copy. Without this replacement the last step of the chain
  // would be missing and the screen would get no picture.
  EXPECT_TRUE(blits[0]->shader.empty());
  EXPECT_TRUE(blits[0]->destination.isScreen());
  EXPECT_TRUE(targets.live().empty());
}

TEST_F(ImageEffectChain, PreRenderMayRetargetTheCamera) {
  auto& r = camera().gameObject().addComponent<Retarget>();
  run();
  ASSERT_EQ(drawnInto.size(), 1u);
  // The camera drew through a temporary of the chain into the effect's own target, which the
  // post-render hook copied to the screen.
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0]->destination, r.held);
  EXPECT_EQ(blits[1]->source, r.held);
  EXPECT_TRUE(blits[1]->destination.isScreen());
  // Shows that the post-render hook ran: the pre-render hook had set this to held.
  EXPECT_TRUE(camera().targetTexture.isScreen());
  EXPECT_TRUE(targets.live().empty());
}

TEST(BloomEffect, DiffusionSetsTheSpreadAndIntensityTheStrength) {
  engine::BloomChain c;
  const float diffusions[] = {1.0f, 4.0f, 7.0f, 10.0f};
  // Starting from zero makes the first comparison demand a positive spread, and each later one a
  // strictly larger value than the step before.
  float last = 0.0f;
  float lastGain = 0.0f;
  for (float d : diffusions) {
    c.diffusion = d;
    EXPECT_GT(c.blurSpread(), last) << d;
    EXPECT_GT(c.lightGain(), lastGain) << "a wider spread brings more light back: " << d;
    last = c.blurSpread();
    lastGain = c.lightGain();
  }
  c.diffusion = 7.0f;
  const float seven = c.blurSpread();
  // After the loop, last holds the spread for a diffusion of 10, the widest one tried. It is the
  // upper bound here, so 25 and infinity may not spread further than 10 does, while 0 and minus
  // infinity may not fall below 0.3.
  const float odd[] = {NAN, INFINITY, -INFINITY, 0.0f, 25.0f};
  for (float d : odd) {
    c.diffusion = d;
    EXPECT_TRUE(std::isfinite(c.blurSpread())) << d;
    EXPECT_GE(c.blurSpread(), 0.3f) << d;
    EXPECT_LE(c.blurSpread(), last) << d;
  }
  // NaN fails every ordered comparison, so it slips through a simple range clamp and needs a case
  // of its own. The expected value is the spread at 7.
  c.diffusion = NAN;
  EXPECT_FLOAT_EQ(c.blurSpread(), seven) << "NaN reads as the default";

  engine::BloomEffect b;
  b.intensity = 0.0f;
  EXPECT_FLOAT_EQ(b.compositeIntensity(), 0.0f);
  b.intensity = 10.0f;
  // The strength runs from 0 at intensity 0 to 1 at intensity 10; the check of 4 against 7 makes
  // sure it rises in between and is not a mere switch.
  EXPECT_FLOAT_EQ(b.compositeIntensity(), 1.0f);
  b.intensity = 4.0f;
  const float four = b.compositeIntensity();
  b.intensity = 7.0f;
  EXPECT_GT(b.compositeIntensity(), four);
}

TEST_F(ImageEffectChain, BloomPicksTheBrightPartsSpreadsThemInTwoPassesAndCombines) {
  struct Case {
    bool fast;
    int pickWidth;
  };
  // A 640x360 picture: the bright parts at a quarter, blurred at half that. (The fast one is
  // drawn onto the picture where it is: next test.)
  for (const Case& c : {Case{false, 160}}) {
    targets.ops.clear();
    drawnInto.clear();
    auto& bloom = camera().gameObject().addComponent<engine::BloomEffect>();
    bloom.fast = c.fast;
    bloom.threshold = 0.6f;
    bloom.diffusion = 9.0f;
    run();
    std::vector<std::string> shaders;
    for (const auto* op : targets.blits()) {
      shaders.push_back(op->shader);
    }
    EXPECT_EQ(shaders, (std::vector<std::string>{"post_bloom_prefilter", "post_blur", "post_blur",
                                                 "post_bloom_combine"}));
    const auto blits = targets.blits();
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_EQ(blits[0]->source, drawnInto[0]);
    EXPECT_EQ(blits[0]->destination.width, c.pickWidth);
    EXPECT_FLOAT_EQ(blits[0]->material.getFloat("_Threshold"), 0.6f);
    // For a 160 wide target this is 640 / 160 / 4 = 1. One target pixel stands for a 4x4 block,
    // and a linearly filtered tap one pixel from the block's centre on both axes averages a 2x2
    // quarter of it, so four taps cover the block.
    EXPECT_FLOAT_EQ(blits[0]->material.getFloat("_TapOffset"), 640.0f / c.pickWidth / 4.0f)
        << "the four taps cover every pixel they stand for";
    EXPECT_EQ(blits[1]->destination.width, c.pickWidth / 2);
    // In whole numbers: 640 / 160 = 4, then 360 / 4 / 2 = 45, so the blur target is 80x45.
    EXPECT_EQ(blits[1]->destination.height, 360 / (640 / c.pickWidth) / 2);
    // Across (in the larger source's texels), then down: the same sigma both ways.
    const float spread = bloom.chain().blurSpread();
    // The pass across reads the 160 wide target while writing the 80 wide one, so one destination
    // texel spans two source texels and the step doubles. The pass down reads a target of its own
    // size and uses the spread unchanged.
    EXPECT_FLOAT_EQ(blits[1]->material.color("_Direction").x, spread * 2.0f);
    EXPECT_FLOAT_EQ(blits[2]->material.color("_Direction").y, spread);
    EXPECT_EQ(blits[2]->source, blits[1]->destination);
    // The combine has two inputs: the untouched picture as its source, and the blurred light as
    // the _BloomTex texture checked below.
    EXPECT_EQ(blits[3]->source, drawnInto[0]);
    EXPECT_TRUE(blits[3]->destination.isScreen());
    EXPECT_EQ(blits[3]->material.texture("_BloomTex"), blits[2]->destination.textureName());
    EXPECT_FLOAT_EQ(blits[3]->material.getFloat("_Intensity"),
                    bloom.chain().compositeIntensity() * bloom.chain().lightGain());
    EXPECT_EQ(blits[3]->material.getInt(engine::kPointSampleProperty, 0), 1)
        << "the picture is read texel for texel";
    // Drawn smaller, the combine also enlarges the picture: a filtered read.
    targets.ops.clear();
    // The picture is now 320x180 and the combine writes 640x360, so reading texel for texel would
    // show blocks. The count stays at four because the combine does the enlarging itself.
    engine::renderCameraFrame(
        camera(), targets, [](const engine::RenderTexture&) {}, 0.5f);
    ASSERT_EQ(targets.blits().size(), 4u);
    EXPECT_EQ(targets.blits()[3]->material.getInt(engine::kPointSampleProperty, 0), 0);
    EXPECT_TRUE(targets.live().empty());
    EXPECT_EQ(targets.releaseErrors, 0);
    bloom.setEnabled(false);  // the next case adds its own
  }
}

TEST_F(ImageEffectChain, TheFastBloomAddsItsLightOntoThePictureWhereItIs) {
  auto& bloom = camera().gameObject().addComponent<engine::BloomEffect>();
  bloom.fast = true;
  // Different values per channel, so that a swapped or dropped channel changes the y component
  // checked below.
  bloom.tint = glm::vec4(1.0f, 0.5f, 0.25f, 1.0f);
  run();
  ASSERT_EQ(drawnInto.size(), 1u);
  EXPECT_TRUE(drawnInto[0].isScreen()) << "no copy of the picture at full size";
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 5u);
  // The screen halved (a plain copy), the bright parts at an eighth of the picture, two blur
  // passes, the light added onto the screen.
  EXPECT_TRUE(blits[0]->source.isScreen());
  EXPECT_TRUE(blits[0]->shader.empty());
  EXPECT_EQ(blits[0]->destination.width, 320);
  EXPECT_EQ(blits[1]->shader, "post_bloom_prefilter");
  EXPECT_EQ(blits[1]->source, blits[0]->destination);
  // An eighth of 640. The pick reads the 320 wide copy, so 320 / 80 = 4 copy pixels go into each
  // picked one, and 4 / 4 gives the tap offset of 1 below.
  EXPECT_EQ(blits[1]->destination.width, 80);
  EXPECT_FLOAT_EQ(blits[1]->material.getFloat("_TapOffset"), 1.0f) << "4 copy pixels per pick";
  EXPECT_EQ(blits[2]->destination.width, 40);
  EXPECT_EQ(blits[4]->shader, "post_glow_add");
  EXPECT_EQ(blits[4]->source, blits[3]->destination);
  EXPECT_TRUE(blits[4]->destination.isScreen());
  EXPECT_FLOAT_EQ(blits[4]->material.getFloat("_GlowIntensity"),
                  bloom.chain().compositeIntensity() * bloom.chain().lightGain());
  EXPECT_FLOAT_EQ(blits[4]->material.color("_Tint").y, 0.5f);
  EXPECT_TRUE(targets.live().empty());
  EXPECT_EQ(targets.releaseErrors, 0);

  // At a lower scale the picture is already off-screen: it is read directly.
  targets.ops.clear();
  drawnInto.clear();
  run(0.5f);
  const auto scaled = targets.blits();
  ASSERT_EQ(scaled.size(), 5u);  // pick, two blur passes, the addition, the enlarging copy
  EXPECT_EQ(scaled[0]->shader, "post_bloom_prefilter");
  // The halving copy is gone, as the 320 wide picture can be read as it is. The pick is an eighth
  // of that picture, 320 / 8 = 40.
  EXPECT_EQ(scaled[0]->source, drawnInto[0]);
  EXPECT_EQ(scaled[0]->destination.width, 40);
  // The light is added at the lower resolution, before the enlarging copy, so the copy carries
  // picture and light to the screen together.
  EXPECT_EQ(scaled[3]->destination, drawnInto[0]);
  EXPECT_TRUE(scaled[4]->destination.isScreen());
  EXPECT_TRUE(targets.live().empty());
}

TEST_F(ImageEffectChain, ABlurTheRendererDoesInOneStepTakesNoBlurPasses) {
  // Lets the recorder accept a blur as a single operation. It gets its own kind in ops and does
  // not appear in blits(), which is why the test searches ops for it.
  targets.oneStepBlurs = true;
  auto& bloom = camera().gameObject().addComponent<engine::BloomEffect>();
  bloom.diffusion = 4.0f;
  run();
  std::vector<std::string> shaders;
  for (const auto* op : targets.blits()) {
    shaders.push_back(op->shader);
  }
  EXPECT_EQ(shaders, (std::vector<std::string>{"post_bloom_prefilter", "post_bloom_combine"}));
  const engine::RecordingRenderTargets::Op* step = nullptr;
  for (const auto& op : targets.ops) {
    if (op.kind == engine::RecordingRenderTargets::Op::Kind::BlurInOneStep) {
      ASSERT_EQ(step, nullptr) << "one step only";
      // Points into targets.ops, so nothing may be recorded or cleared until the checks below are
      // done.
      step = &op;
    }
  }
  ASSERT_NE(step, nullptr);
  const auto blits = targets.blits();
  EXPECT_EQ(step->source, blits[0]->destination);
  EXPECT_EQ(step->destination.width, blits[0]->destination.width / 2);
  // The single step takes the plain spread even though it also halves the size; the doubling for
  // the larger source belongs to the separate pass across.
  EXPECT_FLOAT_EQ(step->spread, bloom.chain().blurSpread());
  EXPECT_EQ(blits[1]->material.texture("_BloomTex"), step->destination.textureName());
  EXPECT_TRUE(targets.live().empty());
  EXPECT_EQ(targets.releaseErrors, 0);
}

TEST_F(ImageEffectChain, AnEffectWhoseShaderFailsSwitchesItselfOffAndSaysSoOnce) {
  auto& bloom = camera().gameObject().addComponent<engine::BloomEffect>();
  auto& glow = camera().gameObject().addComponent<engine::GlowEffect>();
  // The prefilter is the first shader the bloom needs, so its failure shows up in the first blit
  // of the frame.
  targets.unsupported.insert("post_bloom_prefilter");
  run();
  const auto blits = targets.blits();
  ASSERT_FALSE(blits.empty());
  EXPECT_TRUE(blits[0]->shader.empty()) << "the bloom's step became a plain copy";
  EXPECT_FALSE(bloom.enabled());
  EXPECT_TRUE(glow.enabled()) << "the others go on";
  EXPECT_TRUE(h.logContains("BloomEffect: the shader post_bloom_prefilter does not run"));
  bloom.setEnabled(true);  // a settings toggle switching it on again
  // Emptied after the first frame's message, so that the check below would see a second one.
  h.clearLog();
  targets.ops.clear();
  run();
  EXPECT_FALSE(bloom.enabled());
  EXPECT_FALSE(h.logContains("post_bloom_prefilter")) << "told once";
  // The bloom is enabled again when this frame starts and so is still first in the chain. The glow
  // comes second and composites instead of adding onto the screen in place.
  EXPECT_EQ(targets.blits().back()->shader, "post_glow_composite");
  EXPECT_TRUE(targets.live().empty());
}

TEST_F(ImageEffectChain, EffectsSwitchOffWhenNoTargetCanBeMade) {
  auto& bloom = camera().gameObject().addComponent<engine::BloomEffect>();
  targets.failTargets = true;
  run();
  EXPECT_FALSE(bloom.enabled());
  EXPECT_TRUE(h.logContains("no off-screen render target"));
  // One entry means the fallback was settled before the scene was drawn: it was not drawn a second
  // time after the failure.
  ASSERT_EQ(drawnInto.size(), 1u);
  EXPECT_TRUE(drawnInto[0].isScreen()) << "the scene is still drawn, straight to the screen";
}

TEST_F(ImageEffectChain, PostProcessLayerDrawsItsVolumesProfileOnly) {
  auto& layer = camera().gameObject().addComponent<engine::PostProcessLayer>();
  auto& volume = h.scene().createObject("vol").addComponent<engine::PostProcessVolume>();
  volume.profile = std::make_shared<engine::PostProcessProfile>();
  volume.profile->bloom->diffusion = 5.0f;
  volume.profile->grade.saturation = 1.3f;
  // The layer refers to the volume by plain pointer, so the volume must live as long as the layer
  // renders. Here the scene holds both.
  layer.volume = &volume;
  run();
  auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 4u);  // the bright parts, two blur passes, the combine with the grade
  EXPECT_EQ(blits[3]->shader, "post_bloom_combine");
  // The grade travels in the material of the bloom's combine, so having both costs no further
  // pass.
  EXPECT_FLOAT_EQ(blits[3]->material.getFloat("_Saturation"), 1.3f);
  EXPECT_GT(blits[3]->material.color("_Vignette").x, 0.0f);

  volume.profile->bloom.reset();  // no bloom: the grade alone in one pass
  targets.ops.clear();
  run();
  blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  // The fallback of -1 tells a missing property from one set to 0; the pass must state the zero
  // itself.
  EXPECT_FLOAT_EQ(blits[0]->material.getFloat("_Intensity", -1.0f), 0.0f);

  // The layer stays enabled, so it still takes its turn in the chain and has to hand the picture
  // on even with nothing to apply.
  volume.setEnabled(false);  // the stack switched off: a plain copy
  targets.ops.clear();
  run();
  blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_TRUE(blits[0]->shader.empty());
}

// The camera draws into a plain 8-bit picture unless the first effect looks for light above 1
// in it; a later effect that does gets an HDR target from the one before it.
TEST_F(ImageEffectChain, TheCameraDrawsIntoThePictureRangeItsEffectsRead) {
  using engine::TargetRange;
  struct Case {
    const char* name;
    std::vector<std::string> effects;  // in the order added; "glow" draws in place
    TargetRange picture;               // the range the camera draws into
    std::vector<TargetRange> between;  // of the targets between the chain's effects
    float light;                       // the drawn picture's light share
  };
  // The first effect that is not drawn in place decides the picture's range: glow before the stack
  // leaves it at HalvedPicture, as if the stack stood alone. With two chained effects, the target
  // between them follows what the second one reads.
  const std::vector<Case> cases = {
      {"another effect", {"tint"}, TargetRange::Picture, {}, 1.0f},
      {"the full stack", {"post"}, TargetRange::HalvedPicture, {}, 0.5f},
      {"glow in place, then the stack", {"glow", "post"}, TargetRange::HalvedPicture, {}, 0.5f},
      {"a bloom", {"bloom"}, TargetRange::Hdr, {}, 1.0f},
      {"an effect, then a bloom",
       {"tint", "bloom"},
       TargetRange::Picture,
       {TargetRange::Hdr},
       1.0f},
      {"a bloom, then an effect",
       {"bloom", "tint"},
       TargetRange::Hdr,
       {TargetRange::Picture},
       1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, because effects stay on their camera and would otherwise pile up
    // across cases.
    HeadlessEngine fresh;
    engine::Camera& cam = fresh.scene().createObject("cam").addComponent<engine::Camera>();
    auto& volume = fresh.scene().createObject("vol").addComponent<engine::PostProcessVolume>();
    volume.profile = std::make_shared<engine::PostProcessProfile>();
    std::vector<std::string> order;
    for (const std::string& e : c.effects) {
      if (e == "tint") {
        auto& t = cam.gameObject().addComponent<Tinter>();
        t.shader = "tint";
        t.order = &order;
      } else if (e == "post") {
        cam.gameObject().addComponent<engine::PostProcessLayer>().volume = &volume;
      } else if (e == "glow") {
        cam.gameObject().addComponent<engine::GlowEffect>();
      } else {
        cam.gameObject().addComponent<engine::BloomEffect>();
      }
    }
    engine::RecordingRenderTargets recorded{640, 360};
    std::vector<engine::RenderTexture> drawn;
    engine::renderCameraFrame(cam, recorded,
                              [&](const engine::RenderTexture& t) { drawn.push_back(t); });
    ASSERT_FALSE(drawn.empty());
    std::vector<TargetRange> between;
    // Without this flag a camera drawing straight to the screen would match no target below, and
    // the range check would be skipped without a failure.
    bool pictureSeen = false;
    for (const auto& op : recorded.ops) {
      // The frame is rendered at full size, so the picture and the targets between effects are 640
      // wide, while an effect's own buffers are smaller.
      if (op.kind != Kind::Get || op.destination.width != 640) {
        continue;  // the effects' own smaller targets
      }
      // The texture the camera drew into identifies the picture; other full-width targets are the
      // links between effects.
      if (op.destination == drawn[0]) {
        EXPECT_EQ(op.range, c.picture);
        pictureSeen = true;
      } else {
        between.push_back(op.range);
      }
    }
    EXPECT_TRUE(pictureSeen);
    EXPECT_EQ(between, c.between);
    EXPECT_FLOAT_EQ(drawn[0].light, c.light);
    EXPECT_TRUE(recorded.live().empty());
  }
}

TEST_F(ImageEffectChain, GlowFirstAddsItsBlurredGlowOntoThePictureWhereItIs) {
  auto& glow = camera().gameObject().addComponent<engine::GlowEffect>();
  glow.blurIterations = 2;
  glow.glowIntensity = 1.5f;
  run();
  ASSERT_EQ(drawnInto.size(), 1u);
  EXPECT_TRUE(drawnInto[0].isScreen()) << "no copy of the picture";
  int renderPasses = 0;
  for (const auto& op : targets.ops) {
    // Drawing the glowing objects is an operation of its own kind, so it is counted here and does
    // not appear among the blits checked below.
    if (op.kind == Kind::RenderWithShader) {
      ++renderPasses;
      EXPECT_EQ(op.shader, "glow_pass");
      EXPECT_EQ(op.destination.width, 160);
    }
  }
  EXPECT_EQ(renderPasses, 1);
  const auto blits = targets.blits();
  // Two iterations still make a single pair of passes: the number of rounds widens the spread
  // instead of adding blits.
  ASSERT_EQ(blits.size(), 3u);  // one blur pair at half the glow buffer's size, the addition
  EXPECT_EQ(blits[0]->destination.width, 80);
  EXPECT_EQ(blits[2]->shader, "post_glow_add");
  EXPECT_EQ(blits[2]->source, blits[1]->destination);
  EXPECT_FLOAT_EQ(blits[2]->material.getFloat("_GlowIntensity"), 1.5f);
  EXPECT_TRUE(blits[2]->destination.isScreen());
  EXPECT_TRUE(targets.live().empty());
}

TEST_F(ImageEffectChain, GlowAfterAnotherEffectCompositesInTheChain) {
  std::vector<std::string> order;
  auto& t = camera().gameObject().addComponent<Tinter>();
  t.shader = "tint";
  t.order = &order;
  // Added after the tint, so it is second in the chain. The camera then has to draw off-screen for
  // the tint to read, and the glow cannot go straight onto the screen's picture.
  camera().gameObject().addComponent<engine::GlowEffect>().blurIterations = 1;
  run();
  ASSERT_EQ(drawnInto.size(), 1u);
  EXPECT_FALSE(drawnInto[0].isScreen());
  const auto blits = targets.blits();
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.back()->shader, "post_glow_composite");
  EXPECT_TRUE(blits.back()->destination.isScreen());
  EXPECT_TRUE(targets.live().empty());
}

TEST(GlowEffect, MoreRoundsSpreadFurtherAsNarrowRoundsWould) {
  engine::GlowEffect glow;
  glow.blurSpread = 2.0f;
  glow.blurIterations = 3;
  // Three rounds are the reference, at which the spread equals blurSpread. The variances of
  // successive blurs add up, so rounds of width 1, 2 and 3 weigh 1 + 4 + 9 = 14, the divisor in
  // the checks below.
  EXPECT_FLOAT_EQ(glow.blurredSpread(), 2.0f);
  glow.blurIterations = 1;
  // A single round has weight 1, so the spread is 2 * sqrt(1 / 14), about 0.53.
  EXPECT_FLOAT_EQ(glow.blurredSpread(), 2.0f / std::sqrt(14.0f));
  glow.blurIterations = 99;  // taken as 8
  // Eight rounds weigh 1 + 4 + 9 + ... + 64 = 204, which gives about 7.63; 99 rounds without the
  // limit would give far more.
  EXPECT_FLOAT_EQ(glow.blurredSpread(), 2.0f * std::sqrt(204.0f / 14.0f));
  glow.blurSpread = NAN;
  EXPECT_TRUE(std::isfinite(glow.blurredSpread()));
}

TEST(GlowEffect, WithoutACameraItCopies) {
  HeadlessEngine h;
  auto& glow = h.scene().createObject("no camera").addComponent<engine::GlowEffect>();
  engine::RecordingRenderTargets targets;
  engine::RenderTexture src = targets.getTemporary(100, 100);
  // Calls render() directly, since renderCameraFrame needs a camera and this object has none. The
  // effect must still fill the destination, or whatever reads it next would get no picture.
  glow.render(src, targets.screen(), targets);
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_TRUE(blits[0]->shader.empty());
}

}  // namespace
