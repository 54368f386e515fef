#include "progression/quantity.h"

#include <cstdio>

#include "engine/animator/animator.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "progression/save_load.h"

namespace {

void show(engine::GameObject* o, bool on) {
  if (o != nullptr) {
    o->setActive(on);
  }
}

}  // namespace

std::string Quantity::paddedBalance(int balance) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%09d", balance);
  return digits;
}

void Quantity::updateQuantity() {
  SaveLoad::LoadFile();
  const std::string text = paddedBalance(SaveLoad::overallCubesQ);
  for (engine::Text* label : Balances) {
    if (label != nullptr) {
      label->text = text;
    }
  }
}

void Quantity::layout(const std::string& text, bool cancel, bool accept, bool ok) {
  if (PanelText != nullptr) {
    PanelText->text = text;
  }
  show(PanelButtonExit, cancel);
  show(PanelButtonAccept, accept);
  show(PanelButtonOk, ok);
  show(FoldersMusic, false);
  show(DefaultMusic, false);
  show(PanelButtonExitEsquina, false);
  if (anim != nullptr) {
    anim->setBool("Show", true);
  }
}

void Quantity::ShowMessage(const std::string& m) { layout(m, false, false, true); }

void Quantity::ShowMessageNoOk(const std::string& m) { layout(m, false, false, false); }

void Quantity::cancelOkButton() {
  if (anim != nullptr) {
    anim->setBool("Show", false);
  }
  unlockLB = false;
}
