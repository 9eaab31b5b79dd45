// The formula texts over the variable x from which every candidate
// generalisation and every abnormality is made: the disjunctions of 1 to n
// literals over distinct predicates, in a fixed order (by length, then by the
// choice of predicates in list order, then by sign pattern with the first
// literal's sign varying slowest, positive before negative). Abnormality
// numbers follow this order.
#pragma once

#include <cstdint>

#include "node_list.h"

// Mode 2: every sign pattern, 3^n - 1 texts. Mode 0: without the negative
// single literals, 3^n - 1 - n texts (the abnormality matrices).
inline constexpr std::int64_t kAllSignPatterns = 2;
inline constexpr std::int64_t kNoNegativeSingles = 0;

// Appends the texts to Result, which must be empty. PredicateCount 0 counts
// the nodes of Predicates.
void CreatePossibleGeneralizations(const TNodeList& Predicates, TNodeList& Result,
                                   std::int64_t PredicateCount, std::int64_t Mode);
