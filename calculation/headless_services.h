// A clock set by hand and a message box that records what it shows and
// answers questions from a script: the services a calculation needs when it
// runs without windows (tests, benchmarks, the command-line tool).
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "clock.h"
#include "message_box.h"

class ManualClock final : public IClock {
 public:
  double TimeOfDay() override { return TimeOfDay_; }
  double MonotonicSeconds() override { return Monotonic_; }

  void SetTimeOfDay(double Days) { TimeOfDay_ = Days; }
  // Moves both clocks on; the time of day wraps at midnight.
  void Advance(double Seconds);

 private:
  double TimeOfDay_ = 0.5;
  double Monotonic_ = 1000.0;
};

class RecordingMessageBox final : public IMessageBox {
 public:
  struct Question {
    std::string Text;
    std::string Caption;
  };

  explicit RecordingMessageBox(bool DefaultAnswer = false) : DefaultAnswer_(DefaultAnswer) {}

  void Show(const std::string& Text) override { Shown.push_back(Text); }
  bool AskYesNo(const std::string& Text, const std::string& Caption) override;

  // Answers for the next questions, in order; then the default answer.
  void Script(std::initializer_list<bool> Answers) { Answers_.insert(Answers_.end(), Answers); }

  std::vector<std::string> Shown;
  std::vector<Question> Asked;

 private:
  bool DefaultAnswer_;
  std::deque<bool> Answers_;
};
