// Modal messages and questions as the calculation sees them. The windows
// answer them with real dialogs, tests with scripted answers.
#pragma once

#include <string>

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // A message with an OK button. Texts are byte strings in the data notation.
  virtual void Show(const std::string& Text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& Text, const std::string& Caption) = 0;
};
