#pragma once

#include <string>
#include <vector>

namespace platform {

// The folder of the running executable ("" when it cannot be read).
std::string executableDir();

// Folders tried for the game's assets, in order: $TORUSONIC_ASSETS, then beside the executable
// (assets, ../assets, ../../assets, ../../../assets, ../share/torusonic/assets), then ./assets.
std::vector<std::string> assetCandidates(const std::string& envValue, const std::string& exeDir);

// The first candidate that holds a shaders folder; the last candidate (./assets) when none does.
// how, when given, says which rule found it (for the log).
std::string findAssetsDir(std::string* how = nullptr);

}  // namespace platform
