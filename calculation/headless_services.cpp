/*
 * A hand-set clock and a message box answering from a script.
 */
#include "headless_services.h"

#include <cmath>

void ManualClock::Advance(double Seconds) {
  Monotonic_ += Seconds;
  // The time of day is in days: 0.5 plus 43200 seconds gives 1.0, which wraps to 0.
  TimeOfDay_ = std::fmod(TimeOfDay_ + Seconds / 86400.0, 1.0);
}

bool RecordingMessageBox::AskYesNo(const std::string& Text, const std::string& Caption) {
  Asked.push_back(Question{Text, Caption});
  if (Answers_.empty()) return DefaultAnswer_;
  const bool answer = Answers_.front();
  Answers_.pop_front();
  return answer;
}
