// The minimum column widths of the two result grids and the arithmetic that
// lays out their columns from a grid's width.
#pragma once

#include <array>
#include <cstdint>

struct TColumnMinimums {
  std::array<std::int64_t, 4> MinDab{};  // MinDabColWidths, by column of sgMindabg
  std::array<std::int64_t, 7> Korvex{};  // KorvexColWidths, by column of sgKorvex

  // The values at the window's creation.
  void SetCreationValues();
  // The values after a clear and at the start of a calculation.
  void Reset();
  // One grid's values as after a clear, at every fill of that grid: only the
  // rows it shows now widen its columns again, as they are painted.
  void ResetMinDab();
  void ResetKorvex();
};

// New widths of the four columns of sgMindabg for grid width W. A hidden
// level column keeps its width and leaves its room to the formula columns.
std::array<int, 4> MinDabColumnWidths(int W, const std::array<std::int64_t, 4>& Table,
                                      bool LevelShown = true);

// New widths of the seven columns of sgKorvex; columns 4 to 6 keep Current.
std::array<int, 7> KorvexColumnWidths(int W, const std::array<int, 7>& Current,
                                      const std::array<std::int64_t, 7>& Table);
