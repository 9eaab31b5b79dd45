// Running out of memory in each build's window and in qvcalc: a calculation
// made to fail at points all through it, the four lines of data that outgrow
// any real memory (their model search alone wants 20 GB) under a budget or on
// a machine that another program shrinks, the program as a user starts it
// under budgets from 64 MB to 1 GB (and at the smallest it names), and qvcalc
// under --memory-limit. After the stop the message has come once, the data
// and the entry box stay, what was calculated is shown, and the next check
// data and calculate run normally. A budget is reached: the resident memory
// comes to at least 80 % of it, and goes back near where it was afterwards.
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../calculation/test_machine.h"
#include "../calculation/under_sanitizer.h"

#include "builds.h"
#include "calculation_run.h"
#include "control_state.h"
#include "heap_budget.h"
#include "long_work.h"
#include "grid_text.h"
#include "main_window.h"
#include "method_dialog.h"
#include "memory_budget.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

// Every option but the model count of check data (which would walk the
// four lines' 2^30 model numbers); the calculate button calculates at once,
// and the main window hides meanwhile (which spares the tests its painting).
const std::string kSettings{1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};

// The data as typed in the entry box, one byte notation (0xC9 implication).
const std::string kSmallData = "(Pa\xC9Qa)\nPb\n(Qb\xC9~Ra)";
const std::string kFourLines =
    "((Uc&Pb)\xC9(Qd&Sa))\nSa\n((Ud\xC9Te)&(Ub\xC9Sa))\n(Pb\xC9~Rd)";

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;

// A budget for one test: the process's own budget, taken away at its end so
// that the next test runs without it.
class TestBudget {
 public:
  explicit TestBudget(std::uint64_t Bytes) : budget_(InstallMemoryBudget(Bytes)) {}
  ~TestBudget() {
    SetCountedHeapLimit(kNoHeapLimit);
    StopFollowingAvailableMemory();
  }
  bool Installed() const { return budget_.Refusal.empty(); }

 private:
  MemoryBudget budget_;
};

// The budget that the in-process tests share: room for the windows and the
// small calculations, far below what the four lines want.
std::uint64_t SharedBudget() { return ResidentBytes() + 768 * kMB; }

void AddBuilds() {
  QTest::addColumn<std::string>("build");
  for (const char* b : {"CIL", "HIL-", "HIL"}) QTest::newRow(b) << std::string(b);
}

std::int64_t MemoryMessages(const ScriptedDesktop& D) {
  return std::count(D.Messages.begin(), D.Messages.end(), std::string(kOutOfMemoryText));
}

// Whether a row below the header has anything in it.
bool GridShowsRecords(const TStringGrid& G) {
  const std::vector<std::string> rows = GridText(G);
  return std::any_of(rows.begin() + std::min<std::size_t>(1, rows.size()), rows.end(),
                     [](const std::string& Row) {
                       return Row.find_first_not_of('|') != std::string::npos;
                     });
}

// What a stopped calculation calculated is shown, or at least the records of
// where it stopped: a stop before the first level leaves the generalisations
// empty and says so on the Dab page.
bool ShowsWhatWasCalculated(const TfrmQV& M) {
  return GridShowsRecords(*M.sgKorvex) || GridShowsRecords(*M.sgMindabg);
}

bool GridHolds(const TStringGrid& G, const std::string& Text) {
  for (const std::string& row : GridText(G))
    if (row.find(Text) != std::string::npos) return true;
  return false;
}

// The window after a press of calculate: shown, enabled, idle, the progress
// window gone, the data and the entry box as typed.
void ExpectWindowBack(TProgram& P, const std::string& Entry, std::int64_t DataLines) {
  TfrmQV& m = P.Main();
  QVERIFY(OwnVisible(&m));
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QVERIFY(!OwnVisible(&P.Progress()));
  QCOMPARE(m.reditEnterData->Bytes(), Entry);
  QCOMPARE(CountNodes(P.Results.DataList), DataLines);
}

// Check data and calculate as the user's clicks run them: through the
// buttons' guarded connections.
void CheckAndCalculate(TfrmQV& m, const std::string& Data) {
  m.reditEnterData->SetBytes(Data);
  m.Button1->click();
  m.btnCalculate->click();
}

// The next check data and calculate on the small data: no message, and the
// grid as a fresh program shows it.
void ExpectNormalCalculation(ProgramFixture& F, const std::vector<std::string>& Normal) {
  TfrmQV& m = F.Program->Main();
  F.Desktop.Messages.clear();
  const int beeps = F.Desktop.Beeps;
  CheckAndCalculate(m, kSmallData);
  QCOMPARE(F.Desktop.Messages, std::vector<std::string>{});
  QCOMPARE(F.Desktop.Beeps, beeps + 1);
  QCOMPARE(GridText(*m.sgKorvex), Normal);
}

// A program run to its end: its exit status, its standard output and the
// most resident memory it had.
struct ChildRun {
  int Status = -1;
  std::string Out;
  std::uint64_t PeakResident = 0;
};

ChildRun RunChild(const std::vector<std::string>& Arguments,
                  const std::vector<std::string>& Environment) {
  ChildRun run;
  char outName[] = "/tmp/memory_stop_XXXXXX";
  const int out = mkstemp(outName);
  if (out < 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out, 1);
    for (const std::string& e : Environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : Arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.PeakResident = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  std::ifstream in(outName, std::ios::binary);
  run.Out.assign(std::istreambuf_iterator<char>(in), {});
  close(out);
  unlink(outName);
  return run;
}

// The child's "key value" lines, the values of each key in order.
std::map<std::string, std::vector<std::string>> Said(const std::string& Out) {
  std::map<std::string, std::vector<std::string>> said;
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);) {
    // Keys of two words.
    std::size_t cut = line.find(' ');
    for (const char* two :
         {"progress hidden", "entry kept", "data lines", "same results", "before five"})
      if (line.rfind(two, 0) == 0) cut = std::string(two).size();
    said[line.substr(0, cut)].push_back(cut < line.size() ? line.substr(cut + 1) : "");
  }
  return said;
}

std::string MB(std::uint64_t Bytes) { return std::to_string(Bytes >> 20) + " MB"; }

}  // namespace

class MemoryStopTest : public QObject {
  Q_OBJECT
 private slots:
  void windowWorksAfterAStopAnywhere_data() { AddBuilds(); }
  void windowWorksAfterAStopAnywhere();
  void windowShowsWhatWasCalculatedWhenTheMachineEmpties_data() { AddBuilds(); }
  void windowShowsWhatWasCalculatedWhenTheMachineEmpties();
  void fourLinesEndInTheMessage_data();
  void fourLinesEndInTheMessage();
  void checkDataCountsWithoutKeepingTheModels();
  void qvcalcEndsWithItsOwnStatus_data() { AddBuilds(); }
  void qvcalcEndsWithItsOwnStatus();
  void qvcalcComesCloseToTheBudget();
  void programUnderEachBudget_data();
  void programUnderEachBudget();
  void programNamesTheSmallestItAccepts();
};

void MemoryStopTest::fourLinesEndInTheMessage_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("machineBound");
  for (const char* b : {"CIL", "HIL-", "HIL"})
    for (const bool machineBound : {false, true})
      QTest::addRow("%s %s", b, machineBound ? "shrinking machine" : "budget")
          << std::string(b) << machineBound;
}

void MemoryStopTest::windowWorksAfterAStopAnywhere() {
  QFETCH(std::string, build);
  ProgramFixture f;
  TProgram& p = f.Start(kSettings, Build(build));
  TfrmQV& m = p.Main();
  m.reditEnterData->SetBytes(kSmallData);
  m.Button1Click();
  FaultInjection counting;
  m.CalculationFaults = &counting;
  m.btnCalculateClick();
  const std::vector<std::string> normal = GridText(*m.sgKorvex);
  QVERIFY(counting.Points > 20);

  // Spread over the calculation: abnormalities, candidates, model search and
  // records, levels and steps (every point is met headless elsewhere).
  const std::int64_t stride = std::max<std::int64_t>(1, counting.Points / 10);
  // The reserve is held while the calculation runs and given back before the
  // message is shown.
  int reserveWhileCalculating = 0, reserveAtMessage = 0;
  f.Desktop.OnProcessMessages = [&] { reserveWhileCalculating += m.ReserveHeld() ? 1 : 0; };
  f.Desktop.OnMessage = [&](const std::string&) { reserveAtMessage += m.ReserveHeld() ? 1 : 0; };
  for (std::int64_t at = 1; at <= counting.Points; at += stride) {
    f.Desktop.Messages.clear();
    FaultInjection faults{at};
    m.CalculationFaults = &faults;
    m.btnCalculate->click();
    m.CalculationFaults = nullptr;
    QVERIFY(faults.Injected);
    QCOMPARE(MemoryMessages(f.Desktop), 1);
    QCOMPARE(reserveAtMessage, 0);
    QVERIFY(!m.ReserveHeld());
    ExpectWindowBack(p, kSmallData, 3);
    // What was calculated is on the generalisation page, stop records and all.
    QCOMPARE(m.pcMain->currentIndex(), 3);
    QVERIFY(ShowsWhatWasCalculated(m));
    ExpectNormalCalculation(f, normal);
  }
  QVERIFY(reserveWhileCalculating > 0);
}

// Another program takes all the memory there is at a refresh anywhere in a
// calculation. The user browsed the Minimal Abnormality results of the last
// one and calculates now with Reliability alone, so the display of the new
// results checks the Reliability radio, whose handler runs inside the
// action's. The stop's room beyond what the calculation held stays the stop's
// until the action ends: the message comes once and the window shows what
// was calculated, not emptied grids.
void MemoryStopTest::windowShowsWhatWasCalculatedWhenTheMachineEmpties() {
  QFETCH(std::string, build);
  ProgramFixture f;
  TProgram& p = f.Start(kSettings, Build(build));
  TfrmQV& m = p.Main();
  Tfrmmethode& method = p.Method();
  m.reditEnterData->SetBytes(kSmallData);
  m.Button1->click();
  // The last calculation's Minimal Abnormality results on screen.
  const auto browseMinimalAbnormality = [&] {
    method.cbminimalabnormality->setChecked(true);
    m.btnCalculate->click();
    m.Minimal_abnormality->click();
    QVERIFY(m.Minimal_abnormality->isChecked());
    method.cbminimalabnormality->setChecked(false);
  };
  int refreshes = 0;
  int emptiedAt = 0;
  bool armed = false;
  f.Desktop.OnProcessMessages = [&] {
    ++refreshes;
    if (!armed || refreshes != emptiedAt) return;
    machine.EmptyFrom = machine.Samples + 1;
    SampleAvailableMemory();  // as the refresh of the calculation's clock does
  };
  browseMinimalAbnormality();
  refreshes = 0;
  m.btnCalculate->click();
  QVERIFY(m.Reliability->isChecked());
  const std::vector<std::string> normal = GridText(*m.sgKorvex);
  const int total = refreshes;
  QVERIFY(total > 10);

  int stops = 0;
  for (emptiedAt = 1; emptiedAt <= total; emptiedAt += std::max(1, total / 12)) {
    browseMinimalAbnormality();
    const std::vector<std::string> browsed = GridText(*m.sgKorvex);
    f.Desktop.Messages.clear();
    refreshes = 0;
    FollowTestMachine(1024 * kMB, 64 * kMB);
    armed = true;
    m.btnCalculate->click();
    armed = false;
    LeaveTestMachine();
    if (f.Desktop.Messages.empty()) continue;  // nothing of its own allocated after that
    const QByteArray at = "machine emptied at refresh " + QByteArray::number(emptiedAt);
    QVERIFY2(MemoryMessages(f.Desktop) == 1, at);
    QVERIFY2(!m.ReserveHeld(), at);
    ExpectWindowBack(p, kSmallData, 3);
    QVERIFY2(m.pcMain->currentIndex() == 3, at);
    if (m.Minimal_abnormality->isChecked()) {
      // Stopped before the old results were let go: the action is undone whole.
      QVERIFY2(GridText(*m.sgKorvex) == browsed, at);
    } else {
      ++stops;
      QVERIFY2(m.Reliability->isChecked(), at);
      QVERIFY2(ShowsWhatWasCalculated(m), at);
    }
    ExpectNormalCalculation(f, normal);
  }
  // Most stops come after the old results were let go.
  QVERIFY(stops > 5);
}

// The four lines end in the message under a budget of this process, and
// with no budget on a machine of the test's that another program shrinks
// while they calculate: the same stop either way, the window and the data
// kept, and the next calculation normal.
void MemoryStopTest::fourLinesEndInTheMessage() {
  QFETCH(std::string, build);
  QFETCH(bool, machineBound);
  ProgramFixture f;
  TProgram& p = f.Start(kSettings, Build(build));
  TfrmQV& m = p.Main();
  CheckAndCalculate(m, kSmallData);
  const std::vector<std::string> normal = GridText(*m.sgKorvex);

  m.reditEnterData->SetBytes(kFourLines);
  m.Button1->click();
  f.Desktop.Messages.clear();
  {
    std::optional<TestBudget> budget;
    if (machineBound) {
      FollowTestMachine(384 * kMB, 64 * kMB);
      machine.TakenPerSample = 4 * kMB;
    } else {
      budget.emplace(SharedBudget());
      QVERIFY(budget->Installed());
    }
    m.btnCalculate->click();
    LeaveTestMachine();
  }
  if (machineBound) QVERIFY(machine.Samples > 2);
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{kOutOfMemoryText});
  QCOMPARE(p.Results.ModelCount, -1);
  ExpectWindowBack(p, kFourLines, 4);
  QVERIFY(GridHolds(*m.sgKorvex, "STOPPED WHILE SEARCHING MODELS"));
  ExpectNormalCalculation(f, normal);
}

// Check data counts 2^26 models, whose nodes alone would take 2 GB: it
// lets each go as it counts.
void MemoryStopTest::checkDataCountsWithoutKeepingTheModels() {
  std::string data;
  for (const char* p : {"P", "Q", "R", "S", "T", "U", "P1", "Q1", "R1", "S1", "T1", "U1", "P2"})
    for (const char* c : {"a", "b"}) data += std::string("(") + p + c + "\xDA~" + p + c + ")\n";
  std::string settings = kSettings;
  settings[5] = 1;  // the model count of check data
  ProgramFixture f;
  TProgram& p = f.Start(settings);
  TestBudget budget(SharedBudget());
  QVERIFY(budget.Installed());
  p.Main().reditEnterData->SetBytes(data);
  p.Main().Button1->click();
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{});
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("67108864 models"));
}

void MemoryStopTest::qvcalcEndsWithItsOwnStatus() {
  QFETCH(std::string, build);
  QTemporaryDir folder;
  const std::string data = folder.path().toStdString() + "/four.txt";
  std::ofstream(data, std::ios::binary) << kFourLines << "\n";
  QProcess qvcalc;
  qvcalc.start(QStringLiteral(QVCALC),
               {"--build", QString::fromStdString(QvcalcBuild(build)), "--options",
                "0111111110111", "--memory-limit", "400", QString::fromStdString(data)});
  QVERIFY(qvcalc.waitForFinished(120000));
  QCOMPARE(qvcalc.exitStatus(), QProcess::NormalExit);
  QCOMPARE(qvcalc.exitCode(), 3);
  const QStringList lines = QString::fromLatin1(qvcalc.readAllStandardOutput()).split('\n');
  QVERIFY(lines.size() > 2);
  QCOMPARE(lines[0], QStringLiteral("message ") + QString::fromLatin1(kOutOfMemoryText));
  QCOMPARE(lines.filter(QStringLiteral("message ")).size(), 1);
  QCOMPARE(lines[1], QStringLiteral("models -1"));
  // The clause form and the abnormalities made before the search are there.
  QCOMPARE(lines.filter(QStringLiteral("simpledata ")).size(), 4);
  QVERIFY(!lines.filter(QStringLiteral("abnormality ")).isEmpty());
}

// qvcalc under a budget of 1 GB comes to at least 80 % of it in resident
// memory before it stops with the message.
void MemoryStopTest::qvcalcComesCloseToTheBudget() {
  if (kUnderSanitizer) QSKIP("the sanitizer's own memory is resident beside the budget");
  QTemporaryDir folder;
  const std::string data = folder.path().toStdString() + "/four.txt";
  std::ofstream(data, std::ios::binary) << kFourLines << "\n";
  const ChildRun run =
      RunChild({QVCALC, "--options", "0111111110111", "--memory-limit", "1024", data}, {});
  QCOMPARE(run.Status, 3);
  QVERIFY(run.Out.rfind(std::string("message ") + kOutOfMemoryText, 0) == 0);
  qInfo("qvcalc, budget 1024 MB: resident at most %s", MB(run.PeakResident).c_str());
  QVERIFY(run.PeakResident >= 1024 * kMB * 8 / 10);
}

void MemoryStopTest::programUnderEachBudget_data() {
  QTest::addColumn<int>("megabytes");
  for (const int mb : {64, 128, 256, 512, 1024}) QTest::newRow(MB(std::uint64_t(mb) << 20).c_str()) << mb;
}

// The program as a user starts it, its window up and painting, the toolkit's
// threads running: each budget either works (the four lines end in the
// message, once; the window is usable; the memory goes back) or is refused
// at start with the smallest budget that works named.
void MemoryStopTest::programUnderEachBudget() {
  QFETCH(int, megabytes);
  if (kUnderSanitizer && megabytes > 256) QSKIP("slow under the sanitizer; the small budgets run");
  const std::uint64_t budget = std::uint64_t(megabytes) << 20;
  const ChildRun run = RunChild(
      {MEMORY_STOP_CHILD, "CIL"},
      {"QV_MEMORY_LIMIT_MB=" + std::to_string(megabytes), "QT_QPA_PLATFORM=offscreen"});
  QCOMPARE(run.Status, 0);
  auto said = Said(run.Out);
  QCOMPARE(said["end"].size(), std::size_t{1});
  QCOMPARE(said["same results"], std::vector<std::string>{"1"});
  const std::vector<std::string>& messages = said["message"];
  const std::string refused = "A memory budget of " + MB(budget) + " is too small: ";
  if (!messages.empty() && messages[0].rfind(refused, 0) == 0) {
    // Refused: the smallest that works is named, and it is above the budget.
    const std::string rest = messages[0].substr(refused.size());
    const std::string named = "the smallest that works is ";
    QVERIFY(rest.rfind(named, 0) == 0);
    const std::uint64_t smallest = std::stoull(rest.substr(named.size())) << 20;
    QVERIFY(smallest > budget);
    QCOMPARE(std::stoull(said["budget"].at(0)), DefaultMemoryBudgetBytes());
    QCOMPARE(messages.size(), std::size_t{1});
    qInfo("budget %s refused, smallest %s", MB(budget).c_str(), MB(smallest).c_str());
    return;
  }
  QCOMPARE(std::stoull(said["budget"].at(0)), budget);
  QCOMPARE(messages, std::vector<std::string>{kOutOfMemoryText});
  for (const char* key : {"visible", "enabled", "progress hidden", "entry kept"})
    QCOMPARE(said[key], std::vector<std::string>{"1"});
  QCOMPARE(said["data lines"], std::vector<std::string>{"4"});
  const std::uint64_t peak = std::stoull(said["peak"].at(0));
  const std::uint64_t before = std::stoull(said["before"].at(0));
  const std::uint64_t after = std::stoull(said["after"].at(0));
  qInfo("budget %s: resident %s before, %s at most at the message (%s then), %s after",
        MB(budget).c_str(), MB(before).c_str(), MB(peak).c_str(),
        MB(std::stoull(said["resident"].at(0))).c_str(), MB(after).c_str());
  if (kUnderSanitizer) return;
  QVERIFY(peak <= budget + budget / 20);
  if (megabytes >= 1024) QVERIFY(peak >= budget * 8 / 10);
  // The memory of the stopped calculation went back to the system.
  QVERIFY(after <= before + std::max<std::uint64_t>(32 * kMB, budget / 10));
  if (megabytes < 512) return;
  // And so did that of results cleared.
  QCOMPARE(said["question"], std::vector<std::string>{"Clear data and calculations?"});
  const std::uint64_t five = std::stoull(said["five"].at(0));
  const std::uint64_t beforeFive = std::stoull(said["before five"].at(0));
  const std::uint64_t cleared = std::stoull(said["cleared"].at(0));
  qInfo("five predicates: resident %s before, %s calculated, %s cleared", MB(beforeFive).c_str(),
        MB(five).c_str(), MB(cleared).c_str());
  QVERIFY(five > beforeFive + 64 * kMB);
  QVERIFY(cleared <= beforeFive + 32 * kMB);
}

// The program as a user starts it names, for a budget too small, exactly
// the smallest it accepts: one megabyte less is refused naming the same, and
// that one works. Its resident memory at start differs a little from run to
// run; the rounding leaves room for that, and a round in which it crossed a
// step all the same is tried again.
void MemoryStopTest::programNamesTheSmallestItAccepts() {
  const std::string named = " is too small: the smallest that works is ";
  // The smallest named when the program starts under Megabytes (0: none),
  // and the budget it took.
  const auto start = [&](std::uint64_t Megabytes, std::uint64_t& Budget) -> std::uint64_t {
    const ChildRun run = RunChild(
        {MEMORY_STOP_CHILD, "CIL"},
        {"QV_MEMORY_LIMIT_MB=" + std::to_string(Megabytes), "QT_QPA_PLATFORM=offscreen"});
    auto said = Said(run.Out);
    Budget = said["budget"].empty() ? 0 : std::stoull(said["budget"].at(0));
    for (const std::string& m : said["message"])
      if (const std::size_t at = m.find(named); at != std::string::npos)
        return std::stoull(m.substr(at + named.size()));
    return 0;
  };
  bool agreed = false;
  for (int round = 0; round < 4 && !agreed; ++round) {
    std::uint64_t budgetBelow = 0, budgetAt = 0;
    const std::uint64_t smallest = start(1, budgetBelow);
    QVERIFY(smallest > 1);
    const std::uint64_t namedBelow = start(smallest - 1, budgetBelow);
    const std::uint64_t namedAt = start(smallest, budgetAt);
    qInfo("smallest named %s; at one less %s named, at it %s named, budget %s",
          MB(smallest << 20).c_str(), MB(namedBelow << 20).c_str(), MB(namedAt << 20).c_str(),
          MB(budgetAt).c_str());
    agreed = namedBelow == smallest && budgetBelow == DefaultMemoryBudgetBytes() &&
             namedAt == 0 && budgetAt == smallest << 20;
  }
  QVERIFY(agreed);
}

QTEST_MAIN(MemoryStopTest)
#include "memory_stop_test.moc"
