// The list of generalisations a level decides: one plain generalisation per
// candidate and the disjunctions of two or more of them whose parts share no
// predicate (a generalisation and the one of its negated matrix excepted).
#pragma once

#include <cstdint>
#include <string>

#include "calculation_context.h"
#include "generalization_sort.h"
#include "nodes.h"

// Builds the level's list into Holder.Items when the level is wanted for the
// strategy (Reliability true, else Minimal Abnormality), then sorts it and
// sets DisjunctionCount to its length. An unwanted level leaves both alone.
// The memo carries the sort's order from one level's list to the next.
void CreateGeneralizationDisjunctions(CalculationContext& Context, const TNodeList& Candidates,
                                      TListNode& Holder, bool Reliability,
                                      std::int64_t& DisjunctionCount,
                                      TGeneralizationOrderMemo* Memo = nullptr);

// The passes alone, on a holder that holds the plain generalisations: the
// pairs, then each plain one with each disjunction of the pass before, until
// a pass makes nothing or a stop. Unsorted.
void BuildGeneralizationDisjunctions(CalculationContext& Context, TListNode& Holder);

// Whether the level bound, the level options and the strategy's box ask for it.
bool GeneralizationLevelWanted(const CalculationContext& Context, bool Reliability);

// True when some literal of A, its sign ignored, occurs as text in B.
bool FormulaContains(const std::string& A, const std::string& B);

// A new disjunction of P and Q: Components are P (or P's parts, when P is a
// disjunction) followed by Q's parts; texts joined by the disjunction byte.
TGeneralization* MakeDisjunction(TGeneralization& P, TGeneralization& Q);
