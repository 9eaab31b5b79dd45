// The exported pages of a real calculation of each build, written by qvcalc
// --html: every link and frame source names a written file with "/" only, no
// page holds a byte of 0x80 or above, the logic signs stand as numeric
// references, and the set is byte for byte the one the Save button writes
// for the same calculation. The controls qvcalc assumes are those a started
// program records, and the condition column of the pages reads as the grid's.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "builds.h"
#include "cell_painter.h"
#include "display_program.h"
#include "generalization_rows.h"
#include "html_export_pages.h"
#include "html_export_support.h"
#include "html_export_text.h"
#include "string_grid.h"

namespace fs = std::filesystem;

char* toString(const ExportControls& c) {
  return QTest::toString(QStringLiteral("strategy %1 rel %2 ma %3 IL enabled %4 IL %5 levels %6 own %7")
                             .arg(c.StrategyEnabled).arg(c.ReliabilityChecked)
                             .arg(c.MinimalAbnormalityChecked).arg(c.ILEnabled).arg(c.ILChecked)
                             .arg(c.LevelBarEnabled).arg(c.OwnConditionsHidden));
}

namespace {

// Data whose pages hold every sign of the notation that data can carry.
const std::vector<std::string> kSignData{"(Pa\xC9Qa)", "~Pb", "(Qb\xDARa)", "(Rb\xBAQa)"};

// The method options as qvcalc's --options digits and as settings-file bytes.
std::string SettingsBytes(const std::string& Digits) {
  std::string bytes;
  for (char d : Digits) bytes += static_cast<char>(d == '1');
  return bytes;
}

// qvcalc --html on the data; its exit status.
int RunQvcalc(const std::string& Build, const std::string& Digits, const fs::path& DataFile,
              const fs::path& Page) {
  QProcess qvcalc;
  qvcalc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  qvcalc.start(QStringLiteral(QVCALC),
               {"--build", QString::fromStdString(QvcalcBuild(Build)), "--options",
                QString::fromStdString(Digits), "--html", QString::fromStdString(Page.string()),
                QString::fromStdString(DataFile.string())});
  if (!qvcalc.waitForFinished(60000)) return -1;
  return qvcalc.exitStatus() == QProcess::NormalExit ? qvcalc.exitCode() : -1;
}

void WriteData(const fs::path& File, const std::vector<std::string>& Lines) {
  std::ofstream out(File, std::ios::binary);
  for (const std::string& line : Lines) out << line << "\n";
}

// The condition cells of a generalisation page by row number, as written.
std::map<std::string, std::string> PageConditions(const std::string& Page) {
  static const std::string kRowStart = "<tr><td width=\"30\" align=\"center\" bgcolor=\"#C0C0C0\">";
  std::map<std::string, std::string> cells;
  const std::vector<std::string> lines = Lines(Page);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(kRowStart, 0) != 0) continue;
    const std::string nr = lines[i].substr(kRowStart.size(), lines[i].find('<', kRowStart.size()) -
                                                                 kRowStart.size());
    cells[nr] = lines[i + 1].substr(0, lines[i + 1].find("</td><td align=\"center\""));
  }
  return cells;
}

// The condition cells of the generalisation grid by Nr, without the colour marker.
std::map<std::string, std::string> GridConditions(const TStringGrid& Grid) {
  std::map<std::string, std::string> cells;
  for (int r = 1; r < Grid.RowCount() - 1; ++r) {
    std::string c = Grid.Cell(2, r);
    const std::string& gen = Grid.Cell(1, r);
    if (!gen.empty() && CellMarker(static_cast<unsigned char>(gen.front())).present) c.erase(0, 1);
    cells[Grid.Cell(0, r)] = c;
  }
  return cells;
}

void AddBuilds() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<std::string>("options");
  // All levels and IL, both strategies; with full Dabs and Dabs in the
  // Minimal Abnormality method; the first level and IL with only used Dabs.
  for (const std::string build : {"CIL", "HIL-", "HIL"}) {
    QTest::newRow((build + " defaults").c_str()) << build << std::string("1111111110010");
    QTest::newRow((build + " full Dabs").c_str()) << build << std::string("1111111111110");
    QTest::newRow((build + " first level, used only").c_str())
        << build << std::string("1011111110011");
  }
  // Neither the first level nor IL, no strategy: read as the method dialog
  // reads them (the first level, Minimal Abnormality), by qvcalc and by the
  // program alike, so every page linked is written.
  QTest::newRow("CIL no level, no strategy") << std::string("CIL") << std::string("0000011110010");
}

}  // namespace

class HtmlPagesCheckTest : public QObject {
  Q_OBJECT
 private slots:
  void qvcalcPagesAreWellFormed_data() { AddBuilds(); }
  void qvcalcPagesAreWellFormed();
  void controlsOfAStartedProgram_data();
  void controlsOfAStartedProgram();
  void pageConditionsReadAsTheGrid_data();
  void pageConditionsReadAsTheGrid();
};

void HtmlPagesCheckTest::qvcalcPagesAreWellFormed() {
  QFETCH(std::string, build);
  QFETCH(std::string, options);
  QTemporaryDir dir;
  const fs::path base(dir.path().toStdString());
  WriteData(base / "data.txt", kSignData);
  fs::create_directory(base / "q");
  QCOMPARE(RunQvcalc(build, options, base / "data.txt", base / "q" / "run.html"), 0);

  const fs::path folder = base / "q" / "run_files";
  QVERIFY(fs::exists(folder / "logo.gif"));
  QCOMPARE(PageSetFaults(base / "q" / "run.html", folder), std::vector<std::string>{});
  // The signs stand as references: each of them somewhere in the set.
  std::string all;
  for (const std::string& name : FileNames(folder))
    if (name.ends_with(".html")) all += ReadFile(folder / name);
  for (const char* sign : {"&#8704;", "&#8707;", "&#8764;", "&#8744;", "&#8835;", "&#8801;"})
    QVERIFY2(all.find(std::string("<font face=\"Symbol\">") + sign) != std::string::npos, sign);

  // The Save button of a program of the build, started with the same
  // options and shown the same calculation, writes the same pages.
  ProgramFixture f;
  TProgram& p = f.Start(SettingsBytes(options), Build(build));
  auto calc = CalculatedAndShown(f, kSignData);
  fs::create_directory(base / "w");
  f.Desktop.SaveFileNames = {(base / "w" / "run.html").string()};
  p.Main().btnsaveClick();
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(ReadFile(base / "w" / "run.html"), ReadFile(base / "q" / "run.html"));
  std::set<std::string> pages = FileNames(folder);
  pages.erase("logo.gif");  // none beside the test program
  QCOMPARE(FileNames(base / "w" / "run_files"), pages);
  for (const std::string& name : pages)
    QVERIFY2(ReadFile(base / "w" / "run_files" / name) == ReadFile(folder / name), name.c_str());
}

void HtmlPagesCheckTest::controlsOfAStartedProgram_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<int>("choice");  // levels, between, IL, Rel, M.A. as bits 0 to 4
  for (const std::string build : {"CIL", "HIL"})
    for (int choice = 0; choice < 32; ++choice)
      QTest::newRow((build + " " + std::to_string(choice)).c_str()) << build << choice;
}

// What qvcalc assumes for the export is what a started program's controls
// record after the calculation.
void HtmlPagesCheckTest::controlsOfAStartedProgram() {
  QFETCH(std::string, build);
  QFETCH(int, choice);
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kXil1, choice & 1}, {kAllexil, choice & 2}, {kIL, choice & 4},
                                  {kRel, choice & 8}, {kMA, choice & 16}}),
                        Build(build));
  auto calc = CalculatedAndShown(f, kSignData);
  QCOMPARE(p.Main().RecordedControls(), ControlsAfterCalculation(p.Method().Options()));
}

void HtmlPagesCheckTest::pageConditionsReadAsTheGrid_data() {
  QTest::addColumn<std::string>("build");
  for (const std::string build : {"CIL", "HIL-", "HIL"}) QTest::newRow(build.c_str()) << build;
}

// Every condition cell of the generalisation pages is the grid's cell of
// the same generalisation, escaped.
void HtmlPagesCheckTest::pageConditionsReadAsTheGrid() {
  QFETCH(std::string, build);
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kFullDab, true}}), Build(build));
  TfrmQV& m = p.Main();
  auto calc = CalculatedAndShown(f, {"(Pa\xDAQb)", "~Rc", "(Pb\xC9Rb)", "Qa"});
  const fs::path out = fs::path(f.FolderPath()) / "out";
  fs::create_directory(out);
  f.Desktop.SaveFileNames = {(out / "run.html").string()};
  m.btnsaveClick();
  QVERIFY(f.Desktop.Messages.empty());
  m.cbimp->setChecked(false);  // one row per generalisation
  int compared = 0;
  bool open = false;
  for (bool reliability : {true, false})
    for (int level = 1; level <= p.State.LevelCount; ++level) {
      Browse(m, reliability, false, level, 1);
      m.FillKorvexGrid();
      const std::map<std::string, std::string> grid = GridConditions(*m.sgKorvex);
      const std::string page =
          ReadFile(out / "run_files" / ((reliability ? "rg" : "mag") + std::to_string(level) + ".html"));
      const std::map<std::string, std::string> cells = PageConditions(page);
      QCOMPARE(cells.size(), grid.size());
      for (const auto& [nr, condition] : grid) {
        QVERIFY2(cells.at(nr) == FormulaToHtml(condition), (nr + ": " + condition).c_str());
        open = open || (condition.rfind("($x)", 0) == 0 &&
                        condition.find("\xDA($x)") != std::string::npos);
        ++compared;
      }
    }
  QVERIFY(compared > 0);
  QVERIFY(open);  // an open disjunction with every part existential
}

QTEST_MAIN(HtmlPagesCheckTest)
#include "html_pages_check_test.moc"
