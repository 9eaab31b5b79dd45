// A progress view without a window, for tests, benchmarks and the
// command-line tool: it keeps the window's visible state, records every code
// with a copy of the shared state, and can answer a Stop at the n-th
// occurrence of a code, as a user would while that code is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "calculation_state.h"
#include "progress_view.h"

struct RecordedStep {
  std::int32_t Code;
  TCalculationState State;  // after the code's own state changes
  ProgressViewUpdate Update;
};

class HeadlessProgressView final : public IProgressView {
 public:
  explicit HeadlessProgressView(TCalculationState& State) : State_(State) {}

  void Apply(const ProgressViewUpdate& Update) override;
  void Repaint() override { ++Repaints_; }
  void ProcessMessages() override;

  // At the Occurrence-th time (from 1) that Code is processed, the stop flag
  // becomes Answer (true: Stop answered Yes; false: answered No).
  void AnswerStopAt(std::int32_t Code, std::int64_t Occurrence, bool Answer = true);
  // At the first message round at which Due() holds, the stop flag is set,
  // as by a Stop answered Yes: a bound on the work of one calculation.
  void StopWhen(std::function<bool()> Due) { StopDue_ = std::move(Due); }
  // Keep the window model only, without the step log (long benchmark runs).
  void SetRecording(bool On) { Recording_ = On; }

  const std::vector<RecordedStep>& Steps() const { return Steps_; }
  const ProgressWindowModel& Window() const { return Window_; }
  std::int64_t CountOf(std::int32_t Code) const;
  std::int64_t Repaints() const { return Repaints_; }
  std::int64_t MessageRounds() const { return MessageRounds_; }
  void ClearLog() { Steps_.clear(); }

 private:
  struct StopTrigger {
    std::int32_t Code;
    std::int64_t Occurrence;
    bool Answer;
  };

  TCalculationState& State_;
  ProgressWindowModel Window_;
  std::vector<RecordedStep> Steps_;
  std::vector<StopTrigger> Triggers_;
  std::function<bool()> StopDue_;
  std::map<std::int32_t, std::int64_t> Seen_;  // times each code was processed
  std::int32_t LastCode_ = 0;
  bool CodePending_ = false;  // a code was applied and its messages not yet processed
  bool Recording_ = true;
  std::int64_t Repaints_ = 0;
  std::int64_t MessageRounds_ = 0;
};
