#pragma once

#include <string>
#include <vector>

namespace platform {

// What the search for the game's read-only data (shaders/, levels/, fonts/, ui/) starts from.
struct AssetSearch {
  std::string variable;       // $TORUSONIC_ASSETS; "" when unset
  std::string executableDir;  // folder of the running program; "" when unknown
  std::string buildDir;       // the build tree the program was built in
  std::string sourceAssets;   // the assets folder of the source tree it was built from
};

// One folder the search tries, and the rule that names it (for the log).
struct AssetCandidate {
  std::string dir;
  std::string rule;
};

// The folder found, or an error that says where the search looked.
struct AssetFolder {
  std::string dir;    // empty when nothing was found
  std::string rule;   // which rule found it
  std::string error;  // set when nothing was found
  bool found() const { return !dir.empty(); }
};

// The folder of the running executable ("" when it cannot be read).
std::string executableDir();

// This process's search: the environment, /proc/self/exe, and the build tree's folders as they
// were when the program was built.
AssetSearch currentAssetSearch();

// The folders tried, in order. A set variable is the only candidate (a wrong value is an error,
// not a reason to quietly use other data). Otherwise: the installed share folder beside the
// program (bin/../share/torusonic), then the source tree's assets when the program runs from
// its build tree.
std::vector<AssetCandidate> assetCandidates(const AssetSearch& search);

// True when dir holds the game's data: a shaders and a levels folder.
bool holdsAssets(const std::string& dir);

// The first candidate that holds the game's data.
AssetFolder findAssets(const AssetSearch& search);

}  // namespace platform
