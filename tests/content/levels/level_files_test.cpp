/*
 * Loads the level files from the test assets folder and deliberately bad ones, and checks the
 * parsed values as well as the message a failed load leaves in the caller's error string. A
 * level's tunnel and its extras (star distance and track) come from separate calls, so a test that
 * needs both reads the same level twice. Further tests compare the levels with one another and
 * activate scenes, to see that the values, or the built-in tunnel after a bad file, reach the
 * game.
 */
#include "content/levels/level_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/levels/level_scene.h"
#include "content/scene_registry.h"
#include "engine/game_object.h"
#include "engine/io/json.h"
#include "engine/scene_manager.h"
#include "menu/show_stats.h"
#include "support/bad_files.h"
#include "support/headless_engine.h"
#include "support/headless_game.h"

namespace {

TEST(LevelFiles, EveryLevelFileLoads) {
  for (int level = 1; level <= 5; ++level) {
    std::string error;
    const std::string name = "Level" + std::to_string(level);
    auto c = content::loadLevelTunnelConfig(testing_support::assetsDir(), name, error);
    // Stops the test before the empty result is dereferenced below.
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->shape.pipeSegmentCount, 10) << name;
    EXPECT_GE(c->pipeCount, 3) << name;
  }
}

TEST(LevelFiles, AreReadFromTheFolderTheEnginesPathsName) {
  testing_support::HeadlessEngine h;
  EXPECT_EQ(content::sceneAssetsDir(h.scene()), testing_support::assetsDir());
  EXPECT_EQ(content::levelFilePath("/data", "Level2"), "/data/levels/Level2.json");
  std::string error;
  // An empty folder gets its own message. Joined like the path above, it would name
  // /levels/Level1.json at the file system root.
  EXPECT_FALSE(content::loadLevelTunnelConfig("", "Level1", error));
  EXPECT_NE(error.find("data folder is not known"), std::string::npos) << error;
}

// A data folder whose Level1.json is not a file the game can use: each is refused at once with
// the file's name and why, and the level is built with the built-in tunnel.
TEST(LevelFiles, ABadLevelFileIsNamedAndTheSceneUsesTheBuiltInTunnel) {
  for (const auto& c : testing_support::badFileCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so no case can read a file left by another.
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "levels");
    const std::string path = content::levelFilePath(dir.path().string(), "Level1");
    // One byte over the limit is the smallest size that counts as too large, so a case that uses
    // the size tests the exact boundary.
    testing_support::makeBadFile(path, c.kind, content::kMaxLevelFileBytes + 1);
    {
      // The guard covers only the direct load: it ends with this block, before the scene below
      // reads the same file.
      testing_support::FileAccessAsUser asUser;
      std::string error;
      EXPECT_FALSE(content::loadLevelTunnelConfig(dir.path().string(), "Level1", error));
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the message must begin with the path.
      EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }

    testing_support::HeadlessEngine h;
    engine::Paths paths;
    paths.assetsDir = dir.path().string();
    // The paths must be replaced before activateNow, because the level file is read while the
    // scene is built.
    h.engine().services().set<engine::SystemServices>(
        std::make_unique<engine::HeadlessSystemServices>(paths));
    content::registerScenes(h.engine().scenes());
    // A bad file is not fatal to the scene: activation still succeeds and the log carries the
    // reason.
    ASSERT_TRUE(h.engine().scenes().activateNow("Level1"));
    EXPECT_TRUE(h.logContains(path + ": "));
    EXPECT_TRUE(h.logContains("Level1 uses the built-in tunnel"));
  }
}

}  // namespace

namespace {

// Level n lands at index n - 1 as long as every load succeeds. A failed load is skipped and
// shortens the result, so callers check the size before they index. EXPECT is used because ASSERT
// can only return from a void function.
std::vector<content::TunnelConfig> allTunnels() {
  std::vector<content::TunnelConfig> out;
  for (int level = 1; level <= content::kLevelCount; ++level) {
    std::string error;
    auto c = content::loadLevelTunnelConfig(testing_support::assetsDir(),
                                            content::levelSceneName(level), error);
    EXPECT_TRUE(c) << error;
    if (c) out.push_back(*c);
  }
  return out;
}

// True as soon as one event's call equals one of the names exactly; a config without events gives
// false.
bool usesCall(const content::TunnelConfig& c, std::initializer_list<const char*> calls) {
  for (const auto& g : c.generateEvent) {
    for (const char* name : calls) {
      if (g.call == name) return true;
    }
  }
  return false;
}

// Every pair of levels differs in each of the things a level file sets.
TEST(LevelFiles, EachLevelHasItsOwnLookLayoutTrackAndStarDistance) {
  const auto tunnels = allTunnels();
  ASSERT_EQ(tunnels.size(), static_cast<size_t>(content::kLevelCount));
  // Filled in the same level order as tunnels, so one index serves both lists.
  std::vector<content::LevelExtras> extras;
  for (int level = 1; level <= content::kLevelCount; ++level) {
    std::string error;
    auto e = content::loadLevelExtras(testing_support::assetsDir(), content::levelSceneName(level),
                                      level, error);
    ASSERT_TRUE(e) << error;
    extras.push_back(*e);
  }
  int spirals = 0;
  int singles = 0;
  for (size_t a = 0; a < tunnels.size(); ++a) {
    spirals += usesCall(tunnels[a], {"generateSpiral", "generateSpiralSingle"}) ? 1 : 0;
    // Names are matched letter for letter, generateSingleSinle included, so renaming a call in the
    // level files needs the same change here.
    singles += usesCall(tunnels[a], {"generateSingle", "generateSingleSinle"}) ? 1 : 0;
    // Star distances must strictly rise from level to level; the first has no predecessor to
    // compare with.
    if (a > 0) {
      EXPECT_GT(extras[a].maxDistance, extras[a - 1].maxDistance) << "Level" << a + 1;
    }
    // Starting at a + 1 compares each pair once and never a level with itself; five levels would
    // give ten pairs.
    for (size_t b = a + 1; b < tunnels.size(); ++b) {
      SCOPED_TRACE("Level" + std::to_string(a + 1) + " and Level" + std::to_string(b + 1));
      const auto& x = tunnels[a];
      const auto& y = tunnels[b];
      // Straight-line distance between the colours: edges 0.1 apart in all three channels are
      // about 0.17 apart and fail. Panels need only a tenth of that separation.
      EXPECT_GT(glm::length(x.palette.edge - y.palette.edge), 0.2f);
      EXPECT_GT(glm::length(x.palette.panel - y.palette.panel), 0.02f);
      EXPECT_NE(x.tubePattern, y.tubePattern);
      // A difference in any one of the three is enough.
      EXPECT_TRUE(x.p1 != y.p1 || x.visuals1 != y.visuals1 || x.Centered != y.Centered);
      // The lists keep file order, so the same calls in another order count as a different layout.
      std::vector<std::string> callsX, callsY;
      for (const auto& g : x.generateEvent) callsX.push_back(g.call + "/" + g.items);
      for (const auto& g : y.generateEvent) callsY.push_back(g.call + "/" + g.items);
      EXPECT_NE(callsX, callsY);
      EXPECT_NE(extras[a].track.seed, extras[b].track.seed);
      EXPECT_NE(extras[a].trackTitle, extras[b].trackTitle);
      EXPECT_NE(extras[a].track.bpm, extras[b].track.bpm);
    }
  }
  EXPECT_GE(spirals, 2);
  EXPECT_GE(singles, 2);
}

// The extras as written, and each way of getting them wrong named by its field.
TEST(LevelFiles, ExtrasAreReadAndBadOnesNamed) {
  // The valid text that each bad case below alters in one place.
  const std::string good = R"({"tunnel": {}, "maxDistance": 2000, "track": {"title": "T",
    "seed": 7, "bpm": 140, "rootNote": 60, "scale": "dorian", "progression": [0, 3, 4, 5],
    "bass": "octaves", "lead": "pluck", "swing": 0.1, "brightness": 0.3, "hatDensity": 0.6}})";
  std::string parseError;
  auto doc = engine::io::parseJson(good, parseError);
  ASSERT_TRUE(doc) << parseError;
  std::string error;
  // The level number is passed in, not read from the text, and comes back as track.level.
  auto e = content::parseLevelExtras(*doc, 2, "L.json", error);
  ASSERT_TRUE(e) << error;
  EXPECT_EQ(e->maxDistance, 2000);
  EXPECT_EQ(e->trackTitle, "T");
  EXPECT_EQ(e->track.seed, 7u);
  EXPECT_EQ(e->track.bpm, 140.0f);
  EXPECT_EQ(e->track.level, 2);
  EXPECT_EQ(e->track.scale, content::SynthScale::kDorian);
  EXPECT_EQ(e->track.bassStyle, content::SynthBassStyle::kOctaves);
  EXPECT_EQ(e->track.leadTimbre, content::SynthLeadTimbre::kPluck);
  EXPECT_EQ(e->track.progression, (std::array<int, 4>{0, 3, 4, 5}));
  // The length is not a field of the text; it follows from the tempo.
  EXPECT_FLOAT_EQ(e->track.seconds, content::levelTrackSeconds(140.0f));

  // The first occurrence of from in the valid text is replaced by to, and the resulting error must
  // contain field.
  struct Bad {
    std::string from, to, field;
  };
  // A removed field must be reported as missing, a bad value under its field's name. The
  // progression is tried with a value out of range and with too few entries. The last case
  // misspells a key, and the message must name the misspelt key, not the absent lead.
  const Bad cases[] = {
      {R"("maxDistance": 2000, )", "", "maxDistance: missing"},
      {"2000", "-1", "maxDistance:"},
      {"2000", "\"far\"", "maxDistance:"},
      {R"("bpm": 140)", R"("bpm": 400)", "track.bpm:"},
      {R"("bpm": 140, )", "", "track.bpm: missing"},
      {R"("seed": 7)", R"("seed": 0)", "track.seed:"},
      {R"("dorian")", R"("lydian")", "track.scale:"},
      {R"("octaves")", R"("slap")", "track.bass:"},
      {R"([0, 3, 4, 5])", R"([0, 3, 9, 5])", "track.progression:"},
      {R"([0, 3, 4, 5])", R"([0, 3])", "track.progression:"},
      {R"("swing": 0.1)", R"("swing": 0.9)", "track.swing:"},
      {R"("title": "T")", R"("title": "")", "track.title:"},
      {R"("lead": "pluck")", R"("leed": "pluck")", "track.leed:"},
  };
  for (const Bad& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.from);
    // If the valid text is edited and a fragment no longer occurs, the case fails here instead of
    // testing unchanged text.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    auto bad = engine::io::parseJson(text, parseError);
    // The altered text must still be valid JSON, so that the refusal comes from the extras parser.
    // That is why removed fields take their comma with them.
    ASSERT_TRUE(bad) << text;
    EXPECT_FALSE(content::parseLevelExtras(*bad, 2, "L.json", error)) << text;
    EXPECT_EQ(error.rfind("L.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << c.field << " / " << error;
  }
}

// The five-star distances the menu shows come from the level files.
TEST(LevelFiles, TheMenuShowsEachLevelsOwnStarDistance) {
  testing_support::HeadlessGame h;
  content::registerScenes(h.engine().scenes());
  // No frame is run afterwards: the entries must hold their distances as soon as the menu is
  // built.
  ASSERT_TRUE(h.engine().scenes().activateNow("MainMenu"));
  std::map<int, int> shown;  // level -> five-star distance of its entry
  for (const auto& object : h.scene().objects()) {
    if (const auto* stats = object->getComponent<ShowStats>()) {
      shown[stats->Actuallevel] = stats->maxDistance;
    }
  }
  // Entries are keyed by level, so a duplicate would collapse into one and leave the count short.
  ASSERT_EQ(shown.size(), static_cast<size_t>(content::kLevelCount));
  for (int level = 1; level <= content::kLevelCount; ++level) {
    std::string error;
    auto e = content::loadLevelExtras(testing_support::assetsDir(), content::levelSceneName(level),
                                      level, error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(shown[level], e->maxDistance) << level;
  }
}

}  // namespace
