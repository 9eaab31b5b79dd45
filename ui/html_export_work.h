// The working set of one HTML export: what it reads (the result lists, the
// option, the states the last calculation left in the main window's
// controls), the services it reports through, and the state it keeps while
// it writes (the first failure's code, the page file, the used numbers, the
// folder, the link prefix and the cursors the tables share).
#pragma once

#include <cstdint>
#include <string>

#include "calculation_context.h"
#include "html_export_files.h"
#include "node_list.h"
#include "result_lists.h"

// The record of what the last calculation computed, read from the main
// window's controls (own Enabled and Checked flags).
struct ExportControls {
  bool StrategyEnabled = true;          // both strategies calculated
  bool ReliabilityChecked = true;       // radio Reliability
  bool MinimalAbnormalityChecked = false;  // radio Minimal_abnormality
  bool ILEnabled = true;                // cbIL: IL calculated with the levels
  bool ILChecked = false;               // cbIL checked
  bool LevelBarEnabled = true;          // sb_niveau: all levels calculated
  bool OwnConditionsHidden = false;     // cbuc checked (never shown, stays unchecked)

  bool WritesReliability() const { return StrategyEnabled || ReliabilityChecked; }
  bool WritesMinimalAbnormality() const { return StrategyEnabled || MinimalAbnormalityChecked; }
  bool WritesLevels() const { return ILEnabled || !ILChecked; }
  bool WritesIL() const { return ILEnabled || ILChecked; }
  bool operator==(const ExportControls&) const = default;
};

struct ExportWork {
  ExportWork(const ResultLists& Results, TCalculationState& State, IStepReporter& Steps,
             IClock& Clock, IPageFiles& Files)
      : Results(Results), State(State), Steps(Steps), Clock(Clock), Files(Files) {}

  const ResultLists& Results;
  TCalculationState& State;
  IStepReporter& Steps;
  IClock& Clock;
  IPageFiles& Files;  // the page file: one page open at a time
  ExportControls Controls;
  bool SaveOnlyUsed = false;  // option cbsu
  std::string LogoSource;     // "logo.gif" in the program's folder
  // The build's texts: the name of its levels and what follows a level
  // number or "IL" ("-" in the HIL- build); with one Dab set for the whole
  // calculation the export writes that set once, on "hild.html".
  std::string LevelsName = "CIL";
  std::string Suffix;
  bool SingleDabList = false;

  // "CIL:2" or "HIL:2-": the level being written, as headings and table
  // titles name it.
  std::string LevelName() const { return LevelsName + ":" + LevelText + Suffix; }

  std::int32_t ExportError = 0;
  TNodeList UsedNumbers;  // TNumberNode, ascending, without repeats
  std::string FilesFolder;
  std::string FilesLink;
  std::string LevelText;
  // The Dab count of the step whose Dab table is written (nil: total 1).
  TNode* StepCountCursor = nullptr;
  // The level of MASetCounts whose step counts the choice-set pages walk.
  TNode* SetCountLevel = nullptr;
};
