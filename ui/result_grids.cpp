/*
 * Fills the two result grids row by row and sizes their columns. Each row is written into the
 * grid's last row, which is empty and current. CloseRow then appends a fresh empty row, so the
 * grid always ends with one. ResetGrid brings a grid back to a header row and one empty row. The
 * column-width functions take their widths from MinDabColumnWidths and KorvexColumnWidths. They
 * first widen column 0's minimum so the numbers fit.
 */
#include "result_grids.h"

#include <algorithm>

#include "cell_painter.h"
#include "string_grid.h"

namespace {

// Writes into the last row, then adds a new empty last row and makes it current.
void CloseRow(TStringGrid& Grid) {
  // With 5 rows, row 4 has just been written; the count becomes 6 and row 5 becomes current.
  const int rows = Grid.RowCount();
  Grid.SetRowCount(rows + 1);
  Grid.SetRow(rows);
}

// Zero and negative numbers give an empty cell; 3 gives "3".
std::string NumberText(std::int32_t n) { return n > 0 ? std::to_string(n) : std::string(); }

// A grid's minimum widths with the number column wide enough for every number
// it holds; the table itself grows only when formulas are painted.
template <std::size_t N>
std::array<std::int64_t, N> WithNumbersShown(const TStringGrid& Grid,
                                             std::array<std::int64_t, N> Table) {
  // Column 0's minimum becomes the larger of the table value and HeaderCellsExtent(Grid, 0). The
  // table is taken by value, so the caller's minimums stay unchanged.
  Table[0] = std::max<std::int64_t>(Table[0], HeaderCellsExtent(Grid, 0));
  return Table;
}

}  // namespace

char GeneralizationMarker(bool NotDerivable, bool FromPart) {
  // Both flags give '*', NotDerivable alone gives byte 0xC3, and FromPart alone gives '+'. Neither
  // flag gives 0, which callers treat as no marker.
  if (NotDerivable && FromPart) return '*';
  if (NotDerivable) return static_cast<char>(0xC3);
  if (FromPart) return '+';
  return 0;
}

void AddMinDabRow(TStringGrid& Grid, const std::string& Nr, const std::string& Full,
                  const std::string& Short, const std::string& Level) {
  // The row written is always the empty current row that CloseRow or ResetGrid left last.
  const int row = Grid.RowCount() - 1;
  Grid.SetCell(0, row, Nr);
  Grid.SetCell(1, row, Full);
  Grid.SetCell(2, row, Short);
  Grid.SetCell(3, row, Level);
  CloseRow(Grid);
}

std::array<std::string, 7> GeneralizationCells(const std::string& Nr, const std::string& Gen,
                                               const std::string& Condition,
                                               const std::string& DabOrSet, bool NotDerivable,
                                               bool FromPart, std::int32_t Step,
                                               std::int32_t Depth, std::int32_t Level) {
  const char marker = GeneralizationMarker(NotDerivable, FromPart);
  // A marker of 0 must give an empty prefix, not a NUL character inside the cells.
  const std::string m = marker ? std::string(1, marker) : std::string();
  // Nr is never marked. With FromPart, Step 2 and Depth 0, the step cell is "+2" and the depth
  // cell is "+" alone.
  return {Nr,
          m + Gen,
          m + Condition,
          m + DabOrSet,
          m + NumberText(Step),
          m + NumberText(Depth),
          m + NumberText(Level)};
}

void VoegToeInGrid(TStringGrid& Grid, const std::string& Nr, const std::string& Gen,
                   const std::string& Condition, const std::string& DabOrSet, bool NotDerivable,
                   bool FromPart, std::int32_t Step, std::int32_t Depth, std::int32_t Level) {
  auto cells = GeneralizationCells(Nr, Gen, Condition, DabOrSet, NotDerivable, FromPart, Step,
                                   Depth, Level);
  const int row = Grid.RowCount() - 1;
  // Column 3 last.
  for (int col : {0, 1, 2, 4, 5, 6, 3})
    Grid.SetCell(col, row, std::move(cells[static_cast<std::size_t>(col)]));
  CloseRow(Grid);
}

void ResetGrid(TStringGrid& Grid, std::initializer_list<const char*> Headers) {
  TGridFill fill(Grid);
  // Dropping every row empties every cell.
  Grid.SetRowCount(0);
  // Row 0 holds the headers and row 1 is the empty current row, so the next added row lands in row
  // 1.
  Grid.SetRowCount(2);
  Grid.SetRow(1);
  int col = 0;
  for (const char* h : Headers) Grid.SetCell(col++, 0, h);
}

void SetMinDabColWidths(TStringGrid& Grid, const TColumnMinimums& Minimums) {
  // The last argument tells the layout whether column 3 is shown.
  const auto widths = MinDabColumnWidths(Grid.ColumnSpace(), WithNumbersShown(Grid, Minimums.MinDab),
                                         !Grid.ColHidden(3));
  for (int col = 0; col < 4; ++col) Grid.SetColWidth(col, widths[static_cast<std::size_t>(col)]);
}

void SetKorvexColWidths(TStringGrid& Grid, const TColumnMinimums& Minimums) {
  std::array<int, 7> current{};
  // KorvexColumnWidths works from the widths the seven columns have now, so these are read first.
  for (int col = 0; col < 7; ++col) current[static_cast<std::size_t>(col)] = Grid.ColWidth(col);
  const auto widths =
      KorvexColumnWidths(Grid.ColumnSpace(), current, WithNumbersShown(Grid, Minimums.Korvex));
  for (int col = 0; col < 7; ++col) Grid.SetColWidth(col, widths[static_cast<std::size_t>(col)]);
}
