// The selections of the HIL- build: models dropped at one step of a level can
// come back at a later one, and only the abnormalities of the bound's own
// level are looked at.
#pragma once

#include <cstdint>

#include "calculation_context.h"
#include "nodes.h"

// Every model with Flag, whatever its Selected, is re-marked: unreliable when
// an abnormality of level X (at the level's first step: of level X after
// those below X are passed over) is missing from U; with an empty U, when its
// first abnormality considered has level <= X.
void SelectReliableModelsHILMinus(CalculationContext& Ctx, TNodeList& Models, const TNodeList& U,
                                  bool FirstStep, std::int64_t Bound,
                                  std::int64_t& ReliableCount);

// Every model of the list is re-marked: kept when it has no abnormality of
// level X. ModelCount loses one for every model not kept.
void SelectNormalModelsHILMinus(CalculationContext& Ctx, TNodeList& Models,
                                std::int64_t& ModelCount);

// The minimal models as in the HIL build, and without FullDabs M's part is
// read from its first abnormality of level X; with FullDabs an abnormality
// of M that N lacks does not make N a proper subset when it lies in U.
void FindMinimalAbnormalModelsHILMinus(CalculationContext& Ctx, TNodeList& Models,
                                       TNodeList& ChoiceSets, const TNodeList& U,
                                       std::int64_t& ModelCount, bool FullDabs,
                                       std::int64_t& SetCount);
