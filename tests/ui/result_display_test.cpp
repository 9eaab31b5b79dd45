// The result display on the main window after a real calculation: the level
// and step controls that the calculation leaves, both grids for a level and
// step of both strategies, the 1000-Dab rule with "Show All" and "Show 1",
// and "CANCEL" while the Dab grid fills.
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "control_state.h"
#include "dab_number_dialog.h"
#include "display_program.h"
#include "generalization_rows.h"
#include "result_grids.h"

namespace {

// The filled rows of a grid.
int KorvexRowCount(const TStringGrid& G) { return G.RowCount() - 2; }

// Every cell of the rows between the header row and the empty last row.
std::vector<std::vector<std::string>> ListedRows(const TStringGrid& G) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 1; r < G.RowCount() - 1; ++r) {
    rows.emplace_back();
    for (int c = 0; c < G.ColCount(); ++c) rows.back().push_back(G.Cell(c, r));
  }
  return rows;
}

// Four properties of three objects: the last level's one step holds 4540
// Dabs, far more than the grid lists at once, and some of them are wider
// than the window.
const std::vector<std::string> kFourPredicates{"Pa", "~Qb", "Rb", "Sc", "(Pa\xC9Qa)",
                                               "(Pb\xC9Qb)", "(Pc\xC9Qc)"};

// Paints the grid as the user sees it, row by row down to Row, then lets the
// column changes that painting asked for run.
void PaintDownTo(TStringGrid& Grid, int Row) {
  Grid.scrollTo(Grid.model()->index(Row, 1));
  Grid.viewport()->grab();
  QCoreApplication::processEvents();
}

// The row whose text in column Col is longest.
int LongestRow(const TStringGrid& Grid, int Col) {
  int longest = 1;
  for (int row = 1; row < Grid.RowCount(); ++row)
    if (Grid.Cell(Col, row).size() > Grid.Cell(Col, longest).size()) longest = row;
  return longest;
}

// Empty when the columns fit the grid beside its scroll bar, "Short" and
// "Level" in sight; else how far they reach.
QString ColumnsOverflow(const TStringGrid& Grid) {
  int total = 0;
  for (int col = 0; col < Grid.ColCount(); ++col) total += Grid.ColWidth(col);
  if (total <= Grid.viewport()->width() && Grid.horizontalScrollBar()->maximum() == 0) return {};
  return QString("columns %1 wide in %2").arg(total).arg(Grid.viewport()->width());
}

}  // namespace

class ResultDisplayTest : public QObject {
  Q_OBJECT
 private slots:
  void calculationLeavesTheILLevelShown();
  void gridsForALevelAndStep_data();
  void gridsForALevelAndStep();
  void generalizationGridFollowsTheFilters();
  void generalizationGridHoldsTheListedRows();
  void generalizationCountStaysWithinItsTotal();
  void clearShowsHowFarItHasCome();
  void calculationLetsGoOfTheRowsShown();
  void firstLevelOnlyCalculation();
  void ilOnlyCalculation();
  void minimalAbnormalityAlone();
  void moreThan1000Dabs();
  void cancelWhileTheGridFills_data();
  void cancelWhileTheGridFills();
  void levelScrollBarsFitTheLevelCount();
  void stoppedFillEndsAtOnce_data();
  void stoppedFillEndsAtOnce();
  void fillShowsTheFirstRows();
  void columnsFitBesideTheScrollBar();
  void dabColumnsFollowTheRowsShown();
  void generalizationColumnsFollowTheRowsShown();
};

void ResultDisplayTest::calculationLeavesTheILLevelShown() {
  // A whole calculation through the windows, on data of two levels.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  CheckedData(p, {"Pa", "~Pb", "(Qa\xDAQb)"});
  RunCalculation(f);
  // The IL box starts checked: the level bar goes to the last level, whose one
  // step is shown.
  QCOMPARE(m.sb_niveau->maximum(), 2);
  QCOMPARE(m.sb_niveau->value(), 2);
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 1);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 2 / 2"));
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 1 / 1"));
  QVERIFY(OwnEnabled(m.cbIL) && OwnEnabled(m.Strategy) && OwnEnabled(m.sb_niveau));
  QVERIFY(m.Reliability->isChecked());
  const auto rows = GridRows(*m.sgMindabg);
  QCOMPARE(rows.size(), std::size_t(6));
  QCOMPARE(rows, ExpectedDabRows(StepOf(p.Results.RelDabLists, 2, 1)));
  QCOMPARE(m.sgMindabg->Cell(1, 0), std::string("Minimal disjunction of abnormalities"));
  QCOMPARE(m.sgKorvex->Cell(3, 0), std::string("Dab"));
  QVERIFY(m.sgKorvex->RowCount() > 2);
  QCOMPARE(m.lblmodels->text(), QStringLiteral("Rel. models: 1 / 3"));
  QCOMPARE(m.btcancel->text(), QStringLiteral("Show 1"));
  QVERIFY(!OwnVisible(m.btcancel) && !OwnVisible(m.pbcheck) && !OwnVisible(m.lblcheck));
  QVERIFY(!p.State.StopFlag);
}

void ResultDisplayTest::gridsForALevelAndStep_data() {
  QTest::addColumn<bool>("fullDabs");
  QTest::addColumn<bool>("reliability");
  QTest::addColumn<bool>("abn");
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("step");
  for (bool full : {false, true}) {
    const char* f = full ? "full Dabs" : "Dabs";
    QTest::addRow("%s, Reliability 1.2", f) << full << true << false << 1 << 2;
    QTest::addRow("%s, Reliability 2.2", f) << full << true << false << 2 << 2;
    QTest::addRow("%s, M.A. Dabs 1.3", f) << full << false << true << 1 << 3;
    QTest::addRow("%s, M.A. sets 1.2", f) << full << false << false << 1 << 2;
  }
}

void ResultDisplayTest::gridsForALevelAndStep() {
  QFETCH(bool, fullDabs);
  QFETCH(bool, reliability);
  QFETCH(bool, abn);
  QFETCH(int, level);
  QFETCH(int, step);
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kFullDab, fullDabs}}));
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  Browse(m, reliability, false, level, step, abn);
  m.FillMinDabGrid();
  m.FillKorvexGrid();
  const ResultLists& r = p.Results;
  if (reliability || abn) {
    const TListNode& holder = StepOf(reliability ? r.RelDabLists : r.MADabLists, level, step);
    QCOMPARE(GridRows(*m.sgMindabg), ExpectedDabRows(holder));
    QCOMPARE(m.sgMindabg->Cell(3, 0), std::string("Level"));
  } else {
    const TListNode& holder = StepOf(r.MASetLists, level, step);
    std::vector<DabRow> sets;
    for (TNode* n : holder.Items) {
      std::string text;
      JoinReferenceTexts(As<TChoiceSet>(n)->Members, text);
      sets.push_back({std::to_string(sets.size() + 1), ExpandAbnormalities(text),
                      FormatFormula(14, text), ""});
    }
    QCOMPARE(GridRows(*m.sgMindabg), sets);
    QCOMPARE(m.sgMindabg->Cell(1, 0), std::string("Minimal set of abnormalities"));
    QCOMPARE(m.sgMindabg->Cell(3, 0), std::string());
  }
  // With every filter box checked every generalisation of the level is
  // listed, numbered by its position, with an implication row after those
  // that have an implication form (and an equivalence row with a partner).
  const TNodeList& gens =
      As<TListNode>(LevelElement(reliability ? r.RelGeneralizationLists : r.MAGeneralizationLists,
                                 level))->Items;
  int expected = 0;
  for (TNode* n : gens) {
    const auto* g = As<TGeneralization>(n);
    expected += 1 + (g->Impl ? 1 : 0) + (g->Impl && g->Partner ? 1 : 0);
  }
  QCOMPARE(KorvexRowCount(*m.sgKorvex), expected);
  QCOMPARE(m.sgKorvex->Cell(0, 1), std::string("1"));
  QCOMPARE(m.sgKorvex->Cell(3, 0), std::string(reliability ? "Dab" : "Set"));
  QCOMPARE(m.lblmodels->text(),
           QString::fromLatin1(std::string(reliability ? "Rel. models: " : "M.A. models: ") +
                               std::to_string(As<TNumberNode>(LevelElement(
                                   reliability ? r.RelModelCounts : r.MAModelCounts, level))->Value) +
                               " / 6"));
}

void ResultDisplayTest::generalizationGridFollowsTheFilters() {
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  Browse(m, true, false, 1, 1);
  for (QCheckBox* box : {m.cbafleidbaar, m.cbimp}) {
    const QSignalBlocker block(box);
    box->setChecked(false);
  }
  m.FillKorvexGrid();
  // Only the generalisations that are not derivable, numbered by their place
  // in the level's list, red or magenta.
  const TNodeList& gens = As<TListNode>(p.Results.RelGeneralizationLists.First())->Items;
  std::vector<std::string> numbers, shown;
  int i = 0;
  for (TNode* n : gens) {
    ++i;
    if (!As<TGeneralization>(n)->Derivable) numbers.push_back(std::to_string(i));
  }
  for (int row = 1; row < m.sgKorvex->RowCount() - 1; ++row) {
    shown.push_back(m.sgKorvex->Cell(0, row));
    const char marker = m.sgKorvex->Cell(1, row)[0];
    QVERIFY(marker == '*' || marker == '\xC3');
  }
  QCOMPARE(shown, numbers);
  QVERIFY(numbers.size() > 10 && numbers.size() < std::size_t(i));
}

void ResultDisplayTest::generalizationGridHoldsTheListedRows() {
  // The grid makes its rows when they are painted; every cell must be the
  // one that adding the listed rows one by one writes, for each strategy,
  // level and state of the five filter boxes.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  QCheckBox* const boxes[] = {m.cbafleidbaar, m.cbnietafleidbaar, m.cbgeel, m.cbimp, m.cbdiv};
  int compared = 0;
  for (const bool reliability : {true, false})
    for (int level = 1; level <= p.State.LevelCount; ++level)
      for (int unchecked = 0; unchecked < 32; ++unchecked) {
        // At least one of the two derivability boxes stays checked.
        if ((unchecked & 3) == 3) continue;
        Browse(m, reliability, false, level, 1);
        for (int b = 0; b < 5; ++b) {
          const QSignalBlocker block(boxes[b]);
          boxes[b]->setChecked(!(unchecked & (1 << b)));
        }
        m.FillKorvexGrid();
        TStringGrid listed(QStringLiteral("sgKorvex"), 7, 2, 1, 1, nullptr);
        TCalculationState state;
        ManualClock clock;
        const TKorvexView view{reliability,       level,
                               !(unchecked & 1),  !(unchecked & 2),
                               !(unchecked & 4),  !(unchecked & 8),
                               !(unchecked & 16), false};
        TKorvexWork work{state, clock,
                         [&](const TKorvexRow& R) {
                           VoegToeInGrid(listed, R.Nr, R.Gen, R.Condition, R.DabOrSet,
                                         R.NotDerivable, R.FromPart, R.Step, R.Depth, R.Level);
                         },
                         [] {}, [](bool) {}};
        ListKorvexRows(p.Results, view, work);
        QCOMPARE(ListedRows(*m.sgKorvex), ListedRows(listed));
        compared += m.sgKorvex->RowCount() - 2;
      }
  QVERIFY(compared > 1000);
}

void ResultDisplayTest::generalizationCountStaysWithinItsTotal() {
  // Every generalisation is a refresh: the check label reads each count
  // against the level's number of generalisations, shown or not.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  TickingClock clock;
  m.DisplayClock = &clock;
  std::vector<std::string> labels;
  f.Desktop.OnProcessMessages = [&] { labels.push_back(m.lblcheck->text().toStdString()); };
  for (const bool implications : {true, false}) {
    labels.clear();
    Browse(m, false, false, 2, 1);
    const QSignalBlocker block(m.cbimp);
    m.cbimp->setChecked(implications);
    m.FillKorvexGrid();
    const auto level = CountNodes(As<TListNode>(LevelElement(p.Results.MAGeneralizationLists, 2))->Items);
    QCOMPARE(labels.size(), std::size_t(level));
    for (std::size_t i = 0; i < labels.size(); ++i)
      QCOMPARE(labels[i], std::to_string(i + 1) + " / " + std::to_string(level));
  }
}

void ResultDisplayTest::clearShowsHowFarItHasCome() {
  // Every clock read is a refresh: the progress window shows the entries
  // freed and a detail bar that moves on, with the grids already empty.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f, {"Pa", "~Qb", "Rb", "Sc"});
  QVERIFY(m.sgKorvex->RowCount() > 1000);
  TickingClock clock;
  m.DisplayClock = &clock;
  struct Seen {
    std::string Line3;
    int Detail;
    int KorvexRows;
  };
  std::vector<Seen> seen;
  f.Desktop.OnProcessMessages = [&] {
    const std::string line3 = p.Progress().st_uitleg3->text().toStdString();
    if (line3.rfind("Freed: ", 0) == 0)
      seen.push_back({line3, p.Progress().pbklein->value(), m.sgKorvex->RowCount()});
  };
  f.Desktop.OkCancelAnswers = {true};
  QTest::mouseClick(m.btnclear, Qt::LeftButton);
  QVERIFY(seen.size() > 2);
  // Line 3 keeps its text through the codes between refreshes.
  std::int64_t freed = 0;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const std::int64_t n = std::stoll(seen[i].Line3.substr(7));
    QVERIFY(n >= freed && n > 0);
    freed = n;
    QVERIFY(seen[i].Detail >= 0 && seen[i].Detail <= 300);
    if (i > 0) QVERIFY(seen[i].Detail >= seen[i - 1].Detail);
    QCOMPARE(seen[i].KorvexRows, 2);
  }
  QVERIFY(seen.back().Detail > seen.front().Detail);
  QVERIFY(freed > std::stoll(seen.front().Line3.substr(7)));
  QVERIFY(p.Results.RelGeneralizationLists.Empty() && p.Results.MAGeneralizationLists.Empty());
}

void ResultDisplayTest::calculationLetsGoOfTheRowsShown() {
  // The generalisation grid makes its rows from the lists that the next
  // calculation frees: it is empty before they go (a paint in between would
  // read freed generalisations).
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  CheckedData(p, {"Pa", "~Qb", "Rb"});
  RunCalculation(f);
  QVERIFY(m.sgKorvex->RowCount() > 100);
  std::vector<int> rowsWhileFreeing;
  f.Desktop.OnProcessMessages = [&] {
    if (p.Progress().st_uitleg->text() == QStringLiteral("Clearing Memory") &&
        p.Progress().st_uitleg2->text().startsWith(QStringLiteral("Deleting")))
      rowsWhileFreeing.push_back(m.sgKorvex->RowCount());
  };
  RunCalculation(f);
  QVERIFY(!rowsWhileFreeing.empty());
  for (int rows : rowsWhileFreeing) QCOMPARE(rows, 2);
  QVERIFY(m.sgKorvex->RowCount() > 100);
}

void ResultDisplayTest::firstLevelOnlyCalculation() {
  // Levels between and IL not calculated: the level bar stays at 1 and is
  // disabled, the IL box is unchecked and disabled.
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kAllexil, false}, {kIL, false}}));
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  QCOMPARE(m.sb_niveau->value(), 1);
  QVERIFY(!OwnEnabled(m.sb_niveau) && !OwnEnabled(m.st_niveau));
  QVERIFY(!m.cbIL->isChecked() && !OwnEnabled(m.cbIL));
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 3);
}

void ResultDisplayTest::ilOnlyCalculation() {
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kXil1, false}, {kAllexil, false}}));
  TfrmQV& m = p.Main();
  {
    const QSignalBlocker block(m.cbIL);
    m.cbIL->setChecked(false);
  }
  const auto calc = CalculatedAndShown(f);
  QVERIFY(m.cbIL->isChecked() && !OwnEnabled(m.cbIL));
  QVERIFY(!OwnVisible(m.sb_niveau) && !OwnVisible(m.st_niveau));
  QCOMPARE(m.sb_niveau->value(), 3);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 3 / 3"));
  // Level 1 was not calculated: its generalisations are placeholders.
  Browse(m, true, false, 1, 1);
  m.FillKorvexGrid();
  QCOMPARE(m.sgKorvex->Cell(1, 1), std::string("NOT CALCULATED"));
  QCOMPARE(m.sgKorvex->Cell(2, 1), std::string("Error 442 - no condition found"));
  QCOMPARE(m.sgKorvex->Cell(2, 2), std::string("\xC3NOT CALCULATED"));
}

void ResultDisplayTest::minimalAbnormalityAlone() {
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kRel, false}}));
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  QVERIFY(m.Minimal_abnormality->isChecked());
  QVERIFY(!OwnEnabled(m.Strategy) && !OwnEnabled(m.Reliability));
  // Whether the radio's handler filled them or the display did, both grids
  // show Minimal Abnormality's IL level.
  m.FillMinDabGrid();
  m.FillKorvexGrid();
  QCOMPARE(m.sgKorvex->Cell(3, 0), std::string("Set"));
  QVERIFY(m.lblmodels->text().startsWith(QStringLiteral("M.A. models: ")));
}

void ResultDisplayTest::moreThan1000Dabs() {
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  Browse(m, true, false, 1, 3);
  *CountOf(p.Results.RelDabCounts, 1, 3).Count = 1234;
  m.ShowPage(2);
  m.FillMinDabGrid();
  const std::vector<DabRow> rule{
      {"", "1234 found. Click on 'Show All' to see them", "", ""},
      {"", "It may take some time to show them, check the progress bar above the buttons.", "",
       ""}};
  QCOMPARE(GridRows(*m.sgMindabg), rule);
  QCOMPARE(p.Results.DabCount, std::int64_t(1234));
  QVERIFY(OwnVisible(m.cbsd));
  QVERIFY(OwnVisible(m.btcancel));
  QCOMPARE(m.btcancel->text(), QStringLiteral("Show 1"));
  QCOMPARE(m.pcMain->currentIndex(), 2);
  QVERIFY(OwnVisible(m.tbMinDab));

  // Show All lists every Dab and takes "Show 1" away.
  Browse(m, true, false, 1, 3, false, true);
  m.FillMinDabGrid();
  QCOMPARE(GridRows(*m.sgMindabg), ExpectedDabRows(StepOf(p.Results.RelDabLists, 1, 3)));
  QVERIFY(OwnVisible(m.cbsd) && !OwnVisible(m.btcancel));

  // Off the Dab page the box is hidden; at 1000 and below it is hidden too.
  Browse(m, true, false, 1, 3);
  m.ShowPage(3);
  m.FillMinDabGrid();
  QVERIFY(!OwnVisible(m.cbsd) && !OwnVisible(m.btcancel));
  *CountOf(p.Results.RelDabCounts, 1, 3).Count = 1000;
  m.ShowPage(2);
  m.FillMinDabGrid();
  QCOMPARE(GridRows(*m.sgMindabg).size(), std::size_t(31));
  QVERIFY(!OwnVisible(m.cbsd) && !OwnVisible(m.btcancel));
}

void ResultDisplayTest::cancelWhileTheGridFills_data() {
  QTest::addColumn<bool>("answer");
  QTest::newRow("Yes") << true;
  QTest::newRow("No") << false;
}

void ResultDisplayTest::cancelWhileTheGridFills() {
  QFETCH(bool, answer);
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  TickingClock clock;
  m.DisplayClock = &clock;
  Browse(m, true, false, 1, 3);
  m.ShowPage(2);
  f.Desktop.YesNoAnswers = {answer};
  bool clicked = false;
  bool cancelShown = true;
  f.Desktop.OnProcessMessages = [&] {
    cancelShown = cancelShown && OwnVisible(m.btcancel) &&
                  m.btcancel->text() == QLatin1String("CANCEL") && OwnVisible(m.pbcheck);
    if (!clicked) {
      clicked = true;
      QTest::mouseClick(m.btcancel, Qt::LeftButton);
    }
  };
  m.EnableMainWindow(false);
  m.FillMinDabGrid();
  m.EnableMainWindow(true);
  QVERIFY(clicked && cancelShown);
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QCOMPARE(f.Desktop.Questions[0].Text, std::string("Stop?"));
  QCOMPARE(f.Desktop.Questions[0].Caption, std::string("Stop?"));
  QCOMPARE(f.Desktop.Questions[0].Owner, static_cast<QWidget*>(&m));
  const auto rows = GridRows(*m.sgMindabg);
  const auto all = ExpectedDabRows(StepOf(p.Results.RelDabLists, 1, 3));
  if (answer) {
    // The walk ends after the Dab in hand; the stop row follows.
    QVERIFY(rows.size() < all.size());
    QCOMPARE(rows.back(), (DabRow{"", "STOPPED BY USER", "", ""}));
    QCOMPARE(std::vector<DabRow>(rows.begin(), rows.end() - 1),
             std::vector<DabRow>(all.begin(), all.begin() + std::ptrdiff_t(rows.size() - 1)));
  } else {
    QCOMPARE(rows, all);
  }
  QCOMPARE(m.btcancel->text(), QStringLiteral("Show 1"));
  QVERIFY(!OwnVisible(m.pbcheck) && !OwnVisible(m.lblcheck));
}

void ResultDisplayTest::levelScrollBarsFitTheLevelCount() {
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  m.sb_niveau->setMaximum(5);
  m.sb_niveau->setValue(5);
  m.sb_niveau_mindabma->setMaximum(5);
  m.sb_niveau_mindabma->setValue(4);
  p.State.LevelCount = 0;
  m.UpdateLevelScrollBars();
  QCOMPARE(p.State.LevelCount, 1);
  QCOMPARE(m.sb_niveau->maximum(), 1);
  QCOMPARE(m.sb_niveau->value(), 1);
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 1);
  QCOMPARE(m.sb_niveau_mindabma->value(), 1);
  p.State.LevelCount = 4;
  m.UpdateLevelScrollBars();
  m.sb_niveau->setValue(3);
  m.sb_niveau_mindabma->setMaximum(4);
  m.sb_niveau_mindabma->setValue(4);
  m.UpdateLevelScrollBars();
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 2);
  QCOMPARE(m.sb_niveau_mindabma->value(), 2);
}

void ResultDisplayTest::stoppedFillEndsAtOnce_data() {
  QTest::addColumn<bool>("generalizations");
  QTest::addColumn<bool>("reliability");
  QTest::addColumn<bool>("abn");
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("stopAt");
  QTest::newRow("Reliability Dabs") << false << true << true << 1 << 3 << 3;
  QTest::newRow("M.A. Dabs") << false << false << true << 1 << 3 << 3;
  QTest::newRow("M.A. choice sets") << false << false << false << 2 << 1 << 2;
  QTest::newRow("Reliability generalisations") << true << true << true << 1 << 1 << 3;
  QTest::newRow("M.A. generalisations") << true << false << true << 1 << 1 << 3;
}

void ResultDisplayTest::stoppedFillEndsAtOnce() {
  // Every row is a refresh. At the refresh stopAt, the progress window's
  // Stop is answered Yes, as at the end of a calculation: past the row in
  // hand nothing more is listed but the stop row.
  QFETCH(bool, generalizations);
  QFETCH(bool, reliability);
  QFETCH(bool, abn);
  QFETCH(int, level);
  QFETCH(int, step);
  QFETCH(int, stopAt);
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  const auto calc = CalculatedAndShown(f);
  TStringGrid& grid = generalizations ? *m.sgKorvex : *m.sgMindabg;
  const auto fill = [&] {
    m.EnableMainWindow(false);
    if (generalizations)
      m.FillKorvexGrid();
    else
      m.FillMinDabGrid();
    m.EnableMainWindow(true);
  };
  Browse(m, reliability, false, level, step, abn, true);
  fill();
  const std::vector<std::vector<std::string>> unstopped = ListedRows(grid);
  TickingClock clock;
  m.DisplayClock = &clock;
  p.Progress().show();
  f.Desktop.YesNoAnswers = {true};
  int rounds = 0;
  int atStop = 0;
  f.Desktop.OnProcessMessages = [&] {
    if (++rounds != stopAt) return;
    atStop = grid.RowCount();
    QTest::mouseClick(p.Progress().btn_stop, Qt::LeftButton);
  };
  fill();
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QCOMPARE(rounds, stopAt);
  const std::vector<std::vector<std::string>> stopped = ListedRows(grid);
  QCOMPARE(stopped.back()[1], std::string("STOPPED BY USER"));
  // Before the stop row, the unstopped fill's first rows.
  QVERIFY(stopped.size() - 1 < unstopped.size());
  QVERIFY(std::equal(stopped.begin(), stopped.end() - 1, unstopped.begin()));
  if (generalizations) {
    // The rows of the generalisations before the one in hand at the stop:
    // the generalisation grid takes its rows in when the listing ends.
    QCOMPARE(stopped[stopped.size() - 2][0], std::to_string(stopAt - 1));
  } else {
    // At most the row in hand, then the stop row and the empty last row.
    QVERIFY(grid.RowCount() <= atStop + 2);
  }
}

void ResultDisplayTest::fillShowsTheFirstRows() {
  // A window too low for all the rows: after every fill the grid shows its
  // first rows, the current row being the empty last one.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  m.resize(m.width(), 420);
  const auto calc = CalculatedAndShown(f);
  const auto check = [&](TStringGrid& grid) {
    QCoreApplication::processEvents();
    QVERIFY(grid.isVisible());
    QVERIFY(grid.verticalScrollBar()->maximum() > 0);
    QCOMPARE(grid.verticalScrollBar()->value(), 0);
    QCOMPARE(grid.rowAt(0), 0);
    QCOMPARE(grid.Row(), grid.RowCount() - 1);
    QCOMPARE(grid.currentIndex().row(), grid.RowCount() - 1);
  };
  // The calculation's end leaves the generalisation page shown.
  QCOMPARE(m.pcMain->currentIndex(), 3);
  check(*m.sgKorvex);
  m.sgKorvex->scrollToBottom();
  m.cbimp->setChecked(false);
  check(*m.sgKorvex);
  m.ShowPage(2);
  Browse(m, true, false, 1, 3);
  m.FillMinDabGrid();
  check(*m.sgMindabg);
}

void ResultDisplayTest::columnsFitBesideTheScrollBar() {
  // With more rows than the grid shows, the vertical scroll bar takes its
  // place and the columns still fit: no horizontal scroll bar.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  m.resize(m.width(), 420);
  const auto calc = CalculatedAndShown(f);
  for (TStringGrid* grid : {m.sgKorvex, m.sgMindabg}) {
    m.ShowPage(grid == m.sgKorvex ? 3 : 2);
    if (grid == m.sgMindabg) {
      Browse(m, true, false, 1, 3);
      m.FillMinDabGrid();
    }
    QCoreApplication::processEvents();
    QVERIFY(grid->verticalScrollBar()->maximum() > 0);
    int total = 0;
    for (int col = 0; col < grid->ColCount(); ++col) total += grid->ColWidth(col);
    QVERIFY2(total <= grid->viewport()->width(),
             qPrintable(QString("%1 > %2").arg(total).arg(grid->viewport()->width())));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
  }
}

void ResultDisplayTest::dabColumnsFollowTheRowsShown() {
  // Every Dab shown with Show All, both strategies looked at, then Show All
  // unchecked and "Show 1": the columns are as wide as the rows now shown
  // need, not as the widest Dab listed before.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  m.show();
  const auto calc = CalculatedAndShown(f, kFourPredicates);
  TStringGrid& grid = *m.sgMindabg;
  m.ShowPage(2);
  m.pcMainChange();
  QCOMPARE(p.Results.DabCount, std::int64_t(4540));
  QVERIFY(OwnVisible(m.cbsd) && OwnVisible(m.btcancel));
  QVERIFY2(ColumnsOverflow(grid).isEmpty(), qPrintable(ColumnsOverflow(grid)));

  m.cbsd->setChecked(true);  // Show All
  QCOMPARE(int(GridRows(grid).size()), 4540);
  const int widest = LongestRow(grid, 1);
  PaintDownTo(grid, widest);
  // The longest Dab, once in sight, is wider than the grid, and its column
  // shows it whole.
  const std::int64_t extent = m.ColumnMinimums.MinDab[1];
  QVERIFY2(extent > grid.viewport()->width(), qPrintable(QString::number(extent)));
  QVERIFY(grid.ColWidth(1) >= extent);

  m.Minimal_abnormality->setChecked(true);
  PaintDownTo(grid, 0);
  m.Reliability->setChecked(true);
  PaintDownTo(grid, widest);
  m.cbsd->setChecked(false);
  PaintDownTo(grid, 0);
  QCOMPARE(GridRows(grid).size(), std::size_t(2));
  QVERIFY2(ColumnsOverflow(grid).isEmpty(), qPrintable(ColumnsOverflow(grid)));

  Tfrmdabnumber& d = p.DabNumber();
  QTimer::singleShot(0, &d, [&d] {
    d.dabnumber->setText(QStringLiteral("8"));
    d.btnall->setChecked(true);
    QTest::mouseClick(d.Button1, Qt::LeftButton);
  });
  QTest::mouseClick(m.btcancel, Qt::LeftButton);
  QCOMPARE(GridRows(grid).size(), std::size_t(10));
  PaintDownTo(grid, grid.RowCount() - 1);
  QVERIFY2(ColumnsOverflow(grid).isEmpty(), qPrintable(ColumnsOverflow(grid)));
}

void ResultDisplayTest::generalizationColumnsFollowTheRowsShown() {
  // A condition wider than the grid widens its column once painted; the next
  // fill, without it, lays the columns out for its own rows.
  ProgramFixture f;
  TProgram& p = f.Start(Settings());
  TfrmQV& m = p.Main();
  m.show();
  const auto calc = CalculatedAndShown(f);
  TStringGrid& grid = *m.sgKorvex;
  m.ShowPage(3);
  m.FillKorvexGrid();
  PaintDownTo(grid, 0);
  QVERIFY2(ColumnsOverflow(grid).isEmpty(), qPrintable(ColumnsOverflow(grid)));
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "(Pa\xDAQa);";
  m.VoegToeInGrid("99", "(\x22x)Px", "{" + wide + "}", "1", true, false, 1, 1, 1);
  PaintDownTo(grid, grid.RowCount() - 2);
  QVERIFY(m.ColumnMinimums.Korvex[2] > grid.viewport()->width());
  QVERIFY(grid.ColWidth(2) >= m.ColumnMinimums.Korvex[2]);
  m.cbimp->setChecked(!m.cbimp->isChecked());  // a filter changed: the grid is filled again
  PaintDownTo(grid, 0);
  QVERIFY2(ColumnsOverflow(grid).isEmpty(), qPrintable(ColumnsOverflow(grid)));
}

QTEST_MAIN(ResultDisplayTest)
#include "result_display_test.moc"
