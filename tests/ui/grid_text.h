// A grid as it reads: one "cell|cell|...|" text per row.
#pragma once

#include <string>
#include <vector>

#include "string_grid.h"

inline std::vector<std::string> GridText(const TStringGrid& G) {
  std::vector<std::string> rows;
  for (int r = 0; r < G.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < G.ColCount(); ++c) row += G.Cell(c, r) + "|";
    rows.push_back(row);
  }
  return rows;
}
