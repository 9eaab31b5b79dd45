// The strategy steps of the HIL- and HIL builds. Their steps search no Dabs:
// U is built from the calculation's one Dab list, restricted to the bound,
// and each build selects models between these shared parts with its own
// selections.
#pragma once

#include <cstdint>

#include "calculation_run.h"

// What the two builds' steps differ in.
struct HilFamilySelections {
  void (*SelectReliable)(CalculationContext& Ctx, TNodeList& Models, const TNodeList& U,
                         bool FirstStep, std::int64_t Bound, std::int64_t& ReliableCount);
  void (*SelectNormal)(CalculationContext& Ctx, TNodeList& Models, std::int64_t& ModelCount);
  void (*FindMinimal)(CalculationContext& Ctx, TNodeList& Models, TNodeList& ChoiceSets,
                      const TNodeList& U, std::int64_t& ModelCount, bool FullDabs,
                      std::int64_t& SetCount);
  // The selections re-mark every model of the level (HIL-), so a model
  // dropped at one step can come back at the next: their progress runs over
  // all models, and a level's count of a strategy is the number of its
  // records selected after the step. Otherwise each step narrows the
  // selection the step before left.
  bool RemarkEveryModel = false;
  // The Minimal Abnormality step reads cbmad (HIL): without Dabs in the
  // method it builds no U and records no Dab stop, and it keeps the normal
  // models only when cbmad is checked and shown. Otherwise the step always
  // works with the Dabs and keeps the normal models whenever U is empty.
  bool ReadsMad = false;
};

void CalculateReliabilityStepHILFamily(CalculationRun& Run, const HilFamilySelections& S);
void CalculateMinimalAbnormalityStepHILFamily(CalculationRun& Run, const HilFamilySelections& S);

