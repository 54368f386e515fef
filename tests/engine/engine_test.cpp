#include "engine/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;
using testing_support::TempDir;

// The value of key "v" in the preference file as it is on disk now (-1: no file or no key).
int onDisk(const std::string& path) {
  engine::PrefStore reader;
  reader.open(path);
  return reader.getInt("v", -1);
}

// Stores a value while its scene goes away, as a menu saving its settings on exit would.
class StoresOnDestroy : public engine::Component {
 public:
  void onDestroy() override { scene().prefs().setInt("v", 77); }
};

TEST(EnginePrefsCadence, AValueChangedEveryFrameIsWrittenAtMostOnceASecond) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  HeadlessEngine h(1, path);
  int writes = 0;
  int last = onDisk(path);
  int framesSinceWrite = 0;
  for (int frame = 1; frame <= 180; ++frame) {  // three seconds at 60 frames a second
    h.engine().prefs().setInt("v", frame);
    h.frames(1);
    const int now = onDisk(path);
    ++framesSinceWrite;
    if (now != last) {
      ++writes;
      if (writes > 1) {
        EXPECT_GE(framesSinceWrite, 59) << "written again at frame " << frame;
      }
      framesSinceWrite = 0;
      last = now;
    }
    // What the file holds is never more than a second behind.
    EXPECT_LE(framesSinceWrite, 61) << "frame " << frame;
  }
  EXPECT_GE(writes, 2);
  EXPECT_LE(writes, 3);
}

TEST(EnginePrefsCadence, SceneChangesFlushesAndTheEndWriteAtOnce) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  {
    HeadlessEngine h(1, path);
    h.engine().scenes().registerScene("Menu", [](engine::Scene& s) {
      s.createObject("settings").addComponent<StoresOnDestroy>();
    });
    h.engine().scenes().registerScene("Level1", [](engine::Scene&) {});
    h.engine().scenes().activateNow("Menu");
    h.frames(90);  // the first write of the session is behind us
    ASSERT_EQ(onDisk(path), -1);

    // A scene change: what the old scene stored on its way out is on disk that frame.
    h.engine().scenes().loadScene("Level1");
    h.frames(1);
    EXPECT_EQ(onDisk(path), 77);

    // Pause or quit: the platform and the app flush at once.
    h.engine().prefs().setInt("v", 78);
    h.engine().flushPrefs();
    EXPECT_EQ(onDisk(path), 78);

    // Quiet frames write nothing; a change within the second waits for the engine to go.
    h.frames(120);
    h.engine().prefs().setInt("v", 79);
    h.frames(1);
    EXPECT_EQ(onDisk(path), 79);  // more than a second since the last write: at once
    h.engine().prefs().setInt("v", 80);
    h.frames(1);
    EXPECT_EQ(onDisk(path), 79);
  }
  EXPECT_EQ(onDisk(path), 80);
}

TEST(EngineReadOnly, ReadsThePreferencesAndWritesNoFile) {
  TempDir dir;
  const std::string prefsPath = dir.file("prefs.json");
  {
    engine::PrefStore first;
    first.open(prefsPath);
    first.setInt("v", 5);
    ASSERT_TRUE(first.save());
  }
  engine::EngineConfig config;
  config.prefsPath = prefsPath;
  config.logPath = dir.file("torusonic.log");
  config.readOnly = true;
  config.echoLog = false;
  {
    engine::Engine e(config);
    EXPECT_EQ(e.prefs().getInt("v"), 5);
    e.prefs().setInt("v", 6);
    e.log().info("a line for the file");
    for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);
    e.flushPrefs();
  }
  EXPECT_EQ(onDisk(prefsPath), 5);
  EXPECT_FALSE(std::filesystem::exists(config.logPath));
}

}  // namespace
