/*
 * Finds the folder with the game's data by turning a few starting points into an ordered list of
 * candidates and taking the first that has the needed subfolders. currentAssetSearch gathers the
 * process's own values, while the later stages work from the AssetSearch they are given. File
 * system errors count as "not there" and do not throw.
 */
#include "platform/system/asset_locator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Whether path lies in folder (or is it), compared by real location: the build tree may be
// reached through a symlink.
bool isWithin(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) {
    return false;
  }
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists and tidies the rest, so a
  // missing tail is no error.
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) {
    return false;
  }
  const fs::path f = fs::weakly_canonical(folder, ec);
  if (ec) {
    return false;
  }
  // Compares whole path elements, not characters: "/src/build2" is not within "/src/build", but
  // "/src/build/bin" is.
  auto [fEnd, pEnd] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  // A trailing separator leaves an empty last element in f.
  return fEnd == f.end() || (std::next(fEnd) == f.end() && fEnd->empty());
}

bool isDirectory(const fs::path& path) {
  std::error_code ec;  // a loop or a missing folder is simply not an assets folder
  return fs::is_directory(path, ec);
}

}  // namespace

std::string executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

AssetSearch currentAssetSearch() {
  AssetSearch search;
  const char* variable = std::getenv("TORUSONIC_ASSETS");
  search.variable = variable != nullptr ? variable : "";
  search.executableDir = executableDir();
  // Set by the build (cmake/install.cmake).
  search.buildDir = TORUSONIC_BUILD_DIR;
  search.sourceAssets = TORUSONIC_SOURCE_ASSETS;
  return search;
}

std::vector<AssetCandidate> assetCandidates(const AssetSearch& search) {
  if (!search.variable.empty()) {
    return {{search.variable, "TORUSONIC_ASSETS"}};
  }
  std::vector<AssetCandidate> out;
  if (!search.executableDir.empty()) {
    // The ".." is removed by text alone, without following links: "/usr/bin" gives
    // "/usr/share/torusonic".
    out.push_back(
        {(fs::path(search.executableDir) / "../share/torusonic").lexically_normal().string(),
         "installed beside the program"});
  }
  // An unknown executable folder makes isWithin false, so the source tree is then not tried.
  if (!search.sourceAssets.empty() && isWithin(search.executableDir, search.buildDir)) {
    out.push_back({search.sourceAssets, "the source tree of this build"});
  }
  return out;
}

bool holdsAssets(const std::string& dir) {
  return !dir.empty() && isDirectory(fs::path(dir) / "shaders") &&
         isDirectory(fs::path(dir) / "levels");
}

AssetFolder findAssets(const AssetSearch& search) {
  const auto candidates = assetCandidates(search);
  AssetFolder out;
  for (const AssetCandidate& c : candidates) {
    if (holdsAssets(c.dir)) {
      out.dir = c.dir;
      out.rule = c.rule;
      return out;
    }
  }
  // A set variable was the only candidate, so the message names its value and not a list of
  // places.
  if (!search.variable.empty()) {
    out.error = "TORUSONIC_ASSETS=" + search.variable +
                " is not the game's assets folder (it needs a shaders and a levels folder)";
    return out;
  }
  out.error = "the game's assets (shaders, levels) were not found";
  std::string looked;
  for (const AssetCandidate& c : candidates) {
    looked += (looked.empty() ? "" : ", ") + c.dir;
  }
  out.error += looked.empty() ? "" : "; looked in " + looked;
  out.error += "; reinstall the game or set TORUSONIC_ASSETS to its assets folder";
  return out;
}

}  // namespace platform
