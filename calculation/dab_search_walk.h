// The Dab search as a walk over the selected models, one after another: each
// model keeps the paths it satisfies and extends the others by its
// abnormalities, refusing extensions that contain another complete path. The
// search takes this way for models that list an abnormality twice; the
// planned search (planned_dab_search.h) lays the same trie for all others.
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "nodes.h"

// A model takes part in a search when its Flag and Selected are both set.
inline bool TakesPartInDabSearch(const TModelRecord* M) { return M->Flag != 0 && M->Selected != 0; }


// One further model of a search: code 35 with the model counted, then Work
// with the model's own counters (Total the Dabs so far, Done from 0), after
// which the model counters come back.
template <class F>
void InFurtherModel(CalculationContext& Ctx, F&& Work) {
  TCalculationState& st = Ctx.State;
  st.ProgressDone += 1;
  Ctx.Steps.ShowStep(35);
  const std::int64_t keptDone = st.ProgressDone;
  const std::int64_t keptTotal = st.ProgressTotal;
  st.ProgressTotal = st.ProgressItem != 0 ? st.ProgressItem : 1;
  st.ProgressDone = 0;
  Work();
  st.ProgressDone = keptDone;
  st.ProgressTotal = keptTotal;
}

// From the clearing of Dabs to the last model, with the step codes 350, 35,
// 351 and 352; SearchDabsInModels shows 330 and 40 around it.
void WalkDabsModelByModel(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                          std::int32_t Bound, std::int64_t LevelModelCount);
