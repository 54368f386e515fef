/*
 * Computes the grid's shape from a cell count, then uses that one shape for both cell placement
 * and total size, so the two agree. A fixed column count wins over fixed rows; with neither, the
 * width decides.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::ivec2 GridLayout::gridShape(int count, float areaWidth) const {
  count = std::max(count, 0);
  if (columns > 0) {
    // Integer division rounded up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int r = count == 0 ? 0 : (count + columns - 1) / columns;
    return {columns, r};
  }
  if (rows > 0) {
    const int c = count == 0 ? 0 : (count + rows - 1) / rows;
    // Fewer cells than rows shrink the strip to the cells there are, but never below one row.
    return {c, std::min(rows, std::max(count, 1))};
  }
  const float inner = areaWidth - paddingLeft - paddingRight;
  const float pitch = cellSize.x + spacing.x;
  // The last column needs no gap after it, so one spacing is added back: width 320, cells 100 and
  // gap 10 give 330 / 110 = 3 columns.
  int c = pitch > 0.0f ? static_cast<int>(std::floor((inner + spacing.x) / pitch)) : 1;
  c = std::max(1, c);
  const int r = count == 0 ? 0 : (count + c - 1) / c;
  return {c, r};
}

UiRect GridLayout::cellRect(int index, int count, const UiRect& area) const {
  const glm::ivec2 shape = gridShape(count, area.width);
  int col = 0;
  int row = 0;
  if (columnMajor()) {
    const int perColumn = std::max(shape.y, 1);
    col = index / perColumn;
    row = index % perColumn;
  } else {
    const int perRow = std::max(shape.x, 1);
    col = index % perRow;
    row = index / perRow;
  }
  const float x = area.x + paddingLeft + static_cast<float>(col) * (cellSize.x + spacing.x);
  // y grows upward, so rows are counted down from the top edge and the cell's height is subtracted
  // to reach its lower edge.
  const float top = area.yMax() - paddingTop - static_cast<float>(row) * (cellSize.y + spacing.y);
  return {x, top - cellSize.y, cellSize.x, cellSize.y};
}

glm::vec2 GridLayout::preferredSize(int count, float areaWidth) const {
  const glm::ivec2 shape = gridShape(count, areaWidth);
  auto span = [](int n, float cell, float gap) {
    return n <= 0 ? 0.0f : static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap;
  };
  return {paddingLeft + paddingRight + span(shape.x, cellSize.x, spacing.x),
          paddingTop + paddingBottom + span(shape.y, cellSize.y, spacing.y)};
}

}  // namespace engine
