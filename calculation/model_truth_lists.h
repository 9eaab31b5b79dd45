// The truth lists of the model records: which abnormalities and which
// candidate generalisations are true in each model, up to the level bound.
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "nodes.h"

// Appends to every model record's Abn (counting them in its Count block) the
// abnormalities of AbnormalityRefs true in the model, and to its Gen the
// candidates whose universal closure is true there. With AllLevels, or when
// only the top level is computed, every level up to State.LevelBound is
// tested; otherwise only the level State.LevelBound itself, so that repeated
// calls at bounds 1, 2, ... keep the lists in ascending number.
void TestAbnormalitiesAndGeneralizationsInModels(CalculationContext& Ctx, TNodeList& Models,
                                                 std::int64_t& ModelTotal,
                                                 const TNodeList& AbnormalityRefs,
                                                 const TNodeList& Predicates,
                                                 const TNodeList& Constants,
                                                 const TNodeList& Candidates,
                                                 std::int64_t& ConstantCount, bool AllLevels);
