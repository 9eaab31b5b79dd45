#include "program_main.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "application.h"
#include "desktop.h"
#include "main_window.h"
#include "program.h"

int RunProgram(int argc, char** argv, const BuildProfile& Profile) {
  QApplication app(argc, argv);
  SetApplicationTitle("Quarvel");
  QtDesktop desktop;
  TProgram program(desktop, ProgramFolder(), Profile);
  const QPixmap logo(QString::fromStdString(ProgramFolder() + "logo.gif"));
  if (!logo.isNull()) QApplication::setWindowIcon(QIcon(logo));
  program.Main().show();
  return QApplication::exec();
}
