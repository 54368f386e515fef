#pragma once

// ShowStats, a level's stars: its best distance shown as zero to five stars.

#include <array>
#include <string>

#include "engine/component.h"

namespace engine {
class Text;
}

// The stars of one level entry: the level's best distance against maxDistance.
class ShowStats : public engine::Component {
 public:
  engine::Text* texto = nullptr;
  int Actuallevel = 1;     // the level whose best ("Level" + number) is shown
  int maxDistance = 1000;  // the best worth five stars
  std::array<std::string, 6> Stars{"✩✩✩✩✩", "★✩✩✩✩", "★★✩✩✩", "★★★✩✩", "★★★★✩", "★★★★★"};

  void start() override;

  // How many of best ≥ m/5, m/4, m/3, m/2, m hold (integer divisions toward zero).
  static int starCount(int best, int maxDistance);
};
