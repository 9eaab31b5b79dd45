/*
 * Builds the header texts of the generalisation grid and the Dab grid and writes them into row 0
 * of a grid, one cell per column from column 0. The Dab grid's writer also shows or hides its last
 * column.
 */
#include "grid_headers.h"

#include "string_grid.h"

namespace {

// Index of "Level" in MinDabHeaders: it must move with that array.
constexpr int kMinDabLevelColumn = 3;

template <std::size_t N>
void WriteHeaderRow(TStringGrid& Grid, const std::array<std::string, N>& Headers) {
  for (std::size_t col = 0; col < N; ++col) Grid.SetCell(static_cast<int>(col), 0, Headers[col]);
}

}  // namespace

std::array<std::string, 7> KorvexHeaders(bool Reliability) {
  return {"Nr.", "Quarvel", "Condition", Reliability ? "Dab" : "Set", "Step", "Depth", "Level"};
}

std::array<std::string, 4> MinDabHeaders(bool Dabs) {
  if (Dabs) return {"Nr.", "Minimal disjunction of abnormalities", "Short", "Level"};
  return {"Nr.", "Minimal set of abnormalities", "Short", ""};
}

void WriteKorvexHeaders(TStringGrid& Grid, bool Reliability) {
  WriteHeaderRow(Grid, KorvexHeaders(Reliability));
}

void WriteMinDabHeaders(TStringGrid& Grid, bool Dabs) {
  WriteHeaderRow(Grid, MinDabHeaders(Dabs));
  // With choice sets listed, column 3 has an empty header, so it is hidden.
  Grid.SetColHidden(kMinDabLevelColumn, !Dabs);
}
