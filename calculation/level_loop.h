// The level and step loops: the candidates, the model search, the model
// records, and for every level bound X the new level X and one more step of
// each level Y <= X.
#pragma once

#include "calculation_run.h"
#include "level_steps.h"

// The loops of the CIL build (the variant table's RunLevels).
void RunLevels(CalculationRun& Run);

// Shared by every build.
// The loops' start: the candidates, the model search and the model records.
// False when no level is to be built (no model, a stop or a refusal).
bool RunLevelsUpToModelRecords(CalculationRun& Run);
void PreparePossibleGeneralizations(CalculationRun& Run);
// Sets every candidate item's Own to its abnormality; a candidate without one
// gets a message and keeps none.
void LinkOwnConditions(const TNodeList& Candidates, const TNodeList& Abnormalities,
                       IMessageBox& Messages);
// Turns the models into records that own their truth lists, then leaves in
// Models one copy per record sharing those lists.
void BuildModelRecords(CalculationRun& Run, TNodeList& Models, TNodeList& Records);
// The model search, refused for data with more atoms than a model number has
// bits. False when the loops should end (no model, a stop or a refusal).
bool SearchModels(CalculationRun& Run);

// The CIL build's operations of the variant table.
void PrepareLevel(CalculationRun& Run);
void StartLevelIterators(CalculationRun& Run);
void NextLevelIterators(CalculationRun& Run);
void MarkStepNotCalculatedCil(CalculationRun& Run);
bool StepListsPresent(const CalculationRun& Run);

// The parts of a level's preparation and of its cursors that every build
// shares: all but the Reliability Dab lists, which the builds keep apart.
void PrepareLevelSharedGroup(CalculationRun& Run);
void StartStrategyCursors(CalculationRun& Run);
void NextStrategyCursors(CalculationRun& Run);

// The abnormalities and candidates in every model record: those of the
// level bound, or of all levels at once. Guarded; an out-of-memory stop
// drops the models.
void TestModelRecords(CalculationRun& Run, bool AllLevels);

// Whether the step (X, Y) of the run's state is calculated.
bool StepCalculated(const TCalculationOptions& Options, const TCalculationState& State);

// Reports the step (X, Y) and runs the strategies it calculates. A calculated
// step whose lists an out-of-memory stop left unmade goes to RecordMissing,
// which records the stop in whatever lists the build keeps.
void RunStepStrategies(CalculationRun& Run, void (*RecordMissing)(CalculationRun&));

inline constexpr const char* kTextNoOwnCondition =
    "Error Generalization without own condition found";
