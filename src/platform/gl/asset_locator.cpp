/*
 * Finds the assets folder by building an ordered list of candidates and taking the first one with
 * a shaders folder inside. The order is the priority, and findAssetsDir() also reads the matching
 * rule back from the index.
 */
#include "platform/gl/asset_locator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::string executableDir() {
  std::error_code ec;
  // Linux's link to the running program; where it cannot be read, the empty result drops the
  // candidates beside the executable.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> assetCandidates(const std::string& envValue, const std::string& exeDir) {
  std::vector<std::string> out;
  if (!envValue.empty()) {
    out.push_back(envValue);
  }
  if (!exeDir.empty()) {
    // Installed (bin/../share), and the build tree (build-x/src/app/torusonic).
    for (const char* rel :
         {"assets", "../assets", "../../assets", "../../../assets", "../share/torusonic/assets"}) {
      // Normalising works on the text alone: /opt/game/bin with ../assets becomes
      // /opt/game/assets, whether or not it exists.
      out.push_back((fs::path(exeDir) / rel).lexically_normal().string());
    }
  }
  out.push_back("assets");
  return out;
}

std::string findAssetsDir(std::string* how) {
  const char* env = std::getenv("TORUSONIC_ASSETS");
  const std::string envValue = env != nullptr ? env : "";
  const auto candidates = assetCandidates(envValue, executableDir());
  for (size_t i = 0; i < candidates.size(); ++i) {
    std::error_code ec;
    if (fs::is_directory(fs::path(candidates[i]) / "shaders", ec)) {
      if (how != nullptr) {
        *how = !envValue.empty() && i == 0  ? "TORUSONIC_ASSETS"
               : i + 1 == candidates.size() ? "the working folder"
                                            : "beside the executable";
      }
      return candidates[i];
    }
  }
  if (how != nullptr) {
    *how = "nowhere (no shaders folder found)";
  }
  // Never an empty list: "assets" is added unconditionally.
  return candidates.back();
}

}  // namespace platform
