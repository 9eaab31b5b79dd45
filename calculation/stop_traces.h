// Traces that an earlier phase of the calculation acted on a stop: the
// "STOPPED BY USER" placeholders it left in its lists. A later "No" to "Stop?"
// clears the flag but not the traces; the phases that find them stop again,
// so the calculation stays stopped and placeholders are never taken for data.
#pragma once

#include "nodes.h"

inline constexpr const char* kStoppedText = "STOPPED BY USER";

// A generalisation list holding a stop placeholder (no components).
bool HoldsStoppedGeneralization(const TNodeList& Generalizations);
// A Dab list with a group whose root refers to the stop marker.
bool HoldsStoppedDab(const TNodeList& Dabs);
// A choice-set list with a set whose member is the stop marker.
bool HoldsStoppedSet(const TNodeList& ChoiceSets);
