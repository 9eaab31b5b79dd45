// The working set of one calculation. It lives only while the calculation
// runs; its three parts are made and freed at different times: the prepared
// part by the preparation and the finish of the calculation, the search part
// around the search of abnormalities and levels, and the level-loop part by
// the level loops.
#pragma once

#include <cstdint>

#include "dab_trie_plan.h"
#include "generalization_sort.h"
#include "nodes.h"

struct CalculationWork {
  // Prepared part.
  std::int64_t PredicateCount = 0;
  std::int64_t ConstantCount = 0;
  TNodeList Constants;       // TStringNode, in order of first occurrence
  std::int64_t LetterCount = 0;
  TNodeList Letters;         // TStringNode: the sentential letters, in the same order
  TNodeList Models;          // TModelNode from the search, then model-record copies
  TNodeList ModelRecords;    // TModelRecord, owners of the truth lists
  std::int64_t FoundModelCount = 0;
  TNodeList AbnormalityRefs;  // TRefNode to every abnormality, in number order
  std::int64_t AbnormalityRefCount = 0;
  std::int64_t AbnormalityTotal = 0;
  TNodeList RelLevelModels;  // TListNode per level: Reliability's model records
  TNodeList MALevelModels;   // the same for Minimal Abnormality
  bool ModelsDropped = false;  // DropModels ran: the model lists are empty, their counts stay
  TNumberNode* RelModelCountCursor = nullptr;
  TNumberNode* MAModelCountCursor = nullptr;
  double StartTime = 0.0;       // time of day at the start, for display
  double StartMonotonic = 0.0;  // monotonic seconds at the start, for the elapsed time

  // Search part.
  TNodeList PossibleAbnormalities;  // TStringNode: the abnormality matrices
  TNodeList AbnormalityHolders;     // TListNode of TRefNode per abnormality

  // Level-loop part.
  TNodeList Unreliable;  // U: TRefNode to abnormalities, shared by the two strategies
  // Whether a Reliability step built U in the current pass of the level loop.
  // Where one did not, the Minimal Abnormality step of the builds that reuse
  // U across the levels of a pass builds it itself.
  bool UnreliableFromReliability = false;
  // Level Y's element of each per-level list during the inner loop.
  TListNode* RelLevelModelsCursor = nullptr;
  TListNode* MALevelModelsCursor = nullptr;
  TListNode* RelDabListsCursor = nullptr;
  TListNode* RelDabCountsCursor = nullptr;
  TListNode* MADabListsCursor = nullptr;
  TListNode* MADabCountsCursor = nullptr;
  TListNode* MASetListsCursor = nullptr;
  TListNode* MASetCountsCursor = nullptr;
  TListNode* RelGeneralizationListsCursor = nullptr;
  TListNode* MAGeneralizationListsCursor = nullptr;
  // The current step's Reliability Dab list and Dab count.
  TListNode* StepRelDabs = nullptr;
  TCountNode* StepRelDabCount = nullptr;
  // The plans of the latest Dab searches: the steps of one bound often search
  // the same models again.
  DabSearchMemo DabMemo;
  // The order of the latest generalisation list sorted: every level builds
  // the same list.
  TGeneralizationOrderMemo GeneralizationOrder;
};

void FreePreparedPart(CalculationWork& Work);
void FreeSearchPart(CalculationWork& Work);
void FreeLevelLoopPart(CalculationWork& Work);
// All three parts.
void FreeWorkingSet(CalculationWork& Work);
// The models and their truth lists, the bulk of the working set, while the
// level loops run: the per-level holders stay, emptied, so that the cursors
// remain valid. Only where no step walks a model list.
void DropModels(CalculationWork& Work);

// Seconds since the calculation started, on the monotonic clock (a time of
// day would go wrong across midnight).
double ElapsedSeconds(const CalculationWork& Work, double NowMonotonic);
