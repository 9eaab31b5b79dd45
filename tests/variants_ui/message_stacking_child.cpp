// The program of a build as a user starts it, on the X display it is given,
// driven from inside into each state in which the progress window shows, with
// message boxes over it. message_stacking_test reads what it prints, looks at
// the window manager's stacking and focus, and presses keys as a user does:
// on each box, on the progress window as it opens and on the main window when
// an action has ended. The states are named on the command line, in order:
//
//   stop     the six predicates checked and calculated, Stop clicked
//   search   the four lines, whose model search outgrows the budget
//   escape   the six predicates again, asked "Stop?" by the window
//            manager's close key and Escape; the level loops outgrow the
//            budget
//   error    those results saved where their folder cannot be made
//   shown    three predicates checked and calculated without "Hide window"
//   clear    Clear, which frees the results
//
// Printed, one line each: "progress STATE ACTION WINDOW STOP" each time the
// progress window shows during an action (check, calculate, save or clear;
// STOP 1 when Stop is offered), "key WINDOW" for each key pressed in the
// progress or the main window, "box STATE BOX PROGRESS TEXT" for each
// message box (the X windows in hexadecimal, 0 for the progress window when
// it is hidden), "answered STATE BUTTON" when a box's button is pressed,
// "after STATE
// ACTION MAIN KEY=VALUE..." when an action has ended, "quitting" when the
// toolkit is about to end the program, and "end". After each "progress" and
// "after" line the program handles its input, the work held, until the test
// writes a line to it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "builds.h"
#include "grid_text.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program.h"
#include "program_main.h"
#include "progress_window.h"
#include "result_lists.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

const std::string kSixPredicates = "Pa\n~Qb\nRb\nSc\nTa\n~Ub";
const std::string kThreePredicates = "Pa\n~Qa\nRb";
const std::string kFourLines =
    "((Uc&Pb)\xC9(Qd&Sa))\nSa\n((Ud\xC9Te)&(Ub\xC9Sa))\n(Pb\xC9~Rd)";
// The file the save dialog is given: its pages' folder cannot be made, for
// a file of that name is in the way.
QString exportFile;

std::string state;
// The action of the state that runs now, empty between actions.
std::string action;

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

std::string Hex(const QWidget* W) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx",
                W ? static_cast<unsigned long long>(W->winId()) : 0ULL);
  return text;
}

// Handles input for up to five minutes or until Done is true; the test ends
// the child sooner when something goes wrong.
template <class F>
void HandleInputUntil(F Done) {
  QElapsedTimer clock;
  clock.start();
  while (!Done() && clock.elapsed() < 300000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The lines the test has written.
int goes = 0;

void ReadGoes() {
  auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
    char buffer[64];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) notifier->setEnabled(false);
    goes += static_cast<int>(std::count(buffer, buffer + std::max<ssize_t>(n, 0), '\n'));
  });
}

// Says the line, then handles input until the test has written one.
void SayAndWait(const std::string& Line) {
  const int seen = goes;
  Say(Line);
  HandleInputUntil([seen] { return goes > seen; });
}

// Runs at the work's first handling of input after the progress window
// shows, so that whatever the test does comes before the work ends, however
// slowly the machine runs; then "stop" clicks Stop.
void HoldAtProgress(Tfrmwachten& Progress) {
  SayAndWait("progress " + state + " " + action + " " + Hex(&Progress) + " " +
             (Progress.StopOffered() ? "1" : "0"));
  if (state == "stop" && action == "calculate") Progress.btn_stop->click();
}

class HoldAtShow : public QObject {
 public:
  explicit HoldAtShow(Tfrmwachten& Progress) : QObject(&Progress), progress_(Progress) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::Show && !action.empty())
      QTimer::singleShot(0, this, [this] { HoldAtProgress(progress_); });
    return QObject::eventFilter(Watched, E);
  }

 private:
  Tfrmwachten& progress_;
};

// Reports the keys that reach the progress or the main window, as the window
// system delivers them to the window with the focus.
class KeysSeen : public QObject {
 public:
  explicit KeysSeen(TProgram& P) : QObject(qApp), p_(P) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(E)->isAutoRepeat())
      for (QWidget* w : {static_cast<QWidget*>(&p_.Progress()), static_cast<QWidget*>(&p_.Main())})
        if (Watched == w->windowHandle()) Say("key " + Hex(w));
    return QObject::eventFilter(Watched, E);
  }

 private:
  TProgram& p_;
};

// Reports every message box once it has been up a moment and the button
// pressed on it; chooses the file of the save dialog.
void Watch(TProgram& P) {
  auto* timer = new QTimer(qApp);
  P.Progress().installEventFilter(new HoldAtShow(P.Progress()));
  qApp->installEventFilter(new KeysSeen(P));
  QObject::connect(timer, &QTimer::timeout, [&P] {
    static QPointer<QMessageBox> boxSaid;
    static int boxUp = 0;
    Tfrmwachten& progress = P.Progress();
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      files->selectFile(exportFile);
      QMetaObject::invokeMethod(files, "accept");
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || !box->isVisible() || box == boxSaid) {
      boxUp = 0;
      return;
    }
    // Mapped and placed by the window manager first.
    if (++boxUp < 5) return;
    boxSaid = box;
    QObject::connect(box, &QMessageBox::buttonClicked, [](QAbstractButton* pressed) {
      Say("answered " + state + " " + pressed->text().remove(QLatin1Char('&')).toStdString());
    });
    Say("box " + state + " " + Hex(box) + " " + (progress.isVisible() ? Hex(&progress) : "0") +
        " " + box->text().toLatin1().toStdString());
  });
  timer->start(20);
}

// A window mapped again before the window manager has let it go can stay
// unmapped under openbox on a busy machine (the toolkit does not wait for the
// manager's withdrawal), so each action that shows the progress window starts,
// as after a user's click, once the manager no longer lists the window.
void WaitUntilUnmanaged(const QWidget& Window) {
  const quint64 id = Window.winId();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    if (!xprop.waitForFinished(10000)) return;
    const QStringList listed =
        QString::fromLatin1(xprop.readAllStandardOutput()).section('#', 1).split(',');
    if (std::none_of(listed.begin(), listed.end(), [&](const QString& w) {
          return w.trimmed().toULongLong(nullptr, 16) == id;
        }))
      return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

// Clicks the button as the action's, then says how the main window came
// back and waits for the test.
void Act(TProgram& P, const std::string& Action, QAbstractButton* Button, const std::string& Data) {
  WaitUntilUnmanaged(P.Progress());
  action = Action;
  Button->click();
  action.clear();
  TfrmQV& m = P.Main();
  SayAndWait("after " + state + " " + Action + " " + Hex(&m) +
             " visible=" + std::to_string(m.isVisible()) +
             " enabled=" + std::to_string(m.pnlKnoppen->isEnabled() && !m.ActionRunning()) +
             " progress=" + std::to_string(P.Progress().isVisible()) +
             " entry=" + std::to_string(m.reditEnterData->Bytes() == Data) +
             " data=" + std::to_string(CountNodes(P.Results.DataList)) +
             " rows=" + std::to_string(m.sgKorvex->RowCount()));
}

void CheckAndCalculate(TProgram& P, const std::string& Data) {
  TfrmQV& m = P.Main();
  m.reditEnterData->SetBytes(Data);
  Act(P, "check", m.Button1, Data);
  Act(P, "calculate", m.btnCalculate, Data);
}

void Run(TProgram& P, const std::vector<std::string>& States) {
  Tfrmmethode& method = P.Method();
  TfrmQV& m = P.Main();
  for (const std::string& s : States) {
    state = s;
    // The four lines have 2^30 model numbers for check data to count.
    method.cbcheckmodels->setChecked(s != "search");
    {
      // Set as in the closed dialog: the box's handler would show it.
      const QSignalBlocker quiet(method.cbhide);
      method.cbhide->setChecked(s != "shown");
    }
    if (s == "search") {
      CheckAndCalculate(P, kFourLines);
    } else if (s == "shown") {
      CheckAndCalculate(P, kThreePredicates);
    } else if (s == "error") {
      static QTemporaryDir folder;
      QFile(folder.filePath(QStringLiteral("qv-export_files"))).open(QIODevice::WriteOnly);
      exportFile = folder.filePath(QStringLiteral("qv-export.html"));
      Act(P, "save", m.btnsave, m.reditEnterData->Bytes());
    } else if (s == "clear") {
      Act(P, "clear", m.btnclear, m.reditEnterData->Bytes());
    } else {
      CheckAndCalculate(P, kSixPredicates);
    }
  }
  Say("end");
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string build = argc > 1 ? argv[1] : "CIL";
  std::vector<std::string> states(argv + std::min(argc, 2), argv + argc);
  return RunProgram(argc, argv, Build(build), [states](TProgram& P) {
    // The program's default options, the calculate button calculating at once.
    P.Method().cbsplit->setChecked(true);
    ReadGoes();
    Watch(P);
    // The toolkit ends the program when its last window closes.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [] { Say("quitting"); });
    // Once the event loop runs.
    QTimer::singleShot(200, qApp, [&P, states] { Run(P, states); });
  });
}
