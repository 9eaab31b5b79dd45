#include "program_main.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <iostream>
#include <string>

#include "application.h"
#include "desktop.h"
#include "main_window.h"
#include "memory_budget.h"
#include "program.h"

int RunProgram(int argc, char** argv, const BuildProfile& Profile,
               const std::function<void(TProgram&)>& Started) {
  TApplication app(argc, argv);
  SetApplicationTitle("Quarvel");
  QtDesktop desktop;
  TProgram program(desktop, ProgramFolder(), Profile);
  const QPixmap logo(QString::fromStdString(ProgramFolder() + "logo.gif"));
  if (!logo.isNull()) QApplication::setWindowIcon(QIcon(logo));
  program.Main().show();
  if (Started) Started(program);
  // The budget is fitted to what the program holds at rest, its window up:
  // a calculation that outgrows it stops with the program's message instead
  // of being killed with the data. A budget that cannot work is refused.
  QApplication::processEvents();
  const MemoryBudget budget = InstallMemoryBudgetFromEnvironment();
  if (!budget.Refusal.empty()) {
    std::cerr << budget.Refusal << "\n";
    desktop.ShowMessage(&program.Main(), budget.Refusal);
  }
  return QApplication::exec();
}
