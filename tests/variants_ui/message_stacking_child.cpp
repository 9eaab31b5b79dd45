// The program of a build as a user starts it, on the X display it is given,
// driven from inside into each state in which a message box shows over the
// progress window. message_stacking_test reads what it prints, looks at the
// window manager's stacking and focus, and answers each box with a key, as a
// user does. The states are named on the command line, in order:
//
//   stop     the six predicates calculated, Stop clicked as it shows
//   search   the four lines, whose model search outgrows the budget
//   escape   the six predicates again, held until the window manager's
//            close key and Escape from outside have asked "Stop?"; the
//            level loops outgrow the budget
//   error    those results saved where their folder cannot be made
//
// Printed, one line each: "progress STATE WINDOW" when the progress window
// is up in a state, "box STATE BOX PROGRESS TEXT" for each message box (the
// X windows in hexadecimal, 0 for the progress window when it is hidden),
// "after STATE KEY=VALUE..." when the state's action has ended, "quitting"
// when the toolkit is about to end the program, and "end".
#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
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
const std::string kFourLines =
    "((Uc&Pb)\xC9(Qd&Sa))\nSa\n((Ud\xC9Te)&(Ub\xC9Sa))\n(Pb\xC9~Rd)";
// The file the save dialog is given: its pages' folder cannot be made, for
// a file of that name is in the way.
QString exportFile;

std::string state;
// The state's calculation or export has begun (check data shows the progress
// window too, while it clears).
bool acting = false;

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

int stopQuestions = 0;
std::string progressSaid;  // the state whose progress window was reported

// Handles input for up to five minutes or until Done is true; the test ends
// the child sooner when something goes wrong.
template <class F>
void HandleInputUntil(F Done) {
  QElapsedTimer clock;
  clock.start();
  while (!Done() && clock.elapsed() < 300000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs at the calculation's first handling of input in the states that ask
// "Stop?", so that the question comes before the budget runs out, however
// slowly the machine runs: the calculation waits, its input handled, until
// the progress window is reported; then "stop" clicks Stop, and "escape"
// waits until the close key and Escape from outside have each asked.
void HoldForTheQuestions(Tfrmwachten& Progress) {
  const std::string held = state;
  HandleInputUntil([&] { return progressSaid == held; });
  if (held == "stop") {
    Progress.btn_stop->click();
    return;
  }
  const int asked = stopQuestions;
  HandleInputUntil([&] { return stopQuestions >= asked + 2; });
}

// Starts the hold when the progress window shows for a calculation.
class HoldAtShow : public QObject {
 public:
  explicit HoldAtShow(Tfrmwachten& Progress) : QObject(&Progress), progress_(Progress) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::Show && acting && (state == "stop" || state == "escape") &&
        progressSaid != state)
      QTimer::singleShot(0, this, [this] { HoldForTheQuestions(progress_); });
    return QObject::eventFilter(Watched, E);
  }

 private:
  Tfrmwachten& progress_;
};

// Reports the progress window once per state and every message box once it
// has been up a moment; chooses the file of the save dialog.
void Watch(TProgram& P) {
  auto* timer = new QTimer(qApp);
  P.Progress().installEventFilter(new HoldAtShow(P.Progress()));
  QObject::connect(timer, &QTimer::timeout, [&P] {
    static QPointer<QMessageBox> boxSaid;
    static bool answerDue = false;
    static int boxUp = 0;
    static std::string answer;
    if (answerDue && !boxSaid) {
      answerDue = false;
      Say("answered " + state + " " + answer);
    }
    Tfrmwachten& progress = P.Progress();
    if (progress.isVisible() && acting && progressSaid != state) {
      progressSaid = state;
      Say("progress " + state + " " + Hex(&progress));
    }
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
    answerDue = true;
    answer = "none";
    QObject::connect(box, &QMessageBox::buttonClicked, [](QAbstractButton* pressed) {
      answer = pressed->text().remove(QLatin1Char('&')).toStdString();
    });
    if (box->text() == QLatin1String("Stop?")) ++stopQuestions;
    Say("box " + state + " " + Hex(box) + " " + (progress.isVisible() ? Hex(&progress) : "0") +
        " " + box->text().toLatin1().toStdString());
  });
  timer->start(20);
}

void SayAfter(TProgram& P, const std::string& Data) {
  TfrmQV& m = P.Main();
  Say("after " + state + " visible=" + std::to_string(m.isVisible()) +
      " enabled=" + std::to_string(m.pnlKnoppen->isEnabled() && !m.ActionRunning()) +
      " progress=" + std::to_string(P.Progress().isVisible()) +
      " entry=" + std::to_string(m.reditEnterData->Bytes() == Data) +
      " data=" + std::to_string(CountNodes(P.Results.DataList)) +
      " rows=" + std::to_string(m.sgKorvex->RowCount()));
}

// Check data shows the progress window while it clears and hides it again,
// as the end of a calculation hides it before an export shows it.
// A window mapped again before the window manager has let it go can stay
// unmapped under openbox on a busy machine (the toolkit does not wait for the
// manager's withdrawal), so the calculation starts, as after a user's click,
// once the manager no longer lists the window.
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

void CheckAndCalculate(TProgram& P, const std::string& Data) {
  TfrmQV& m = P.Main();
  m.reditEnterData->SetBytes(Data);
  m.Button1->click();
  WaitUntilUnmanaged(P.Progress());
  acting = true;
  m.btnCalculate->click();
  acting = false;
  SayAfter(P, Data);
}

void Run(TProgram& P, const std::vector<std::string>& States) {
  Tfrmmethode& method = P.Method();
  for (const std::string& s : States) {
    state = s;
    // The four lines have 2^30 model numbers for check data to count.
    method.cbcheckmodels->setChecked(s != "search");
    if (s == "search") {
      CheckAndCalculate(P, kFourLines);
    } else if (s == "error") {
      static QTemporaryDir folder;
      QFile(folder.filePath(QStringLiteral("qv-export_files"))).open(QIODevice::WriteOnly);
      exportFile = folder.filePath(QStringLiteral("qv-export.html"));
      WaitUntilUnmanaged(P.Progress());  // hidden as the calculation ended
      acting = true;
      P.Main().btnsave->click();
      acting = false;
      SayAfter(P, P.Main().reditEnterData->Bytes());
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
    Tfrmmethode& method = P.Method();
    method.cbsplit->setChecked(true);
    method.cbhide->setChecked(true);
    Watch(P);
    // The toolkit ends the program when its last window closes.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [] { Say("quitting"); });
    // Once the event loop runs.
    QTimer::singleShot(200, qApp, [&P, states] { Run(P, states); });
  });
}
