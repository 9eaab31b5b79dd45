// The level loops of the builds that search the minimal Dabs once per
// calculation, over all models and every level, before the loops; the steps
// then read that one Dab list filtered by level.
#pragma once

#include "calculation_run.h"
#include "calculation_variant.h"

// The calculation's one Dab list and Dab count: the single elements of
// RelDabLists and RelDabCounts; null until they are made.
TListNode* CalculationDabList(const ResultLists& Results);
TCountNode* CalculationDabCount(const ResultLists& Results);

// The loops with the one Dab search. DabSearchWanted tells whether the
// options call for that search.
void RunLevelsHILFamily(CalculationRun& Run, bool (*DabSearchWanted)(const TCalculationOptions&));

// Once per calculation: the Dab list holder and its count node.
void PrepareDabSetHolders(CalculationRun& Run);
// The level's lists but the Reliability Dab ones.
void PrepareLevelHIL(CalculationRun& Run);
// The level cursors; the Reliability Dab cursors stay on the calculation's
// Dab list and count for the whole calculation.
void StartLevelIteratorsHIL(CalculationRun& Run);
void NextLevelIteratorsHIL(CalculationRun& Run);
// "NOT CALCULATED" in the level's Minimal Abnormality lists and
// generalisations; the calculation's Dab list gets none.
void MarkStepNotCalculatedHIL(CalculationRun& Run);

// The CIL table with the family's level loop in place: RunLevels (which
// differs per build) and the level preparation, iterators and not-calculated
// marks that both builds share.
CalculationVariant HilFamilyLevelLoop(void (*RunLevels)(CalculationRun&));
