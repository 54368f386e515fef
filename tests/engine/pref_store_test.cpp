#include "engine/pref_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "support/headless_engine.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

TEST(PrefStore, TypedValuesWithFallbacks) {
  engine::PrefStore p;
  EXPECT_FALSE(p.hasKey("Acel"));
  EXPECT_EQ(p.getInt("Acel", 5), 5);
  p.setInt("Acel", 2);
  p.setFloat("PVal", 0.25f);
  p.setString("Language", "Spanish");
  EXPECT_TRUE(p.hasKey("Acel"));
  EXPECT_EQ(p.getInt("Acel"), 2);
  EXPECT_EQ(p.getFloat("PVal"), 0.25f);
  EXPECT_EQ(p.getString("Language"), "Spanish");
  // Reading a key as another type gives the fallback, never a converted value.
  EXPECT_EQ(p.getInt("Language", -1), -1);
  EXPECT_EQ(p.getString("Acel", "none"), "none");
  EXPECT_EQ(p.typeOf("PVal"), engine::PrefStore::Type::Float);
  EXPECT_TRUE(p.save());  // in memory: nothing to write
}

TEST(PrefStore, PersistsAcrossInstancesAndReplacesAtomically) {
  TempDir dir;
  const std::string path = dir.file("config/prefs.json");
  {
    engine::PrefStore p;
    p.open(path);
    p.setInt("Level3", 120);
    p.setFloat("Mat1_I", 2.3f);
    p.setString("TToUse", "file:///music/a b.ogg");
    ASSERT_TRUE(p.save());
    EXPECT_FALSE(p.dirty());
  }
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  engine::PrefStore q;
  q.open(path);
  EXPECT_EQ(q.getInt("Level3"), 120);
  EXPECT_EQ(q.getFloat("Mat1_I"), 2.3f);
  EXPECT_EQ(q.getString("TToUse"), "file:///music/a b.ogg");
  q.setInt("Level3", 121);
  ASSERT_TRUE(q.save());
  engine::PrefStore r;
  r.open(path);
  EXPECT_EQ(r.getInt("Level3"), 121);
  EXPECT_EQ(r.size(), 3u);
}

TEST(PrefStore, CorruptFileIsMovedAsideAndLogged) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  const std::vector<std::string> bad = {"{not json", "[1,2]", "{\"prefs\": 3}", ""};
  for (const auto& content : bad) {
    std::ofstream(path) << content;
    engine::Log log;
    log.setEcho(false);
    std::vector<std::string> lines;
    log.addSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    engine::PrefStore p(&log);
    p.open(path);
    EXPECT_EQ(p.size(), 0u) << content;
    EXPECT_FALSE(fs::exists(path)) << content;
    ASSERT_EQ(lines.size(), 1u) << content;
    EXPECT_NE(lines[0].find("moved to"), std::string::npos);
    p.setInt("x", 1);
    EXPECT_TRUE(p.save());
    fs::remove(path);
  }
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
  }
  EXPECT_GE(aside, 1);
}

TEST(PrefStore, BadEntriesAreDroppedAndGoodOnesKept) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  std::ofstream(path) << R"({"prefs": {"a": {"type": "int", "value": 4},
      "b": {"type": "int", "value": "x"}, "c": 7}})";
  engine::PrefStore p;
  p.open(path);
  EXPECT_EQ(p.getInt("a"), 4);
  EXPECT_FALSE(p.hasKey("b"));
  EXPECT_FALSE(p.hasKey("c"));
}

TEST(PrefStore, UnwritableFolderKeepsValuesInMemoryWithOneWarning) {
  TempDir dir;
  // A plain file where the folder should be: not writable even for root.
  std::ofstream(dir.path() / "ro") << "x";
  engine::Log log;
  log.setEcho(false);
  int warnings = 0;
  log.addSink([&](engine::LogLevel level, const std::string&) {
    warnings += level == engine::LogLevel::Warning;
  });
  engine::PrefStore p(&log);
  p.open((dir.path() / "ro" / "prefs.json").string());
  p.setInt("a", 1);
  EXPECT_FALSE(p.save());
  p.setInt("a", 2);
  EXPECT_FALSE(p.save());
  EXPECT_EQ(p.getInt("a"), 2);
  EXPECT_EQ(warnings, 1);
}

}  // namespace
