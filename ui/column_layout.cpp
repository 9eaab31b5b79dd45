/*
 * Sets the minimum column widths of the two result grids and derives their column widths from a
 * grid's width. The first and fourth columns take at least 30 and 60 pixels, and the formula
 * columns share what is left, each raised to its table minimum. Every result is clamped into the
 * range of int.
 */
#include "column_layout.h"

#include <algorithm>
#include <limits>

namespace {

// The Level column's extent is always 2; its entry must not narrow it.
constexpr std::int64_t kKorvexLevelMinimum = 2;

int ToWidth(std::int64_t w) {
  return static_cast<int>(std::clamp<std::int64_t>(w, 0, std::numeric_limits<int>::max()));
}

// Value when it is greater than Floor, else Floor.
std::int64_t AtLeast(std::int64_t value, std::int64_t floor) { return value > floor ? value : floor; }

// Raised to Minimum when narrower.
std::int64_t RaisedTo(std::int64_t width, std::int64_t minimum) { return width < minimum ? minimum : width; }

}  // namespace

void TColumnMinimums::SetCreationValues() {
  MinDab = {30, 200, 100, 45};
  Korvex = {30, 200, 100, 30, 30, 45, kKorvexLevelMinimum};
}

void TColumnMinimums::Reset() {
  ResetMinDab();
  ResetKorvex();
}

void TColumnMinimums::ResetMinDab() { MinDab = {30, 100, 30, 45}; }

void TColumnMinimums::ResetKorvex() { Korvex = {30, 100, 100, 30, 30, 45, kKorvexLevelMinimum}; }

std::array<int, 4> MinDabColumnWidths(int W, const std::array<std::int64_t, 4>& t,
                                      bool LevelShown) {
  const std::int64_t w0 = AtLeast(t[0], 30);
  const std::int64_t w3 = AtLeast(t[3], 60);
  const std::int64_t rest = static_cast<std::int64_t>(W) - w0 - (LevelShown ? w3 : 0);
  // Example: W 500, table {30,200,100,45}, level shown: w0 is 30 and w3 is 60, so rest is 410; the
  // widths are 30, 273, 136 and 60.
  const std::int64_t w1 = RaisedTo(rest * 2 / 3, t[1]);
  const std::int64_t w2 = RaisedTo(rest / 3, t[2]);
  return {ToWidth(w0), ToWidth(w1), ToWidth(w2), ToWidth(w3)};
}

std::array<int, 7> KorvexColumnWidths(int W, const std::array<int, 7>& c,
                                      const std::array<std::int64_t, 7>& t) {
  const std::int64_t w0 = AtLeast(t[0], 30);
  const std::int64_t w3 = AtLeast(t[3], 60);
  const std::int64_t fixed = static_cast<std::int64_t>(c[4]) + c[5] + c[6];
  // Example: W 600, table {30,100,100,30,...}, current fixed columns 30, 45 and 20: w1 is
  // (600-30-60-95)/3 = 138 and w2 takes the remaining 277, so the row fills exactly 600.
  const std::int64_t w1 = RaisedTo((static_cast<std::int64_t>(W) - w0 - w3 - fixed) / 3, t[1]);
  const std::int64_t w2 = RaisedTo(static_cast<std::int64_t>(W) - w0 - w1 - w3 - fixed, t[2]);
  return {ToWidth(w0), ToWidth(w1), ToWidth(w2), ToWidth(w3), c[4], c[5], c[6]};
}
