/*
 * Counts each applied code and, at the next message round, sets the stop flag from triggers
 * matching that code's count, or from the due test.
 */
#include "headless_progress.h"

void HeadlessProgressView::Apply(const ProgressViewUpdate& Update) {
  ApplyUpdate(Window_, Update);
  LastCode_ = Update.Code;
  CodePending_ = true;
  ++Seen_[Update.Code];
  if (Recording_) Steps_.push_back(RecordedStep{Update.Code, State_, Update});
}

void HeadlessProgressView::ProcessMessages() {
  ++MessageRounds_;
  // A round after no new code fires nothing, so each application of a code is checked once.
  if (!CodePending_) return;
  CodePending_ = false;
  const std::int64_t seen = Seen_[LastCode_];
  for (const StopTrigger& t : Triggers_) {
    if (t.Code == LastCode_ && t.Occurrence == seen) State_.StopFlag = t.Answer;
  }
  if (StopDue_ && StopDue_()) {
    State_.StopFlag = true;
    // Cleared, so the due test sets the flag only once.
    StopDue_ = nullptr;
  }
}

void HeadlessProgressView::AnswerStopAt(std::int32_t Code, std::int64_t Occurrence, bool Answer) {
  Triggers_.push_back(StopTrigger{Code, Occurrence, Answer});
}

std::int64_t HeadlessProgressView::CountOf(std::int32_t Code) const {
  const auto it = Seen_.find(Code);
  return it == Seen_.end() ? 0 : it->second;
}
