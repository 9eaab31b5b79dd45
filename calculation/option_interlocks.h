// The interlocks of the method options: which options a change of one of
// them sets as well. One rule for the method dialog's boxes, the settings
// file and the command-line tool, so that every way of choosing options ends
// in a combination the dialog can show.
#pragma once

#include <array>

#include "options.h"

// OptionRecords (options.h) numbers the options the interlocks speak of.

inline constexpr int kFirstLevelRecord = 0;
inline constexpr int kBetweenLevelsRecord = 1;
inline constexpr int kILRecord = 2;
inline constexpr int kMinimalAbnormalityRecord = 3;
inline constexpr int kReliabilityRecord = 4;
inline constexpr int kFullDabsRecord = 9;

// Record's option has just changed to the value it now holds in Options:
// applies what follows from it, as the boxes' handlers do.
// - Unchecking one strategy checks the other: at least one stays.
// - Unchecking the first level unchecks the levels in between and checks IL;
//   unchecking IL checks the first level: at least one of them stays.
// - Full Dabs show the box "Dabs in the M.A. method" exactly while checked.
void FollowInterlocks(TCalculationOptions& Options, int Record);

// Sets one option as a click on its box does: when its value changes, the
// interlocks follow (and may change further options, whose own follow).
void SetOption(TCalculationOptions& Options, int Record, bool Checked);
