// The calculation's message box answered by the desktop, with the window
// that owns its messages and questions.
#pragma once

#include "desktop.h"
#include "message_box.h"

class TDesktopMessages final : public IMessageBox {
 public:
  TDesktopMessages(IDesktop& Desktop, QWidget* Owner) : desktop_(Desktop), owner_(Owner) {}
  void Show(const std::string& Text) override { desktop_.ShowMessage(owner_, Text); }
  bool AskYesNo(const std::string& Text, const std::string& Caption) override {
    return desktop_.AskYesNo(owner_, Text, Caption);
  }

 private:
  IDesktop& desktop_;
  QWidget* owner_;
};
