// What the windows ask of the desktop around them: modal messages and
// questions, the save dialog, processing pending window messages and the
// beep. The program passes QtDesktop; tests pass scripted answers.
#pragma once

#include <QRect>
#include <optional>
#include <string>

class QWidget;

class IDesktop {
 public:
  virtual ~IDesktop() = default;
  // The modal boxes are owned by owner (may be null), the window they speak
  // for; texts are byte strings.
  // A message with an OK button.
  virtual void ShowMessage(QWidget* owner, const std::string& text) = 0;
  // Yes/No question; true for Yes.
  virtual bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) = 0;
  // OK/Cancel question; true for OK.
  virtual bool AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption) = 0;
  // The save dialog with its title: the chosen file name, or nothing when
  // cancelled.
  virtual std::optional<std::string> AskSaveFileName(QWidget* owner, const std::string& title,
                                                     const std::string& filter,
                                                     const std::string& defaultExt) = 0;
  virtual void ProcessMessages() = 0;
  virtual void Beep() = 0;
  // The free area of the screen that Window is on (the primary screen when
  // it is on none yet), without the panels and docks of the desktop; an
  // invalid rectangle when there is no screen.
  virtual QRect AvailableArea(const QWidget* Window) = 0;
};

// A window kept above the others (the progress window) would cover every
// box it does not own, and a covered modal box can neither be seen nor
// answered: while such a window shows, it owns the box, which is kept above
// as well and takes the focus.
class QtDesktop final : public IDesktop {
 public:
  void ShowMessage(QWidget* owner, const std::string& text) override;
  bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) override;
  bool AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption) override;
  std::optional<std::string> AskSaveFileName(QWidget* owner, const std::string& title,
                                             const std::string& filter,
                                             const std::string& defaultExt) override;
  void ProcessMessages() override;
  void Beep() override;
  QRect AvailableArea(const QWidget* Window) override;
};

// The window that owns a box asked for with Owner: the topmost window kept
// above the others while one shows, else Owner's window while it shows, else
// the active window (null when there is none).
QWidget* BoxOwner(QWidget* Owner);
