#pragma once

#include "engine/component.h"

class Quantity;

// Tells the player, in the menu's shared message panel, the problems the game could not fix by
// itself (a save or settings file that cannot be read or written, another game on the data
// folder). Shown once each, when the panel is free; several at once share one message.
class MenuNotices : public engine::Component {
 public:
  Quantity* qty = nullptr;

  void update() override;
};
