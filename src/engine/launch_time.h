#pragma once

#include <chrono>

namespace engine {

// When the process started, registered by the app as a service, so start-up figures in the log
// (first frame, menu ready) are measured from the same moment. Absent in tests.
struct LaunchTime {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  double millisecondsSince() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  }
};

}  // namespace engine
