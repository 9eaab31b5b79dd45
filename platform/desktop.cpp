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

// A window or dialog, not a tooltip or popup, which come and go by themselves.
bool KeptOnTop(const QWidget* w) {
  return w && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
         (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

// Shows the box modally over its owner with the focus; the button pressed.
QMessageBox::StandardButton Ask(QWidget* owner, const std::string& caption, const std::string& text,
                                QMessageBox::StandardButtons buttons) {
  // The toolkit's event loop runs: the budget is paused.
  THeapBudgetPause pause;
  QMessageBox box(QMessageBox::NoIcon, Caption(caption), BytesToDisplay(text), buttons,
                  BoxOwner(owner));
  if (buttons != QMessageBox::Ok) box.setIcon(QMessageBox::Question);
  // (Setting the modality resets the box's flags.)
  box.setWindowModality(Qt::ApplicationModal);
  // Above a window kept on top also where the window manager does not lift
  // a box with its owner.
  if (KeptOnTop(box.parentWidget())) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.show();
  // With the focus also where the window manager gives a new window none.
  box.raise();
  box.activateWindow();
  box.exec();
  return box.standardButton(box.clickedButton());
}
}  // namespace

QWidget* BoxOwner(QWidget* Owner) {
  if (QWidget* modal = QApplication::activeModalWidget(); KeptOnTop(modal)) return modal;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (KeptOnTop(w)) return w;
  if (Owner && Owner->isVisible()) return Owner->window();
  return QApplication::activeWindow();
}

void QtDesktop::ShowMessage(QWidget* owner, const std::string& text) {
  Ask(owner, {}, text, QMessageBox::Ok);
}

bool QtDesktop::AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) {
  return Ask(owner, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtDesktop::AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption) {
  return Ask(owner, caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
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
