// The generalisation order in O(n (k + log n)) time, k the number of distinct
// (Level, component count) keys. It gives exactly the permutation of the
// exchange sort `SortGeneralizations`, whose numbering the grids and pages
// show, without its quadratic number of comparisons.
#pragma once

#include "node_list.h"

void SortGeneralizationsFast(TNodeList& List);
