/*
 * Frees the parts of a calculation's working set and drops its model lists. FreeWorkingSet frees
 * the level-loop part first, then the search part, then the prepared part.
 */
#include "calculation_work.h"

void FreePreparedPart(CalculationWork& Work) {
  Work.PredicateCount = 0;
  Work.ConstantCount = 0;
  Work.Constants.Clear();
  Work.LetterCount = 0;
  Work.Letters.Clear();
  // Copies share truth lists and count blocks with the records: drop them first.
  Work.RelLevelModels.Clear();
  Work.MALevelModels.Clear();
  // The flag goes back to false because the model lists are freed in full here rather than only
  // emptied.
  Work.ModelsDropped = false;
  Work.Models.Clear();
  Work.ModelRecords.Clear();
  Work.FoundModelCount = 0;
  Work.AbnormalityRefs.Clear();
  Work.AbnormalityRefCount = 0;
  Work.AbnormalityTotal = 0;
  Work.RelModelCountCursor = nullptr;
  Work.MAModelCountCursor = nullptr;
}

void FreeSearchPart(CalculationWork& Work) {
  Work.PossibleAbnormalities.Clear();
  Work.AbnormalityHolders.Clear();
}

void FreeLevelLoopPart(CalculationWork& Work) {
  Work.Unreliable.Clear();
  Work.UnreliableFromReliability = false;
  Work.RelLevelModelsCursor = nullptr;
  Work.MALevelModelsCursor = nullptr;
  Work.RelDabListsCursor = nullptr;
  Work.RelDabCountsCursor = nullptr;
  Work.MADabListsCursor = nullptr;
  Work.MADabCountsCursor = nullptr;
  Work.MASetListsCursor = nullptr;
  Work.MASetCountsCursor = nullptr;
  Work.RelGeneralizationListsCursor = nullptr;
  Work.MAGeneralizationListsCursor = nullptr;
  Work.StepRelDabs = nullptr;
  Work.StepRelDabCount = nullptr;
  // The memos hold plans and orders built from the models, so they go with the level-loop part.
  Work.DabMemo.Clear();
  Work.GeneralizationOrder.Clear();
}

void FreeWorkingSet(CalculationWork& Work) {
  FreeLevelLoopPart(Work);
  FreeSearchPart(Work);
  FreePreparedPart(Work);
}

void DropModels(CalculationWork& Work) {
  // Copies share truth lists and count blocks with the records: drop them first.
  for (TNodeList* levels : {&Work.RelLevelModels, &Work.MALevelModels})
    for (TNode* level : *levels) As<TListNode>(level)->Items.Clear();
  Work.Models.Clear();
  Work.ModelRecords.Clear();
  // The Dab plans and the generalisation order were built from the models just dropped, so they
  // are cleared too.
  Work.DabMemo.Clear();
  Work.GeneralizationOrder.Clear();
  Work.ModelsDropped = true;
}

double ElapsedSeconds(const CalculationWork& Work, double NowMonotonic) {
  // A start later than NowMonotonic gives 0 rather than a negative time: a start of 10.0 with a
  // now of 9.5 gives 0.
  const double elapsed = NowMonotonic - Work.StartMonotonic;
  return elapsed < 0.0 ? 0.0 : elapsed;
}
