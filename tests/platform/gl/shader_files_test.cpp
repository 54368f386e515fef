/*
 * Builds small folders on disk and checks what the folder reader makes of them: the files it could
 * read, each with its stem and text, and a problem line for what it could not. Each test checks
 * both lists, since a bad entry must not cost the good ones and a good folder must raise no
 * complaint.
 */
#include "platform/gl/shader_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/bad_files.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;

// True only when a single line holds both texts, so a path in one problem and a reason in another
// do not count as a match.
bool mentions(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
  for (const std::string& line : lines) {
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A shaders folder with one good shader and one bad entry named like a shader: the scan ends,
// reads the good one and names the bad one with the reason.
TEST(ShaderFiles, ABadEntryIsLeftOutAndNamedAndTheRestIsRead) {
  for (const auto& c : testing_support::badFileCases()) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "good.glsl") << "#vertex\n#fragment\n";
    std::ofstream(dir.path() / "notes.txt") << "not a shader";
    const fs::path bad = dir.path() / "bad.glsl";
    testing_support::makeBadFile(bad, c.kind, platform::kMaxShaderFileBytes + 1);
    // Made once the files are in place and destroyed before dir, so only the read and its checks
    // run while it lives.
    testing_support::FileAccessAsUser asUser;
    const platform::ShaderFolder found = platform::readShaderFolder(dir.path().string());
    ASSERT_EQ(found.files.size(), 1u);
    EXPECT_EQ(found.files[0].stem, "good");
    EXPECT_EQ(found.files[0].text, "#vertex\n#fragment\n");
    // Exactly one problem also means that notes.txt is passed over without a complaint.
    ASSERT_EQ(found.problems.size(), 1u);
    EXPECT_TRUE(mentions(found.problems, bad.string(), c.reason)) << found.problems[0];
  }
}

TEST(ShaderFiles, ReadsThroughLinksInNameOrder) {
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "shaders");
  std::ofstream(dir.path() / "real.txt") << "linked";
  std::ofstream(dir.path() / "shaders" / "b.glsl") << "b";
  // The stem must come from the link's name and the text from its target. The link is made after
  // b.glsl, so creation order would put b first.
  fs::create_symlink(dir.path() / "real.txt", dir.path() / "shaders" / "a.glsl");
  const platform::ShaderFolder found =
      platform::readShaderFolder((dir.path() / "shaders").string());
  ASSERT_EQ(found.files.size(), 2u);
  EXPECT_EQ(found.files[0].stem, "a");
  EXPECT_EQ(found.files[0].text, "linked");
  EXPECT_EQ(found.files[1].stem, "b");
  EXPECT_TRUE(found.problems.empty());
}

TEST(ShaderFiles, AFolderThatCannotBeListedIsOneProblem) {
  testing_support::TempDir dir;
  for (const char* name : {"missing", "loop"}) {
    SCOPED_TRACE(name);
    const fs::path folder = dir.path() / name;
    if (std::string(name) == "loop") {
      // The target is a bare name, resolved beside the link itself, so loop points to loop.
      fs::create_symlink(folder.filename(), folder);
    }
    const platform::ShaderFolder found = platform::readShaderFolder(folder.string());
    EXPECT_TRUE(found.files.empty());
    ASSERT_EQ(found.problems.size(), 1u);
    EXPECT_TRUE(mentions(found.problems, "shader folder " + folder.string(), "cannot be read"));
  }
}

}  // namespace
