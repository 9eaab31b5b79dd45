// The HIL- and HIL builds' Dab grid and "Show 1" on a real calculation: the
// one Dab set of the calculation at every level and step, the 1000-Dab rule
// and the missing-set row, the choice sets of Minimal Abnormality, and
// "Show 1" by number and by used generalisations.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "builds.h"
#include "control_state.h"
#include "dab_number_dialog.h"
#include "display_program.h"

namespace {

// A program of one build with every level and both strategies calculated.
struct HilFixture {
  ProgramFixture F;
  std::unique_ptr<HeadlessCalculation> Calc;
  TfrmQV* M = nullptr;

  explicit HilFixture(const std::string& BuildName,
                      const std::function<void(HeadlessCalculation&)>& Prepare = {}) {
    TProgram& p = F.Start(Settings(), Build(BuildName));
    Calc = CalculatedAndShown(F, kThreeLevelData, Prepare);
    M = &p.Main();
    M->ShowPage(2);
  }
  ResultLists& Results() { return F.Program->Results; }
  const TListNode& DabSet() { return *As<TListNode>(Results().RelDabLists.First()); }
  std::vector<DabRow> Shown(bool Reliability, bool IL, int Level, int Step) {
    Browse(*M, Reliability, IL, Level, Step);
    M->FillMinDabGrid();
    return GridRows(*M->sgMindabg);
  }
  // "Show 1" with the dialog answered Number (used only: the numbers of the
  // shown level's generalisations); the rows below those shown before.
  std::vector<DabRow> ShowOne(int Number, bool UsedOnly) {
    const std::size_t before = GridRows(*M->sgMindabg).size();
    Tfrmdabnumber& d = F.Program->DabNumber();
    QTimer::singleShot(0, &d, [&d, Number, UsedOnly] {
      d.dabnumber->setText(QString::number(Number));
      d.btnall->setChecked(false);
      d.cblevel->setChecked(false);
      d.cbsu->setChecked(UsedOnly);
      QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    M->ShowOne();
    return GridRows(*M->sgMindabg, int(before) + 1);
  }
};

void AddBuilds() {
  QTest::addColumn<std::string>("build");
  QTest::newRow("HIL-") << std::string("HIL-");
  QTest::newRow("HIL") << std::string("HIL");
}

}  // namespace

class HilResultDisplayTest : public QObject {
  Q_OBJECT
 private slots:
  void sameDabsAtEveryLevelAndStep_data() { AddBuilds(); }
  void sameDabsAtEveryLevelAndStep();
  void moreThan1000DabsAtEveryLevel_data() { AddBuilds(); }
  void moreThan1000DabsAtEveryLevel();
  void missingDabSet_data() { AddBuilds(); }
  void missingDabSet();
  void choiceSetsOfMinimalAbnormality_data() { AddBuilds(); }
  void choiceSetsOfMinimalAbnormality();
  void stoppedDabSearchAtEveryLevel_data() { AddBuilds(); }
  void stoppedDabSearchAtEveryLevel();
  void showOneByNumber_data() { AddBuilds(); }
  void showOneByNumber();
  void showOneUsedOnly_data() { AddBuilds(); }
  void showOneUsedOnly();
};

void HilResultDisplayTest::sameDabsAtEveryLevelAndStep() {
  QFETCH(std::string, build);
  HilFixture h(build);
  const std::vector<DabRow> expected = ExpectedDabRows(h.DabSet());
  QVERIFY(expected.size() >= 2);
  struct Position {
    bool IL;
    int Level, Step;
  };
  // Includes a step beyond the level's steps: there is no step to miss.
  for (const Position at : {Position{false, 1, 1}, Position{false, 1, 3}, Position{false, 2, 2},
                            Position{false, 3, 1}, Position{false, 3, 4}, Position{true, 3, 1}}) {
    QCOMPARE(h.Shown(true, at.IL, at.Level, at.Step), expected);
    QCOMPARE(h.Results().DabCount, std::int64_t(expected.size()));
  }
  QCOMPARE(h.M->sgMindabg->Cell(1, 0), std::string("Minimal disjunction of abnormalities"));
  QCOMPARE(h.M->sgMindabg->Cell(3, 0), std::string("Level"));
  // Moving the level bar refills the grid with the same Dabs from 1.
  Browse(*h.M, true, false, 1, 1);
  h.M->FillMinDabGrid();
  h.M->sb_niveau->setValue(2);
  h.M->sb_niveau_mindabma->setValue(2);
  h.M->sb_niveau_mindabmaScroll();
  QCOMPARE(GridRows(*h.M->sgMindabg), expected);
}

void HilResultDisplayTest::moreThan1000DabsAtEveryLevel() {
  QFETCH(std::string, build);
  HilFixture h(build);
  *As<TCountNode>(h.Results().RelDabCounts.First())->Count = 1500;
  const std::vector<DabRow> rule{
      {"", "1500 found. Click on 'Show All' to see them", "", ""},
      {"", "It may take some time to show them, check the progress bar above the buttons.", "",
       ""}};
  for (int level = 1; level <= 3; ++level) QCOMPARE(h.Shown(true, false, level, 1), rule);
  QVERIFY(OwnVisible(h.M->cbsd));
  h.M->cbsd->setChecked(true);  // Show All
  QCOMPARE(GridRows(*h.M->sgMindabg), ExpectedDabRows(h.DabSet()));
}

void HilResultDisplayTest::missingDabSet() {
  QFETCH(std::string, build);
  HilFixture h(build);
  h.Results().RelDabCounts.Clear();
  const std::vector<DabRow> missing{{"0", "LEVEL too high", "ERROR 003", "0"}};
  QCOMPARE(h.Shown(true, false, 2, 1), missing);
  QCOMPARE(h.Shown(true, true, 3, 1), missing);
}

void HilResultDisplayTest::choiceSetsOfMinimalAbnormality() {
  QFETCH(std::string, build);
  HilFixture h(build);
  const std::vector<DabRow> sets = h.Shown(false, false, 1, 1);
  QVERIFY(!sets.empty());
  QCOMPARE(h.M->sgMindabg->Cell(1, 0), std::string("Minimal set of abnormalities"));
  QCOMPARE(sets.front().Nr, std::string("1"));
  // A step beyond the level's steps: the set view's missing row.
  QCOMPARE(h.Shown(false, false, 3, 4),
           (std::vector<DabRow>{{"0", "LEVEL too high", "ERROR 003", "0"}}));
  QVERIFY(!OwnVisible(h.M->gbview));
}

void HilResultDisplayTest::stoppedDabSearchAtEveryLevel() {
  QFETCH(std::string, build);
  // "Stop" answered as the one Dab search starts.
  HilFixture h(build, [](HeadlessCalculation& C) { C.View.AnswerStopAt(903, 1); });
  const std::vector<DabRow> rows = h.Shown(true, false, 1, 1);
  QCOMPARE(rows.size(), std::size_t(1));
  QCOMPARE(rows[0].Nr, std::string("1"));
  QCOMPARE(rows[0].Full, std::string("STOPPED BY USER"));
  QCOMPARE(rows[0].Short, std::string("STOPPED BY USER"));
  QCOMPARE(h.Shown(true, false, 2, 2), rows);
  QCOMPARE(h.Shown(true, true, 3, 1), rows);
}

void HilResultDisplayTest::showOneByNumber() {
  QFETCH(std::string, build);
  HilFixture h(build);
  const std::vector<DabRow> all = ExpectedDabRows(h.DabSet());
  QVERIFY(all.size() >= 2);
  const int wanted = int(std::min<std::size_t>(3, all.size()));
  for (const auto& [level, step] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 4}}) {
    h.Shown(true, false, level, step);
    QCOMPARE(h.ShowOne(wanted, false), (std::vector<DabRow>{all[std::size_t(wanted - 1)]}));
  }
  QVERIFY(h.F.Program->DabNumber().cblevel->isVisibleTo(&h.F.Program->DabNumber()));
  QVERIFY(h.F.Desktop.Messages.empty());
  // A number past the calculation's last Dab lists nothing and says so.
  QVERIFY(h.ShowOne(99999, false).empty());
  QCOMPARE(h.F.Desktop.Messages,
           std::vector<std::string>{"No Dab has the number 99999; there are " +
                                    std::to_string(all.size()) + " Dabs."});
}

void HilResultDisplayTest::showOneUsedOnly() {
  QFETCH(std::string, build);
  HilFixture h(build);
  const std::vector<DabRow> all = ExpectedDabRows(h.DabSet());
  for (int level = 1; level <= 3; ++level) {
    std::vector<std::string> used;
    for (TNode* n :
         As<TListNode>(LevelElement(h.Results().RelGeneralizationLists, level))->Items) {
      const auto* g = As<TGeneralization>(n);
      if (!g->Derivable && g->DabNumber > 0) used.push_back(std::to_string(g->DabNumber));
    }
    std::vector<DabRow> expected;
    for (const DabRow& r : all)
      if (std::find(used.begin(), used.end(), r.Nr) != used.end()) expected.push_back(r);
    // Any step shown: the generalisations of every step count.
    h.Shown(true, false, level, 1);
    QCOMPARE(h.ShowOne(1, true), expected);
  }
}

QTEST_MAIN(HilResultDisplayTest)
#include "hil_result_display_test.moc"
