#pragma once

// The main menu's wallet. For now it holds the two counts that size the unlock tables.
class Quantity {
 public:
  // Number of vehicles; length of the vehicle unlock table.
  static constexpr int cantidadNaves = 4;
  // Number of level slots; length of the level unlock table.
  static constexpr int cantidadLevels = 5;
};
