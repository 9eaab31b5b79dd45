// A desktop whose questions are answered from a script and whose messages
// are recorded, so the windows run without anyone at the screen. As on the
// real desktop, the memory budget is paused while it answers.
#pragma once

#include <QCoreApplication>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop.h"
#include "heap_budget.h"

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

  void ShowMessage(QWidget* owner, const std::string& text) override {
    THeapBudgetPause pause;
    Messages.push_back(text);
    MessageOwners.push_back(owner);
    if (OnMessage) OnMessage(text);
  }
  bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) override {
    THeapBudgetPause pause;
    Questions.push_back({text, caption, owner});
    return Next(YesNoAnswers);
  }
  bool AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption) override {
    THeapBudgetPause pause;
    Questions.push_back({text, caption, owner});
    return Next(OkCancelAnswers);
  }
  std::optional<std::string> AskSaveFileName(QWidget*, const std::string& title,
                                             const std::string& filter,
                                             const std::string& defaultExt) override {
    THeapBudgetPause pause;
    SaveDialogs.push_back({title, filter, defaultExt});
    if (SaveFileNames.empty()) return std::nullopt;
    std::optional<std::string> name = SaveFileNames.front();
    SaveFileNames.pop_front();
    return name;
  }
  void ProcessMessages() override {
    THeapBudgetPause pause;
    ++MessageRounds;
    QCoreApplication::processEvents();
    if (OnProcessMessages) OnProcessMessages();
  }
  void Beep() override { ++Beeps; }
  QRect AvailableArea(const QWidget*) override { return Screen; }

  std::vector<std::string> Messages;
  // The window each message was asked to lie over.
  std::vector<QWidget*> MessageOwners;
  std::vector<Question> Questions;
  std::deque<bool> YesNoAnswers;
  std::deque<bool> OkCancelAnswers;
  // Answers of the save dialog, in order (then cancelled), and its title,
  // filter and default extension each time it was shown.
  std::deque<std::optional<std::string>> SaveFileNames;
  std::vector<SaveDialog> SaveDialogs;
  int Beeps = 0;
  int MessageRounds = 0;
  // What the user does while pending messages are processed, and when a
  // message is shown.
  std::function<void()> OnProcessMessages;
  // The free area of the screen the windows open on: a large one, unless a
  // test says otherwise.
  QRect Screen{0, 0, 1920, 1040};
  std::function<void(const std::string&)> OnMessage;

 private:
  // An unscripted question is answered No / Cancel.
  static bool Next(std::deque<bool>& answers) {
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};
