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

int RunProgram(int argc, char** argv, const BuildProfile& Profile) {
  // Before anything large is mapped: a calculation that outgrows the budget
  // stops with the program's message instead of being killed with the data.
  std::string warning;
  InstallMemoryBudgetFromEnvironment(warning);
  if (!warning.empty()) std::cerr << warning << "\n";
  QApplication app(argc, argv);
  SetApplicationTitle("Quarvel");
  QtDesktop desktop;
  TProgram program(desktop, ProgramFolder(), Profile);
  const QPixmap logo(QString::fromStdString(ProgramFolder() + "logo.gif"));
  if (!logo.isNull()) QApplication::setWindowIcon(QIcon(logo));
  program.Main().show();
  return QApplication::exec();
}
