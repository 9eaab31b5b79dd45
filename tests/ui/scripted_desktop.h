// A desktop whose questions are answered from a script and whose messages
// are recorded, so the windows run without anyone at the screen.
#pragma once

#include <QCoreApplication>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop.h"

class ScriptedDesktop final : public IDesktop {
 public:
  struct Question {
    std::string Text;
    std::string Caption;
    QWidget* Owner;
  };
  struct SaveDialog {
    std::string Title;
    std::string Filter;
    std::string DefaultExt;
    bool operator==(const SaveDialog&) const = default;
  };

  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) override {
    Questions.push_back({text, caption, owner});
    return Next(YesNoAnswers);
  }
  bool AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption) override {
    Questions.push_back({text, caption, owner});
    return Next(OkCancelAnswers);
  }
  std::optional<std::string> AskSaveFileName(QWidget*, const std::string& title,
                                             const std::string& filter,
                                             const std::string& defaultExt) override {
    SaveDialogs.push_back({title, filter, defaultExt});
    if (SaveFileNames.empty()) return std::nullopt;
    std::optional<std::string> name = SaveFileNames.front();
    SaveFileNames.pop_front();
    return name;
  }
  void ProcessMessages() override {
    ++MessageRounds;
    QCoreApplication::processEvents();
    if (OnProcessMessages) OnProcessMessages();
  }
  void Beep() override { ++Beeps; }
  QRect AvailableArea(const QWidget*) override { return Screen; }

  std::vector<std::string> Messages;
  std::vector<Question> Questions;
  std::deque<bool> YesNoAnswers;
  std::deque<bool> OkCancelAnswers;
  // Answers of the save dialog, in order (then cancelled), and its title,
  // filter and default extension each time it was shown.
  std::deque<std::optional<std::string>> SaveFileNames;
  std::vector<SaveDialog> SaveDialogs;
  int Beeps = 0;
  int MessageRounds = 0;
  // What the user does while pending messages are processed.
  std::function<void()> OnProcessMessages;
  // The free area of the screen the windows open on: a large one, unless a
  // test says otherwise.
  QRect Screen{0, 0, 1920, 1040};

 private:
  // An unscripted question is answered No / Cancel.
  static bool Next(std::deque<bool>& answers) {
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};
