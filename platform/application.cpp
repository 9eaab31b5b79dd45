/*
 * Keeps the program title in one function-local string, gives the program folder in native
 * separators with "/" appended, and delivers every event inside a memory-budget pause.
 */
#include "application.h"

#include <QCoreApplication>
#include <QDir>

#include "heap_budget.h"

namespace {
std::string& TitleStore() {
  static std::string title;
  return title;
}
}  // namespace

void SetApplicationTitle(const std::string& title) { TitleStore() = title; }
const std::string& ApplicationTitle() { return TitleStore(); }

std::string ProgramFolder() {
  return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() + "/";
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  THeapBudgetPause pause;
  return QApplication::notify(Receiver, Event);
}
