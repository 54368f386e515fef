#pragma once

#include <string>

namespace engine {

// What one launch of the game was asked for on its command line. These choices hold for this
// launch only: nothing here is written to the preference store.
struct LaunchOptions {
  // A track location ("file:///" + absolute path of a regular file) that the runs play instead
  // of the one stored under "TToUse"; empty when there is none.
  std::string track;
  // The file name of that track, for captions.
  std::string trackName;
};

}  // namespace engine
