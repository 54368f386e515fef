/*
 * Checks the order in which platform::findAssets looks for the game data, using folder trees built
 * in temporary directories. The main test is a table: each entry starts from a complete tree,
 * damages it, builds a search for one program position, and names either the folder and rule
 * expected or a piece of the error text. Two further tests cover the wording of the error and the
 * search that the running test program makes for itself. Results come back as one value that holds
 * either a folder with its rule or an error.
 */
#include "platform/system/asset_locator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;

// Two empty subfolders are enough for a folder to count as assets here, since the successful cases
// hold nothing more. create_directories also makes the missing parents, so dir itself need not
// exist beforehand.
void makeAssets(const fs::path& dir) {
  fs::create_directories(dir / "shaders");
  fs::create_directories(dir / "levels");
}

// A folder tree with an installed copy (prefix/bin, prefix/share/torusonic), a build tree
// (build/src/app) and its source tree (src/assets); each case spoils or removes some of it.
struct Layout {
  fs::path root;
  fs::path prefix() const { return root / "prefix"; }
  fs::path installed() const { return root / "prefix/share/torusonic"; }
  fs::path build() const { return root / "build"; }
  fs::path source() const { return root / "src/assets"; }
  // Fills AssetSearch by position, so the order must stay variable, program folder, build tree,
  // source tree. All four are strings, and a swapped pair would still compile. The empty default
  // variable stands for one that is not set.
  platform::AssetSearch search(const fs::path& exeDir, const std::string& variable = "") const {
    return {variable, exeDir.string(), build().string(), source().string()};
  }
};

// One table row. The functions take the layout as an argument because its root is a new temporary
// folder for every row and is unknown when the table is written.
struct Case {
  const char* name;
  std::function<void(const Layout&)> spoil;  // changes to the full layout
  std::function<platform::AssetSearch(const Layout&)> search;
  // An empty path also changes what the rule field means: with it the text is searched for inside
  // the error, otherwise it must equal the reported rule.
  std::function<fs::path(const Layout&)> expected;  // empty path: nothing found
  const char* rule;                                 // the rule, or a fragment of the error
};

// The rows fix the precedence: a variable decides alone, even when it is wrong, then comes the
// folder beside the program, then the source tree. In the wrong variable row it names root/src,
// which holds only "assets" and no "shaders" or "levels" of its own, so the search fails although
// a good installed copy exists.
TEST(AssetLocator, FindsTheDataByTheFirstRuleThatHoldsIt) {
  const auto none = [](const Layout&) {};
  const auto nothing = [](const Layout&) { return fs::path(); };
  const Case cases[] = {
      {"installed copy", none, [](const Layout& l) { return l.search(l.prefix() / "bin"); },
       [](const Layout& l) { return l.installed(); }, "installed beside the program"},
      {"build tree uses the source tree", none,
       [](const Layout& l) { return l.search(l.build() / "src/app"); },
       [](const Layout& l) { return l.source(); }, "the source tree of this build"},
      {"a program outside the build tree never reads the source tree",
       [](const Layout& l) { fs::remove_all(l.installed()); },
       [](const Layout& l) { return l.search(l.prefix() / "bin"); }, nothing,
       "looked in " /* names the share folder */},
      {"the variable wins over an installed copy", none,
       [](const Layout& l) { return l.search(l.prefix() / "bin", (l.root / "mine").string()); },
       [](const Layout& l) { return l.root / "mine"; }, "TORUSONIC_ASSETS"},
      {"a wrong variable is an error, not a fall back", none,
       [](const Layout& l) { return l.search(l.prefix() / "bin", (l.root / "src").string()); },
       nothing, "is not the game's assets folder"},
      {"a variable naming a symlink loop",
       [](const Layout& l) { fs::create_symlink(l.root / "loop", l.root / "loop"); },
       [](const Layout& l) { return l.search(l.prefix() / "bin", (l.root / "loop").string()); },
       nothing, "is not the game's assets folder"},
      {"shaders as a FIFO are not an assets folder",
       [](const Layout& l) {
         fs::remove_all(l.installed() / "shaders");
         ASSERT_EQ(mkfifo((l.installed() / "shaders").c_str(), 0600), 0);
       },
       [](const Layout& l) { return l.search(l.build() / "src/app"); },
       [](const Layout& l) { return l.source(); }, "the source tree of this build"},
      {"an installed folder that loops",
       [](const Layout& l) {
         // The old folder has to go first, because a symlink cannot be created over an existing
         // path. The new link points at itself, so following it ends in a file system error rather
         // than a plain "missing", and the search must still return its normal error.
         fs::remove_all(l.installed());
         fs::create_symlink(l.installed(), l.installed());
       },
       [](const Layout& l) { return l.search(l.prefix() / "bin"); }, nothing, "were not found"},
      {"no executable folder and no variable", none, [](const Layout& l) { return l.search(""); },
       nothing, "were not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row keeps the damage done by one spoil function away from the next
    // row.
    testing_support::TempDir dir;
    Layout layout{dir.path()};
    makeAssets(layout.installed());
    makeAssets(layout.source());
    // Present in every row, but only the row whose variable names it may find it.
    makeAssets(layout.root / "mine");
    fs::create_directories(layout.prefix() / "bin");
    fs::create_directories(layout.build() / "src/app");
    // Must run after the whole tree is built, since the spoil functions remove or replace parts of
    // it, and before the search.
    c.spoil(layout);
    const platform::AssetFolder found = platform::findAssets(c.search(layout));
    const fs::path expected = c.expected(layout);
    if (expected.empty()) {
      EXPECT_FALSE(found.found()) << found.dir;
      EXPECT_NE(found.error.find(c.rule), std::string::npos) << found.error;
    } else {
      // Both sides are normalised as text, so a result spelled prefix/bin/../share/torusonic would
      // equal prefix/share/torusonic.
      EXPECT_EQ(fs::path(found.dir).lexically_normal(), expected.lexically_normal()) << found.error;
      EXPECT_EQ(found.rule, c.rule);
    }
  }
}

TEST(AssetLocator, TheErrorSaysWhereItLookedAndWhatToDo) {
  testing_support::TempDir dir;
  // Nothing exists below the temporary folder and the program folder lies outside the build folder
  // "b", so no rule can succeed.
  const platform::AssetFolder found = platform::findAssets(
      {"", (dir.path() / "bin").string(), (dir.path() / "b").string(), "/nowhere/assets"});
  ASSERT_FALSE(found.found());
  // The expected path is the sibling of the program folder: a program in <tmp>/bin leads to
  // <tmp>/share/torusonic.
  EXPECT_NE(found.error.find((dir.path() / "share/torusonic").string()), std::string::npos)
      << found.error;
  EXPECT_NE(found.error.find("set TORUSONIC_ASSETS"), std::string::npos) << found.error;
}

TEST(AssetLocator, ThisTestProgramFindsTheSourceTreeFromItsBuildTree) {
  platform::AssetSearch search = platform::currentAssetSearch();
  // The variable takes precedence over the other rules, so a value left in it would decide the
  // result instead of the build tree.
  search.variable.clear();
  const platform::AssetFolder found = platform::findAssets(search);
  ASSERT_TRUE(found.found()) << found.error;
  EXPECT_EQ(found.rule, "the source tree of this build");
  // Asks for a real level file, because the folder check alone would also accept empty subfolders
  // like those from makeAssets.
  EXPECT_TRUE(fs::exists(fs::path(found.dir) / "levels" / "Level1.json"));
}

}  // namespace
