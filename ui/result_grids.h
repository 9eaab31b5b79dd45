// The rows of the two result grids: every row enters through AddMinDabRow or
// VoegToeInGrid, and a grid always ends with one empty row, the current one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "column_layout.h"

class TStringGrid;

// The marker byte that begins the cells of a generalisation row, or 0 for none.
char GeneralizationMarker(bool NotDerivable, bool FromPart);

void AddMinDabRow(TStringGrid& Grid, const std::string& Nr, const std::string& Full,
                  const std::string& Short, const std::string& Level);

// The seven cells of a generalisation row, each of columns 1 to 6 after the
// row's marker; Step, Depth and Level empty unless above 0.
std::array<std::string, 7> GeneralizationCells(const std::string& Nr, const std::string& Gen,
                                               const std::string& Condition,
                                               const std::string& DabOrSet, bool NotDerivable,
                                               bool FromPart, std::int32_t Step,
                                               std::int32_t Depth, std::int32_t Level);

void VoegToeInGrid(TStringGrid& Grid, const std::string& Nr, const std::string& Gen,
                   const std::string& Condition, const std::string& DabOrSet, bool NotDerivable,
                   bool FromPart, std::int32_t Step, std::int32_t Depth, std::int32_t Level);

// Every cell emptied, two rows, row 1 current, the header row written.
void ResetGrid(TStringGrid& Grid, std::initializer_list<const char*> Headers);

void SetMinDabColWidths(TStringGrid& Grid, const TColumnMinimums& Minimums);
void SetKorvexColWidths(TStringGrid& Grid, const TColumnMinimums& Minimums);
