// The program of a build as a user starts it (its application object, the
// desktop's real message boxes, its window shown and painted, the toolkit's
// threads), driven by a script from inside: the budget comes from
// QV_MEMORY_LIMIT_MB as in the program. The script checks the small data,
// calculates, then the four lines that outgrow any budget, then the small data
// again, a calculation with large results and Clear, pressing the buttons as
// a user does (through their guarded
// connections). Each message box is answered as soon as it shows; what it
// said and the resident memory then are printed, one "key value" line each,
// for memory_stop_test to judge.
#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builds.h"
#include "heap_budget.h"
#include "grid_text.h"
#include "main_window.h"
#include "memory_budget.h"
#include "method_dialog.h"
#include "program.h"
#include "program_main.h"
#include "progress_window.h"
#include "result_lists.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

const std::string kSmallData = "(Pa\xC9Qa)\nPb\n(Qb\xC9~Ra)";
const std::string kFivePredicates = "Pa\n~Qb\nRb\nSc\nTa";
const std::string kFourLines =
    "((Uc&Pb)\xC9(Qd&Sa))\nSa\n((Ud\xC9Te)&(Ub\xC9Sa))\n(Pb\xC9~Rd)";

void Say(const std::string& Key, const std::string& Value) {
  std::printf("%s %s\n", Key.c_str(), Value.c_str());
  std::fflush(stdout);
}

std::string Number(std::uint64_t N) { return std::to_string(N); }

// Presses OK on every message box as soon as it is up, after noting it; a
// question (OK and Cancel) is answered OK as well.
void AnswerMessages() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    const bool question = box->button(QMessageBox::Cancel) != nullptr;
    Say(question ? "question" : "message", box->text().toLatin1().toStdString());
    Say("resident", Number(ResidentBytes()));
    Say("peak", Number(PeakResidentBytes()));
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
      ok->click();
    else
      box->done(QMessageBox::Ok);
  });
  timer->start(20);
}

// Types Data, checks it and calculates, as the user's clicks do.
void CheckAndCalculate(TProgram& P, const std::string& Data) {
  TfrmQV& m = P.Main();
  m.reditEnterData->SetBytes(Data);
  m.Button1->click();
  m.btnCalculate->click();
}

void Script(TProgram& P) {
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(50, qApp, [&P] { Script(P); });
    return;
  }
  TfrmQV& m = P.Main();
  Say("budget", Number(InstalledMemoryBudget()));
  CheckAndCalculate(P, kSmallData);
  const std::vector<std::string> normal = GridText(*m.sgKorvex);
  Say("small", Number(normal.size()));
  // The four lines only under the budget asked for: under the default (a
  // refused budget) they would take three quarters of the machine.
  const char* asked = std::getenv(kMemoryLimitVariable);
  const auto askedBytes = MegabytesAsBytes(asked ? asked : "");
  if (askedBytes && *askedBytes == InstalledMemoryBudget()) {
    ReturnFreedMemory();
    Say("before", Number(ResidentBytes()));
    Say("calculate", "four lines");
    CheckAndCalculate(P, kFourLines);
    Say("after", Number(ResidentBytes()));
    Say("visible", Number(m.isVisible()));
    Say("enabled", Number(m.pnlKnoppen->isEnabled() && !m.ActionRunning()));
    Say("progress hidden", Number(!P.Progress().isVisible()));
    Say("entry kept", Number(m.reditEnterData->Bytes() == kFourLines));
    Say("data lines", Number(static_cast<std::uint64_t>(CountNodes(P.Results.DataList))));
    Say("models", std::to_string(P.Results.ModelCount));
  }
  Say("calculate", "small again");
  CheckAndCalculate(P, kSmallData);
  Say("same results", Number(GridText(*m.sgKorvex) == normal));
  if (askedBytes && *askedBytes == InstalledMemoryBudget() && *askedBytes >= (512u << 20)) {
    // Results of some hundred megabytes, then Clear: their memory goes back.
    ReturnFreedMemory();
    Say("before five", Number(ResidentBytes()));
    CheckAndCalculate(P, kFivePredicates);
    Say("five", Number(ResidentBytes()));
    m.btnclear->click();
    Say("cleared", Number(ResidentBytes()));
  }
  Say("end", "");
  // Until the program's own event loop has taken it: the script may have run
  // inside a message box's loop shown before that one started.
  auto* quit = new QTimer(qApp);
  QObject::connect(quit, &QTimer::timeout, qApp, &QCoreApplication::quit);
  quit->start(100);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string build = argc > 1 ? argv[1] : "CIL";
  return RunProgram(argc, argv, Build(build), [](TProgram& P) {
    // The calculate button calculates at once, the window stays up while it
    // does and check data counts no models (the four lines have 2^30).
    Tfrmmethode& method = P.Method();
    method.cbsplit->setChecked(true);
    method.cbhide->setChecked(false);
    method.cbcheckmodels->setChecked(false);
    AnswerMessages();
    // Once the start-up (and a refused budget's message) is over.
    QTimer::singleShot(100, qApp, [&P] { Script(P); });
  });
}
