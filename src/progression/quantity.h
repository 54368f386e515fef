#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

// The main menu's wallet: the balance labels and the shared message panel that other menu
// components show their one-line messages in.
class Quantity : public engine::Component {
 public:
  // Number of vehicles; length of the vehicle unlock table.
  static constexpr int cantidadNaves = 4;
  // Number of level slots; length of the level unlock table.
  static constexpr int cantidadLevels = 5;

  std::vector<engine::Text*> Balances;  // every label that shows the balance
  engine::Text* PanelText = nullptr;
  engine::GameObject* PanelButtonExit = nullptr;
  engine::GameObject* PanelButtonAccept = nullptr;
  engine::GameObject* PanelButtonOk = nullptr;
  engine::GameObject* PanelButtonExitEsquina = nullptr;
  engine::GameObject* FoldersMusic = nullptr;
  engine::GameObject* DefaultMusic = nullptr;
  engine::Animator* anim = nullptr;  // shows the panel while "Show" is true
  bool unlockLB = false;             // a level purchase waits in the panel

  // Reloads the save file and shows the balance, padded to nine digits.
  void updateQuantity();
  // The panel with m and only the OK control.
  void ShowMessage(const std::string& m);
  // The panel with m and no control.
  void ShowMessageNoOk(const std::string& m);
  // The panel's cancel and OK controls: hides it and drops a pending level purchase.
  void cancelOkButton();

  // The balance as the labels show it: at least nine digits, zero-padded.
  static std::string paddedBalance(int balance);

 private:
  void layout(const std::string& text, bool cancel, bool accept, bool ok);
};
