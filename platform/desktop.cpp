#include "desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include "application.h"
#include "heap_budget.h"
#include "symbol_text.h"

namespace {
QString Caption(const std::string& caption) {
  return QString::fromLatin1(caption.empty() ? ApplicationTitle() : caption);
}
}  // namespace

// Each of these runs the toolkit's event loop: the budget is paused.

void QtDesktop::ShowMessage(const std::string& text) {
  THeapBudgetPause pause;
  QMessageBox box(QMessageBox::NoIcon, Caption({}), BytesToDisplay(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

bool QtDesktop::AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) {
  THeapBudgetPause pause;
  return QMessageBox::question(owner, Caption(caption), BytesToDisplay(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtDesktop::AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption) {
  THeapBudgetPause pause;
  return QMessageBox::question(owner, Caption(caption), BytesToDisplay(text),
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<std::string> QtDesktop::AskSaveFileName(QWidget* owner, const std::string& title,
                                                      const std::string& filter,
                                                      const std::string& defaultExt) {
  THeapBudgetPause pause;
  QFileDialog dialog(owner, QString::fromLatin1(title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QString::fromLatin1(filter));
  dialog.setDefaultSuffix(QString::fromLatin1(defaultExt));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

void QtDesktop::ProcessMessages() {
  THeapBudgetPause pause;
  QCoreApplication::processEvents();
}

void QtDesktop::Beep() { QApplication::beep(); }

QRect QtDesktop::AvailableArea(const QWidget* Window) {
  const QScreen* screen = Window ? Window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
