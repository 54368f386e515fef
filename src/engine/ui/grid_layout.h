#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

// Lays the active children of its object out in cells, left to right and top to bottom (column
// by column when only rows is set). Sizes in canvas reference units. The children's own
// RectTransform placement is ignored while the layout is there.
class GridLayout : public Component {
 public:
  glm::vec2 cellSize{100.0f};
  glm::vec2 spacing{0.0f};
  // Fixed number of columns; 0 = as many as fit the width (or, with rows set, as many as
  // needed).
  int columns = 1;
  // Fixed number of rows, used when columns is 0 (a horizontal strip: rows = 1).
  int rows = 0;
  float paddingLeft = 0.0f;
  float paddingRight = 0.0f;
  float paddingTop = 0.0f;
  float paddingBottom = 0.0f;
  // Grows the object's rectangle to hold every cell, keeping its top edge (or its left edge
  // for column-by-column layouts): the content of a scroll list.
  bool fitContent = true;
  // The cell of the first active child; the cells before it stay empty. A long list that keeps
  // rows only for the entries in view starts them at the first of those entries.
  int firstCell = 0;

  // Columns and rows used for count cells in an area this wide.
  glm::ivec2 gridShape(int count, float areaWidth) const;
  // The cell of the index-th child inside the area (same units as the area).
  UiRect cellRect(int index, int count, const UiRect& area) const;
  // Width and height that hold count cells with the padding.
  glm::vec2 preferredSize(int count, float areaWidth) const;
  // Column by column (true when only rows is fixed).
  bool columnMajor() const { return columns <= 0 && rows > 0; }
};

}  // namespace engine
