// The step codes: what each code shows, computed without touching any window.
// A code's effect depends only on the code, the shared state (counters, level
// numbers and the overall-bar scheme W/O/B) and the method options; the result
// is a ProgressViewUpdate plus the changes the code makes to the state.
//
// The codes live in a table of handlers. The program builds that differ in
// single codes copy the shared table and replace those entries.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "calculation_state.h"
#include "level_bar_scheme.h"
#include "options.h"
#include "progress_view.h"

// Changes a code makes to the shared state.
struct StepStateChange {
  std::optional<std::uint32_t> ProgressSlice;  // W
  std::optional<std::int32_t> ProgressOffset;  // O
  std::optional<std::int32_t> ProgressBase;    // B
  bool ResetProgressDone = false;
};

struct StepResult {
  ProgressViewUpdate View;
  StepStateChange State;
};

struct StepInput {
  const TCalculationState& State;
  const TCalculationOptions& Options;
};

// Scale * Done div Total, truncated, without overflow; absent when Total is 0.
// Results beyond the 64-bit range saturate.
std::optional<std::int64_t> ScaledRatio(std::int64_t Scale, std::int64_t Done, std::int64_t Total);

// Collects the effects of one code. Bar values are clamped to their range here.
class StepBuilder {
 public:
  explicit StepBuilder(std::int32_t Code) { Result_.View.Code = Code; }

  StepBuilder& Line(int N, std::string Text);
  StepBuilder& Clear(std::initializer_list<int> Lines);
  StepBuilder& Detail(std::int64_t Value);
  // Scale * Done div Total on the detail bar; unchanged when Total is 0.
  StepBuilder& DetailRatio(std::int64_t Scale, std::int64_t Done, std::int64_t Total);
  StepBuilder& DetailVisible(bool Visible);
  StepBuilder& Overall(std::int64_t Value);
  StepBuilder& OverallVisible(bool Visible);
  StepBuilder& Mark(ProgressMark M, MarkPicture P);
  StepBuilder& Line5Visible(bool Visible);
  StepBuilder& ShiftLine4(std::int32_t Pixels);
  StepBuilder& Layout(const ProgressLayout& L);
  StepBuilder& ReliabilityChecklist(bool Visible);
  StepBuilder& MAChecklist(bool Visible);
  StepStateChange& State() { return Result_.State; }

  StepResult Take() { return std::move(Result_); }

 private:
  StepResult Result_;
};

using StepHandler = std::function<void(const StepInput&, StepBuilder&)>;

class StepCodeTable {
 public:
  void Set(std::int32_t Code, StepHandler Handler);
  void Remove(std::int32_t Code);
  const StepHandler* Find(std::int32_t Code) const;
  bool Contains(std::int32_t Code) const { return Find(Code) != nullptr; }

 private:
  std::map<std::int32_t, StepHandler> Handlers_;
};

// A fraction of a part of the overall bar.
struct Fraction {
  std::uint32_t Num;
  std::uint32_t Den;
};

// Where the phases of a step begin inside the step's part (or half) of the
// overall bar; the builds that search no Dabs in their steps start earlier.
struct StepPhaseFractions {
  Fraction NecessaryAbnormalities;  // code 130
  Fraction ReliableModels;          // code 131
  Fraction Generalizations;         // codes 13 and 18
  Fraction Disjunctions;            // code 52
  Fraction Conditions;              // code 53
};
// The Dab search takes the first three quarters of the part.
inline constexpr StepPhaseFractions kCilStepPhases{
    {23, 30}, {23, 30}, {23, 30}, {26, 32}, {27, 32}};

// The B + O + part value of codes inside a level.
std::int64_t LevelPosition(const TCalculationState& State, std::int64_t Part);
// A new pass of the scheme (or the one Dab search in front): B at the part's
// start, O 0, W its width, and the overall bar at its start.
void StartPass(StepBuilder& Out, BarPart Part);
// W * Done div Total with Done held within 0 .. Total; 0 when Total is not positive.
std::int64_t SliceShare(std::uint32_t W, std::int64_t Done, std::int64_t Total);

// Codes 10 (start of an outer pass), 45 (start of the Minimal Abnormality
// half of a step) and the phases of a step, for a build's scheme.
void AddLevelBarCodes(StepCodeTable& Table, const LevelBarScheme& Scheme,
                      const StepPhaseFractions& Phases);
// Code 35 (one more model of a Dab search): "Testing model: " Done, with
// " / " Total when WithTotal; the search fills Share of its part of the bar.
StepHandler MakeDabSearchModelHandler(bool WithTotal, Fraction Share);
// Codes 341 and 343 (models tested, and sorted): "Testing model: " Done, with
// " / " Total when WithTotal; code 343 also clears line 5.
StepHandler MakeModelCountHandler(bool WithTotal, bool ClearsLine5);
// Code 11 (start of a level): LevelText Y " / " X below the top level, TopText at it.
StepHandler MakeLevelStartHandler(LevelBarScheme Scheme, std::string LevelText,
                                  std::string TopText);

// Line 4 while the models are searched: what Stop does there.
inline constexpr const char* kModelSearchStopText = "\"Stop\" ends the search and the calculation";

// The table of the shared build; a fresh copy to modify.
StepCodeTable MakeCilStepCodes();
// One shared instance of that table.
const StepCodeTable& CilStepCodes();

// The effects of Code. Unknown codes give an update with nothing set.
StepResult ComputeStep(const StepCodeTable& Table, std::int32_t Code,
                       const TCalculationState& State, const TCalculationOptions& Options);

void ApplyStateChange(TCalculationState& State, const StepStateChange& Change);
