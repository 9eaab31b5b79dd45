// qvproject-cil: the CIL build of the program.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "application.h"
#include "desktop.h"
#include "main_window.h"
#include "program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetApplicationTitle("Quarvel");
  QtDesktop desktop;
  TProgram program(desktop, ProgramFolder());
  const QPixmap logo(QString::fromStdString(ProgramFolder() + "logo.gif"));
  if (!logo.isNull()) QApplication::setWindowIcon(QIcon(logo));
  program.Main().show();
  return QApplication::exec();
}
