// The result store of the program: the checked data, the symbols, candidates
// and abnormalities of the last calculation and, per level and step, the
// minimal Dabs, choice sets, generalisations and model counts. One object,
// owned by the program; the calculation writes it, the displays and the
// export read it. Also the marker records and the placeholders that stand in
// steps that were not calculated or were stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calculation_context.h"
#include "calculation_work.h"
#include "nodes.h"

inline constexpr const char* kTextStoppedByUser = "STOPPED BY USER";
inline constexpr const char* kTextNotCalculated = "NOT CALCULATED";
inline constexpr const char* kTextNoConsistentModels = "NO CONSISTENT MODELS";
inline constexpr const char* kTextStoppedWhileSearchingModels = "STOPPED WHILE SEARCHING MODELS";

// Made once and never freed while the program runs; placeholders refer to
// them without owning them.
struct ResultMarkers {
  std::unique_ptr<TNamedValues> MarkerStopped;
  std::unique_ptr<TNamedValues> MarkerNotCalculated;
  std::unique_ptr<TFormulaItem> StoppedItem;
  ResultMarkers();
};

struct ResultLists {
  // Flat lists.
  TNodeList DataList;        // TStringNode: the checked data formulas
  TNodeList SimpleDataList;  // TStringNode: their clause form
  TNodeList PredicateList;   // TStringNode: predicate names, first occurrence order
  TNodeList CandidateList;   // TFormulaItem: candidate generalisations
  TNodeList AbnormalityList; // TNamedValues: "!"+A, numbered from 1

  // Per level (element k is level k); step lists hold one entry per step.
  TNodeList RelDabLists;   // level: TListNode of steps; step: TListNode of Dab groups
  TNodeList MADabLists;
  TNodeList RelDabCounts;  // level: TListNode of steps; step: TCountNode
  TNodeList MADabCounts;
  TNodeList MASetLists;    // level: TListNode of steps; step: TListNode of TChoiceSet
  TNodeList MASetCounts;   // level: TListNode of steps; step: TCountNode
  TNodeList RelGeneralizationLists;  // level: TListNode of TGeneralization
  TNodeList MAGeneralizationLists;
  TNodeList RelModelCounts;  // level: TNumberNode
  TNodeList MAModelCounts;

  std::int64_t ModelCount = 0;        // 0: no consistent model; -1: stopped during the search
  std::int64_t DabCount = 0;          // largest step Dab count, later the shown step's
  std::int64_t DisjunctionCount = 0;  // generalisations of the last build
  bool MADabsComputed = false;

  ResultMarkers Markers;
};

// Stop placeholder in a Dab list: one stop group when the list was empty,
// otherwise a stop group before and after the Dabs found so far.
void AddStoppedDab(TNodeList& Dabs, TNamedValues& Marker);
// Stop placeholder in a choice-set list: a set numbered 0 with the marker.
void AddStoppedSet(TNodeList& Sets, TNamedValues& Marker);
// Stop placeholder in a level's generalisations: a derivable and a
// non-derivable record with the item's text at level LevelBound. Nothing
// when Item is null or has no text.
void AddStoppedGeneralizations(TNodeList& Generalizations, const TFormulaItem* Item,
                               std::int32_t LevelBound);

// A Dab group (Flag 1) of one trie root referring to Marker.
std::unique_ptr<TModelNode> MakeMarkerDabGroup(TNamedValues& Marker, std::int64_t N);
// A choice set of one member referring to Marker.
std::unique_ptr<TChoiceSet> MakeMarkerSet(TNamedValues& Marker, std::int64_t Number);

// "NOT CALCULATED" entries of the active level shared by every build: its
// Minimal Abnormality Dab and set lists replaced by one placeholder step each
// and its generalisations of both strategies by the two placeholder records.
void MarkLevelNotCalculated(CalculationWork& Work, ResultLists& Results);

// The whole "NOT CALCULATED" marking of the current step: the step's
// Reliability Dab list emptied and given the marker group, then the level
// entries above. Guarded as a whole against running out of memory.
void MarkStepNotCalculated(CalculationContext& Context, CalculationWork& Work,
                           ResultLists& Results);
