#pragma once

#include <string>

// The graphics and language settings. The current language lives here for the whole program:
// menu components and the ad flow show Spanish texts when it is "Spanish", English otherwise.
class SettingsManager {
 public:
  static std::string language;

  // Program-start values of the statics.
  static void resetStatics();
};
