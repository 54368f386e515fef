/*
 * Tests the platform check scene in three layers. The tone generator is first measured by itself,
 * then played through the headless mixer into an RMS meter, and finally the whole scene is opened
 * and operated through its named widgets. No sound device or window is needed: time passes when a
 * test runs frames, so the expected level at a given moment follows from the number of frames and
 * their length. The fixtures install the headless audio backend before anything creates an audio
 * source.
 */
#include "content/platform_check/platform_check_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/platform_check/loud_quiet_tone.h"
#include "content/platform_check/rms_meter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_events.h"
#include "progression/pref_keys.h"
#include "support/headless_game.h"

namespace {

using content::LoudQuietTone;
using testing_support::HeadlessGame;

// Measures the first channel alone; from and count are in frames, not samples. The range must lie
// inside the buffer and count must not be zero.
float rmsOf(const std::vector<float>& samples, size_t from, size_t count, int channels) {
  double sum = 0.0;
  for (size_t i = from; i < from + count; ++i) {
    const float v = samples[i * static_cast<size_t>(channels)];
    sum += static_cast<double>(v) * v;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

TEST(LoudQuietTone, OneCycleIsLoudThenQuietWithoutClicks) {
  LoudQuietTone stereo;
  LoudQuietTone mono;
  mono.channels = 1;
  mono.loudSeconds = 1.0f;
  mono.quietSeconds = 3.0f;
  mono.loudAmplitude = 0.8f;
  mono.quietAmplitude = 0.1f;
  for (const LoudQuietTone& t : {stereo, mono}) {
    const std::vector<float> s = t.render();
    const auto rate = static_cast<size_t>(t.sampleRate);
    const auto frames = static_cast<size_t>(t.cycleSeconds() * t.sampleRate);
    ASSERT_EQ(s.size(), frames * static_cast<size_t>(t.channels));
    const auto loudFrames = static_cast<size_t>(t.loudSeconds * t.sampleRate);
    // Away from the level changes the tone holds each level's RMS.
    EXPECT_NEAR(rmsOf(s, rate / 10, loudFrames - rate / 5, t.channels),
                LoudQuietTone::sineRms(t.loudAmplitude), 0.005f);
    // Both windows stay a tenth of a second away from each change of level, where the tone is
    // between the two. For the mono tone the quiet window runs from about 1.1 s to 3.9 s of the 4
    // s cycle.
    EXPECT_NEAR(rmsOf(s, loudFrames + rate / 10, frames - loudFrames - rate / 5, t.channels),
                LoudQuietTone::sineRms(t.quietAmplitude), 0.002f);
    // No step larger than the loud sine's own steepest one, also across the loop.
    const float maxStep = 2.0f * 3.1415927f * t.frequency / t.sampleRate * t.loudAmplitude;
    float worst = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
      // The modulo compares the last frame with the first one, so a click at the loop point is
      // found as well.
      const size_t next = (i + 1) % frames;
      const size_t c = static_cast<size_t>(t.channels);
      worst = std::max(worst, std::fabs(s[next * c] - s[i * c]));
      // The other channels must equal the first, which is why measuring one channel is enough.
      for (size_t k = 1; k < c; ++k) ASSERT_EQ(s[i * c + k], s[i * c]);
    }
    // One percent of slack covers rounding in the samples and in the computed limit.
    EXPECT_LE(worst, maxStep * 1.01f);
  }
}

// A headless engine with the software mixer and a source playing the tone.
class RmsMeterOnATone : public ::testing::Test {
 protected:
  // Builds a small scene in which one object holds both the looping source and the meter, and
  // wires the meter to its source and three UI elements. The wiring is finished before endBuild,
  // so the first frame already finds the references set.
  void SetUp() override {
    engine::HeadlessAudioBackend::install(h.engine());
    engine::Scene& scene = h.scene();
    engine::UiBuilder b(scene);
    engine::GameObject& canvas = b.canvas("Canvas").gameObject();
    scene.beginBuild();
    readout = &b.label(canvas, "Readout", "", engine::UiPlace{});
    level = &b.label(canvas, "Level", "", engine::UiPlace{});
    bar = &b.image(canvas, "Bar", engine::UiPlace{}, glm::vec4(1.0f));
    auto& object = scene.createObject("Music");
    source = &object.addComponent<engine::AudioSource>();
    source->setClip(
        engine::AudioClip::fromPcm("tone", tone.channels, tone.sampleRate, tone.render()));
    source->setLoop(true);
    source->playOnAwake = true;
    meter = &object.addComponent<content::RmsMeter>();
    meter->source = source;
    meter->readout = readout;
    meter->bar = bar;
    meter->levelLabel = level;
    meter->fullScale = 0.5f;
    scene.endBuild();
  }

  // Owns the engine and the scene. The raw pointers below refer to objects in that scene and are
  // not freed here.
  HeadlessGame h;
  LoudQuietTone tone;
  engine::Text* readout = nullptr;
  engine::Text* level = nullptr;
  engine::Image* bar = nullptr;
  engine::AudioSource* source = nullptr;
  content::RmsMeter* meter = nullptr;
};

TEST_F(RmsMeterOnATone, ReadsTheSourcesLevelIntoLabelBarAndLog) {
  const float loud = LoudQuietTone::sineRms(tone.loudAmplitude);
  const float quiet = LoudQuietTone::sineRms(tone.quietAmplitude);
  // 0.0625 is exactly 1/16 in binary, so the frame times add up without rounding error and 16
  // frames are exactly one second.
  h.frames(16, 0.0625f);  // 1 s: in the loud half
  EXPECT_NEAR(meter->rms(), loud, 0.01f);
  char expected[32];
  // The expected text is made from the meter's own reading, so this checks the format and that the
  // label is up to date, while the line above checks the value.
  std::snprintf(expected, sizeof expected, "RMS %.3f", meter->rms());
  EXPECT_EQ(readout->text, expected);
  // The bar is filled by the share of fullScale, set to 0.5 in SetUp: an RMS of 0.25 would fill
  // half of it.
  EXPECT_NEAR(bar->fillAmount(), meter->rms() / 0.5f, 1e-5f);
  EXPECT_NE(level->text.find("LOUD"), std::string::npos);

  h.frames(32, 0.0625f);  // 3 s: in the quiet half
  EXPECT_NEAR(meter->rms(), quiet, 0.005f);
  EXPECT_NE(level->text.find("quiet"), std::string::npos);

  h.frames(80, 0.0625f);  // 8 s in all: two cycles
  std::vector<float> logged;
  for (const std::string& line : h.logLines()) {
    // The prefix has 18 characters, so the number starts at index 18, and stof ignores whatever
    // follows it.
    if (line.rfind("PlatformCheck rms=", 0) == 0) logged.push_back(std::stof(line.substr(18)));
  }
  // One line a second. At 1, 3, 5 and 7 s the tone is in the middle of a loud, quiet, loud and
  // quiet half; at 2, 4, 6 and 8 s it is at a change of level, where any value between goes.
  ASSERT_EQ(logged.size(), 8u);
  // Entry i was logged at second i + 1, so even entries are the ones in the middle of a half.
  // Entries 0 and 4 belong to seconds 1 and 5 and are loud; 2 and 6 belong to seconds 3 and 7 and
  // are quiet.
  for (size_t i = 0; i < logged.size(); ++i) {
    if (i % 2 == 0) {
      const bool shouldBeLoud = i % 4 == 0;
      EXPECT_NEAR(logged[i], shouldBeLoud ? loud : quiet, shouldBeLoud ? 0.01f : 0.005f) << i;
    } else {
      EXPECT_GE(logged[i], quiet - 0.005f) << i;
      EXPECT_LE(logged[i], loud + 0.01f) << i;
    }
  }
}

TEST_F(RmsMeterOnATone, SilenceAndAStoppedSourceReadZero) {
  source->setVolume(0.0f);
  // A few frames are needed before reading, as the meter follows the source over time. In all, the
  // eight frames before the stop cover 0.5 s, well inside the loud half, so the quiet part of the
  // tone cannot explain a low value.
  h.frames(5, 0.0625f);
  EXPECT_EQ(meter->rms(), 0.0f);
  EXPECT_EQ(readout->text, "RMS 0.000");
  source->setVolume(1.0f);
  h.frames(3, 0.0625f);
  EXPECT_GT(meter->rms(), 0.3f);
  source->stop();
  h.frames(2, 0.0625f);
  EXPECT_EQ(meter->rms(), 0.0f);
  EXPECT_NE(level->text.find("quiet"), std::string::npos);
}

// The whole scene on a headless engine, driven by name as the scripted E2E test drives it.
class PlatformCheck : public ::testing::Test {
 protected:
  void SetUp() override { engine::HeadlessAudioBackend::install(h.engine()); }
  // May be called again within one test: the scene is registered and activated anew. A failed
  // ASSERT leaves this helper but not the calling test.
  void open() {
    h.engine().scenes().registerScene(content::kPlatformCheckScene,
                                      content::buildPlatformCheckScene);
    ASSERT_TRUE(h.engine().scenes().activateNow(content::kPlatformCheckScene));
  }
  // Looks the source up afresh, because the object belongs to whichever scene is open now. Gives
  // null if there is no such object or component.
  engine::AudioSource* music() {
    engine::GameObject* o = h.scene().find("Music");
    return o == nullptr ? nullptr : o->getComponent<engine::AudioSource>();
  }
  // Runs a fixed 20 rounds rather than waiting for a condition. Loading is completed before each
  // frame, so the scene can react to a finished clip in that frame. SetUp must have installed the
  // headless backend, or the cast gives null.
  void framesUntilPlaying() {
    auto* backend = dynamic_cast<engine::HeadlessAudioBackend*>(
        h.engine().services().get<engine::AudioBackend>());
    for (int i = 0; i < 20; ++i) {
      backend->finishLoading();
      h.frames(1, 0.05f);
    }
  }

  HeadlessGame h;
  // Built from the engine of h, so it has to be declared after it.
  engine::UiEvents ui{h.engine()};
};

TEST_F(PlatformCheck, ToggleAndDropDownChangeTheirLabelsAndTheView) {
  open();
  h.frames(2);
  EXPECT_EQ(ui.visibleLabelText("BloomStatus"), "Bloom: on");
  EXPECT_EQ(ui.visibleLabelText("ColorStatus"), "Torus: Cyan");
  auto* bloom = h.scene().find("Main Camera")->getComponent<engine::BloomEffect>();
  ASSERT_NE(bloom, nullptr);

  ASSERT_TRUE(ui.click("BloomToggle"));
  // Read without running a frame in between: the click itself must have updated the label and the
  // effect.
  EXPECT_EQ(ui.visibleLabelText("BloomStatus"), "Bloom: off");
  EXPECT_FALSE(bloom->enabled());
  ASSERT_TRUE(ui.click("BloomToggle"));
  EXPECT_TRUE(bloom->enabled());

  auto& material =
      *h.scene().find("Torus")->getComponent<engine::MeshRenderer>()->sharedMaterials.front();
  // Kept as a copy, since material refers to the live object whose colour changes below.
  const glm::vec4 cyan = material.color("_Color");
  ASSERT_TRUE(ui.setDropdown("ColorDropdown", 1));
  EXPECT_EQ(ui.visibleLabelText("ColorStatus"), "Torus: Magenta");
  EXPECT_EQ(ui.visibleLabelText("ColorDropdown"), "Magenta");
  EXPECT_NE(material.color("_Color"), cyan);
  // Magenta has more red than green and cyan the reverse, so this tells them apart without fixing
  // exact shades.
  EXPECT_GT(material.color("_Color").r, material.color("_Color").g);
  ASSERT_TRUE(ui.setDropdown("ColorDropdown", 0));
  EXPECT_EQ(material.color("_Color"), cyan);
}

TEST_F(PlatformCheck, HoldsEveryWidgetKindAndTheRichTextSample) {
  open();
  const char* widgets[] = {"PlayButton",  "BloomToggle",   "SpinToggle", "ModeHard",
                           "SpeedSlider", "ColorDropdown", "NameField",  "SparkPicker"};
  for (const char* name : widgets) {
    EXPECT_TRUE(ui.isShown(name)) << name;
    EXPECT_TRUE(ui.isInteractable(name)) << name;
  }
  EXPECT_FALSE(ui.isInteractable("LockedButton"));
  EXPECT_NE(ui.find<engine::ScrollRect>("TrackList"), nullptr);
  EXPECT_NE(ui.find<engine::ToggleGroup>("ModeGroup"), nullptr);

  const auto* rich = ui.find<engine::Text>("RichText");
  ASSERT_NE(rich, nullptr);
  // Each flag is set once any run shows that style. nestedBoldColour needs bold, a colour and a
  // size of its own in the same run, which proves that nested tags combine instead of replacing
  // one another.
  bool sized = false, bold = false, coloured = false, nestedBoldColour = false, breaks = false;
  for (const engine::TextRun& run : rich->runs()) {
    sized = sized || run.style.size != rich->fontSize;
    bold = bold || run.style.bold;
    coloured = coloured || run.style.color != rich->color;
    nestedBoldColour = nestedBoldColour || (run.style.bold && run.style.color != rich->color &&
                                            run.style.size != rich->fontSize);
    breaks = breaks || run.lineBreak;
  }
  EXPECT_TRUE(sized && bold && coloured && nestedBoldColour && breaks);
  const std::string visible = rich->visibleText();
  for (const char* symbol : {"□", "★", "✩", "¿", "¡", "á", "é", "í", "ó", "ú", "ñ"}) {
    EXPECT_NE(visible.find(symbol), std::string::npos) << symbol;
  }
  // A remaining angle bracket would mean that a tag was shown as text instead of being applied.
  EXPECT_EQ(visible.find('<'), std::string::npos);
}

TEST_F(PlatformCheck, PlaysTheToneUnlessATrackFileIsChosen) {
  testing_support::TempDir dir;
  const std::string wav = dir.file("song.wav");
  audio_test::writeFile(
      wav, audio_test::wav16(audio_test::sine(330.0f, 0.5f, 22050, 2, 44100), 2, 44100));
  // An empty location stands for a preference that was never set. The last case names a file that
  // does not exist, so the scene must fall back to the tone and log a warning.
  const struct {
    std::string location;
    const char* clip;
    const char* caption;
    bool warns;
  } cases[] = {
      {"", "PlatformCheckTone", "▶ Tone 440 Hz", false},
      {"Default", "PlatformCheckTone", "▶ Tone 440 Hz", false},
      {"file:///" + wav, "song", "▶ song.wav", false},
      {"file:///" + dir.file("missing.ogg"), "PlatformCheckTone", "▶ Tone 440 Hz", true},
  };
  for (const auto& c : cases) {
    // Clears the choice of the previous case, which would otherwise still be in effect for the one
    // that sets nothing.
    h.engine().prefs().deleteAll();
    if (!c.location.empty()) {
      h.engine().prefs().setString(PrefKeys::kTToUse.name, c.location);
      // The name is what follows the last slash. Without a slash rfind gives npos, and npos + 1
      // wraps to 0, so "Default" is kept whole.
      h.engine().prefs().setString(PrefKeys::kTToUseName.name,
                                   c.location.substr(c.location.rfind('/') + 1));
    }
    // Emptied before the scene opens, so a warning found below belongs to this case.
    h.clearLog();
    open();
    framesUntilPlaying();
    engine::AudioSource* source = music();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr) << c.location;
    EXPECT_EQ(source->clip()->name(), c.clip) << c.location;
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    // Compares the beginning of the label, so text after the caption is allowed. A missing label
    // counts as empty and fails the check instead of throwing.
    EXPECT_EQ(ui.labelText("MusicLabel").value_or("").rfind(c.caption, 0), 0u)
        << ui.labelText("MusicLabel").value_or("");
    // Checked in both directions: the missing file must be reported, and the other cases must not
    // log the warning.
    EXPECT_EQ(h.logContains("cannot be played"), c.warns) << c.location;
  }
}

}  // namespace
