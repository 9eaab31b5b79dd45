// Running out of memory in each build's window and in qvcalc: a calculation
// made to fail at points all through it, the four lines of data that outgrow
// any real memory (their model search alone wants 20 GB), and qvcalc under
// --memory-limit. After the stop the message has come once, the data and the
// entry box stay, what was calculated is shown, and the next check data and
// calculate run normally.
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "builds.h"
#include "calculation_run.h"
#include "control_state.h"
#include "long_work.h"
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

// The limit that the tests with real memory share: room for the windows and
// the small calculations, far below what their data want. It stays with this
// process (and the qvcalc it starts), and is never raised.
bool LimitThisProcess() {
  return LimitAddressSpace(AddressSpaceInUseBytes() + (768u << 20)).Installed;
}

void AddBuilds() {
  QTest::addColumn<std::string>("build");
  for (const char* b : {"CIL", "HIL-", "HIL"}) QTest::newRow(b) << std::string(b);
}

std::int64_t MemoryMessages(const ScriptedDesktop& D) {
  return std::count(D.Messages.begin(), D.Messages.end(), std::string(kOutOfMemoryText));
}

// The generalisation grid as it reads.
std::vector<std::string> GridText(const TStringGrid& G) {
  std::vector<std::string> rows;
  for (int r = 0; r < G.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < G.ColCount(); ++c) row += G.Cell(c, r) + "|";
    rows.push_back(row);
  }
  return rows;
}

bool GridHolds(const TStringGrid& G, const std::string& Text) {
  for (const std::string& row : GridText(G))
    if (row.find(Text) != std::string::npos) return true;
  return false;
}

// The window after a press of calculate: shown, enabled, idle, the reserve
// given back, the progress window gone, the data and the entry box as typed.
void ExpectWindowBack(TProgram& P, const std::string& Entry, std::int64_t DataLines) {
  TfrmQV& m = P.Main();
  QVERIFY(OwnVisible(&m));
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QVERIFY(!m.ReserveHeld);
  QVERIFY(!OwnVisible(&P.Progress()));
  QCOMPARE(m.reditEnterData->Bytes(), Entry);
  QCOMPARE(CountNodes(P.Results.DataList), DataLines);
}

// The next check data and calculate on the small data: no message, and the
// grid as a fresh program shows it.
void ExpectNormalCalculation(ProgramFixture& F, const std::vector<std::string>& Normal) {
  TfrmQV& m = F.Program->Main();
  F.Desktop.Messages.clear();
  m.reditEnterData->SetBytes(kSmallData);
  m.Button1Click();
  const int beeps = F.Desktop.Beeps;
  m.btnCalculateClick();
  QCOMPARE(F.Desktop.Messages, std::vector<std::string>{});
  QCOMPARE(F.Desktop.Beeps, beeps + 1);
  QCOMPARE(GridText(*m.sgKorvex), Normal);
}

}  // namespace

class MemoryStopTest : public QObject {
  Q_OBJECT
 private slots:
  void windowWorksAfterAStopAnywhere_data() { AddBuilds(); }
  void windowWorksAfterAStopAnywhere();
  void fourLinesEndInTheMessage_data() { AddBuilds(); }
  void fourLinesEndInTheMessage();
  void checkDataCountsWithoutKeepingTheModels();
  void qvcalcEndsWithItsOwnStatus_data() { AddBuilds(); }
  void qvcalcEndsWithItsOwnStatus();
};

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
  for (std::int64_t at = 1; at <= counting.Points; at += stride) {
    f.Desktop.Messages.clear();
    FaultInjection faults{at};
    m.CalculationFaults = &faults;
    m.btnCalculateClick();
    m.CalculationFaults = nullptr;
    QVERIFY(faults.Injected);
    QCOMPARE(MemoryMessages(f.Desktop), 1);
    ExpectWindowBack(p, kSmallData, 3);
    // What was calculated is on the generalisation page, stop records and all.
    QCOMPARE(m.pcMain->currentIndex(), 3);
    QVERIFY(m.sgKorvex->RowCount() > 1);
    ExpectNormalCalculation(f, normal);
  }
}

void MemoryStopTest::fourLinesEndInTheMessage() {
  QFETCH(std::string, build);
  if (!AddressSpaceLimitSupported()) QSKIP("no address-space limit under this sanitizer");
  QVERIFY(LimitThisProcess());
  ProgramFixture f;
  TProgram& p = f.Start(kSettings, Build(build));
  TfrmQV& m = p.Main();
  m.reditEnterData->SetBytes(kSmallData);
  m.Button1Click();
  m.btnCalculateClick();
  const std::vector<std::string> normal = GridText(*m.sgKorvex);

  m.reditEnterData->SetBytes(kFourLines);
  m.Button1Click();
  f.Desktop.Messages.clear();
  m.btnCalculateClick();
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{kOutOfMemoryText});
  QCOMPARE(p.Results.ModelCount, -1);
  ExpectWindowBack(p, kFourLines, 4);
  QVERIFY(GridHolds(*m.sgKorvex, "STOPPED WHILE SEARCHING MODELS"));
  ExpectNormalCalculation(f, normal);
}

// Check data counts 2^26 models, whose nodes alone would take 2 GB: it
// lets each go as it counts.
void MemoryStopTest::checkDataCountsWithoutKeepingTheModels() {
  if (!AddressSpaceLimitSupported()) QSKIP("no address-space limit under this sanitizer");
  QVERIFY(LimitThisProcess());
  std::string data;
  for (const char* p : {"P", "Q", "R", "S", "T", "U", "P1", "Q1", "R1", "S1", "T1", "U1", "P2"})
    for (const char* c : {"a", "b"}) data += std::string("(") + p + c + "\xDA~" + p + c + ")\n";
  std::string settings = kSettings;
  settings[5] = 1;  // the model count of check data
  ProgramFixture f;
  TProgram& p = f.Start(settings);
  p.Main().reditEnterData->SetBytes(data);
  p.Main().Button1Click();
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{});
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("67108864 models"));
}

void MemoryStopTest::qvcalcEndsWithItsOwnStatus() {
  QFETCH(std::string, build);
  // Without a limit qvcalc would follow the four lines to the end of memory.
  if (!AddressSpaceLimitSupported()) QSKIP("no address-space limit under this sanitizer");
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

QTEST_MAIN(MemoryStopTest)
#include "memory_stop_test.moc"
