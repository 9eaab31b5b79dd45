// Browsing a calculation: the level and step bars, the IL box, the page
// change, the strategy radios and "Show All", as the controls record what
// is shown.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

#include "control_state.h"
#include "cursors.h"
#include "main_window.h"
#include "program_fixture.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

// Every option, the calculate and Method buttons split: no dialog.
const std::string kSplit(13, '\1');

constexpr int kDabPage = 2;
constexpr int kGeneralizationPage = 3;

// Two predicates, so two levels: level 1 has two steps, level 2 (IL) one.
TProgram& CalculateTwoLevels(ProgramFixture& f) {
  TProgram& p = f.Start(kSplit);
  TfrmQV& m = p.Main();
  m.reditEnterData->SetBytes("(Pa&~Qb)");
  m.Button1Click();
  m.btnCalculateClick();
  // The controls' own states are what counts; an unseen window browses faster.
  m.hide();
  // The controls as the result display leaves them when every level was
  // calculated: IL shown, the level bar at its end.
  m.sb_niveau->setRange(1, 2);
  m.sb_niveau->setValue(2);
  m.sb_niveau_mindabma->setRange(1, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{m.sb_niveau, m.st_niveau, m.cbIL, m.Strategy,
                                                    m.Reliability, m.Minimal_abnormality})
    w->setEnabled(true);
  return p;
}

void ScrollLevel(TfrmQV& m, int Level) {
  m.sb_niveau->setValue(Level);
  m.sb_niveauScroll();
}

void ScrollStep(TfrmQV& m, int Step) {
  m.sb_niveau_mindabma->setValue(Step);
  m.sb_niveau_mindabmaScroll();
}

// The cells of the generalisation grid, row by row.
std::vector<std::string> KorvexCells(const TfrmQV& m) {
  std::vector<std::string> cells;
  for (int r = 1; r < m.sgKorvex->RowCount(); ++r)
    for (int c = 0; c < m.sgKorvex->ColCount(); ++c) cells.push_back(m.sgKorvex->Cell(c, r));
  return cells;
}

void ExpectIdle(TfrmQV& m) {
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QCOMPARE(ControlCursor(&m), Cursors::Default);
}

}  // namespace

class BrowsingTest : public QObject {
  Q_OBJECT
 private slots:
  void levelAndStepBars();
  void calculationRecordsTheLevelItShows();
  void onlyTheUsersScrollRunsTheHandler();
  void ilBoxMovesTheLevelBar();
  void ilBoxWithLevelsBetweenNotCalculated();
  void pageChange_data();
  void pageChange();
  void pageChangeBeforeAnyCalculation();
  void pageChangeWithManyDabs_data();
  void pageChangeWithManyDabs();
  void strategyRadios_data();
  void strategyRadios();
  void showAllHidesShowOne();
};

void BrowsingTest::levelAndStepBars() {
  ProgramFixture f;
  TProgram& p = CalculateTwoLevels(f);
  TfrmQV& m = p.Main();
  QCOMPARE(p.State.LevelCount, 2);
  m.cbIL->setChecked(false);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 2 / 2"));
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 1 / 1"));
  ScrollLevel(m, 1);
  QCOMPARE(m.ShownLevel, 1);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 1 / 2"));
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 2);
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 1 / 2"));
  ScrollStep(m, 2);
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 2 / 2"));
  // Level 2 has one step: the step position comes down to it.
  ScrollLevel(m, 2);
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 1);
  QCOMPARE(m.sb_niveau_mindabma->value(), 1);
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 1 / 1"));
  // Back to the level on screen: nothing is redone.
  m.st_niveau->setText(QStringLiteral("unchanged"));
  ScrollLevel(m, 2);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("unchanged"));
  // Every step event redoes the step label.
  m.st_niveau_mindabma->setText(QStringLiteral("old"));
  ScrollStep(m, 1);
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 1 / 1"));
  ExpectIdle(m);
}

void BrowsingTest::calculationRecordsTheLevelItShows() {
  ProgramFixture f;
  TProgram& p = f.Start(kSplit);
  TfrmQV& m = p.Main();
  m.reditEnterData->SetBytes("(Pa\xC9Qa)\nPb\n~Qb\nRa");
  m.Button1Click();
  QVERIFY(m.sb_niveau->value() == 1);
  m.btnCalculateClick();
  m.hide();
  // With IL checked the result display takes the level bar from 1 to the
  // last level and shows that level: the one recorded as shown.
  QCOMPARE(p.State.LevelCount, 3);
  QCOMPARE(m.sb_niveau->value(), 3);
  QCOMPARE(m.ShownLevel, 3);
  const auto atIL = KorvexCells(m);
  // The bar brought into view as it stands; the user's scroll to level 1
  // shows level 1, and back to 3 shows IL again.
  {
    const QSignalBlocker quiet(m.cbIL);
    m.cbIL->setChecked(false);
  }
  m.sb_niveau->show();
  ScrollLevel(m, 1);
  QCOMPARE(m.ShownLevel, 1);
  const auto atOne = KorvexCells(m);
  QVERIFY(atOne != atIL);
  ScrollLevel(m, 3);
  QCOMPARE(KorvexCells(m), atIL);
  ExpectIdle(m);
}

void BrowsingTest::onlyTheUsersScrollRunsTheHandler() {
  ProgramFixture f;
  TfrmQV& m = CalculateTwoLevels(f).Main();
  m.cbIL->setChecked(false);
  m.sb_niveau->setValue(1);
  QCoreApplication::processEvents();
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 2 / 2"));
  m.sb_niveau->setValue(2);
  m.sb_niveau->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QCoreApplication::processEvents();
  QCOMPARE(m.sb_niveau->value(), 1);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 1 / 2"));
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 1 / 2"));
}

void BrowsingTest::ilBoxMovesTheLevelBar() {
  ProgramFixture f;
  TfrmQV& m = CalculateTwoLevels(f).Main();
  m.ShowPage(kDabPage);
  m.cbIL->setChecked(false);
  for (QWidget* w : std::initializer_list<QWidget*>{m.st_niveau, m.sb_niveau, m.st_niveau_mindabma,
                                                    m.sb_niveau_mindabma, m.gbview})
    QVERIFY2(OwnVisible(w), qPrintable(w->objectName()));
  ScrollLevel(m, 1);
  ScrollStep(m, 2);
  m.Minimal_abnormality->setChecked(true);
  // IL: the bar goes to the last level with its one step, the bars go.
  m.cbIL->setChecked(true);
  QCOMPARE(m.sb_niveau->value(), 2);
  QCOMPARE(m.sb_niveau_mindabma->value(), 1);
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 1);
  for (QWidget* w : std::initializer_list<QWidget*>{m.st_niveau, m.sb_niveau, m.st_niveau_mindabma,
                                                    m.sb_niveau_mindabma})
    QVERIFY2(!OwnVisible(w), qPrintable(w->objectName()));
  QVERIFY(OwnVisible(m.gbview));
  // Back from IL the bar stays on the last level; a scroll to the level
  // shown before IL shows that level again.
  m.cbIL->setChecked(false);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 2 / 2"));
  ScrollLevel(m, 1);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 1 / 2"));
  QCOMPARE(m.st_niveau_mindabma->text(), QStringLiteral("Step : 1 / 2"));
  ExpectIdle(m);
}

void BrowsingTest::ilBoxWithLevelsBetweenNotCalculated() {
  ProgramFixture f;
  TfrmQV& m = CalculateTwoLevels(f).Main();
  m.ShowPage(kGeneralizationPage);
  // Only the first level and IL: the level label is disabled.
  m.st_niveau->setEnabled(false);
  m.cbIL->setChecked(false);
  QCOMPARE(m.sb_niveau->value(), 1);
  QVERIFY(!OwnEnabled(m.sb_niveau));
  QCOMPARE(m.sb_niveau_mindabma->maximum(), 2);
  QCOMPARE(m.st_niveau->text(), QStringLiteral("Level : 1 / 2"));
  QVERIFY(OwnVisible(m.st_niveau) && OwnVisible(m.sb_niveau));
  QVERIFY(!OwnVisible(m.sb_niveau_mindabma) && !OwnVisible(m.gbview));
  QCOMPARE(m.ShownLevel, 1);
}

void BrowsingTest::pageChange_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("il");
  QTest::addColumn<bool>("minimalAbnormality");
  QTest::addColumn<QStringList>("shown");
  const QStringList filters{"cbafleidbaar", "cbnietafleidbaar", "lblmodels", "cbgeel", "cbimp",
                            "cbdiv"};
  QTest::newRow("generalisations at IL")
      << kGeneralizationPage << true << false << (QStringList{"Strategy", "cbIL"} + filters);
  QTest::newRow("generalisations by level")
      << kGeneralizationPage << false << true
      << (QStringList{"Strategy", "cbIL", "st_niveau", "sb_niveau"} + filters);
  QTest::newRow("Dabs at IL, Reliability") << kDabPage << true << false
                                           << QStringList{"Strategy", "cbIL"};
  QTest::newRow("Dabs at IL, minimal abnormality")
      << kDabPage << true << true << QStringList{"Strategy", "cbIL", "gbview"};
  QTest::newRow("Dabs by level, Reliability")
      << kDabPage << false << false
      << QStringList{"Strategy", "cbIL", "gbview", "st_niveau", "sb_niveau", "st_niveau_mindabma",
                     "sb_niveau_mindabma"};
  QTest::newRow("view data") << 0 << false << false << QStringList{};
  QTest::newRow("simple data") << 1 << true << true << QStringList{};
  QTest::newRow("exercises") << 4 << false << true << QStringList{};
}

void BrowsingTest::pageChange() {
  QFETCH(int, page);
  QFETCH(bool, il);
  QFETCH(bool, minimalAbnormality);
  QFETCH(QStringList, shown);
  ProgramFixture f;
  TfrmQV& m = CalculateTwoLevels(f).Main();
  m.cbIL->setChecked(il);
  (minimalAbnormality ? m.Minimal_abnormality : m.Reliability)->setChecked(true);
  m.ShowPage(page == kDabPage ? kGeneralizationPage : kDabPage);
  // Everything the page change decides on, shown, so it must hide what it hides.
  // "Show All", "Show 1" and "ac" stay hidden with at most 1000 Dabs.
  const QStringList all{"Strategy",     "cbIL",     "gbview",    "st_niveau",
                        "sb_niveau",    "st_niveau_mindabma", "sb_niveau_mindabma",
                        "cbafleidbaar", "cbnietafleidbaar",   "lblmodels", "cbgeel", "cbimp",
                        "cbdiv"};
  for (const QString& name : all) m.findChild<QWidget*>(name)->show();
  if (il) {
    // With IL the level bar keeps its state: hidden, as IL leaves it.
    m.st_niveau->hide();
    m.sb_niveau->hide();
  }
  m.pcMain->setCurrentIndex(page);
  for (const QString& name : all + QStringList{"cbuc", "cbsd", "btcancel"})
    QVERIFY2(OwnVisible(m.findChild<QWidget*>(name)) == shown.contains(name), qPrintable(name));
  ExpectIdle(m);
}

void BrowsingTest::pageChangeBeforeAnyCalculation() {
  ProgramFixture f;
  TfrmQV& m = f.Start(kSplit).Main();
  m.cbgeel->show();
  m.pcMain->setCurrentIndex(kDabPage);
  QVERIFY(OwnVisible(m.cbgeel));
  QVERIFY(!OwnVisible(m.Strategy));
}

void BrowsingTest::pageChangeWithManyDabs_data() {
  QTest::addColumn<bool>("showAll");
  QTest::addColumn<bool>("showOne");
  QTest::newRow("Show All unchecked") << false << true;
  QTest::newRow("Show All checked") << true << false;
}

void BrowsingTest::pageChangeWithManyDabs() {
  QFETCH(bool, showAll);
  QFETCH(bool, showOne);
  ProgramFixture f;
  TProgram& p = CalculateTwoLevels(f);
  TfrmQV& m = p.Main();
  m.ShowPage(kGeneralizationPage);
  m.cbsd->setChecked(showAll);
  p.Results.DabCount = 1001;
  m.pcMain->setCurrentIndex(kDabPage);
  QVERIFY(OwnVisible(m.cbsd));
  QCOMPARE(OwnVisible(m.btcancel), showOne);
  m.pcMain->setCurrentIndex(kGeneralizationPage);
  QVERIFY(!OwnVisible(m.cbsd) && !OwnVisible(m.btcancel));
}

void BrowsingTest::strategyRadios_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("il");
  QTest::addColumn<bool>("minimalAbnormality");
  QTest::addColumn<bool>("levelBar");
  QTest::addColumn<bool>("stepBar");
  QTest::addColumn<bool>("view");
  QTest::newRow("Dabs by level, minimal abnormality") << kDabPage << false << true << true << true << true;
  QTest::newRow("Dabs by level, Reliability") << kDabPage << false << false << true << true << false;
  QTest::newRow("Dabs at IL, minimal abnormality") << kDabPage << true << true << false << false << true;
  QTest::newRow("Dabs at IL, Reliability") << kDabPage << true << false << false << false << false;
  QTest::newRow("generalisations, minimal abnormality")
      << kGeneralizationPage << false << true << true << false << false;
  QTest::newRow("generalisations at IL, Reliability")
      << kGeneralizationPage << true << false << false << false << false;
}

void BrowsingTest::strategyRadios() {
  QFETCH(int, page);
  QFETCH(bool, il);
  QFETCH(bool, minimalAbnormality);
  QFETCH(bool, levelBar);
  QFETCH(bool, stepBar);
  QFETCH(bool, view);
  ProgramFixture f;
  TfrmQV& m = CalculateTwoLevels(f).Main();
  m.cbIL->setChecked(il);
  m.ShowPage(page);
  // The other radio first, so the one under test changes state.
  (minimalAbnormality ? m.Reliability : m.Minimal_abnormality)->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{m.st_niveau, m.sb_niveau, m.st_niveau_mindabma,
                                                    m.sb_niveau_mindabma, m.gbview})
    w->setVisible(!w->isVisibleTo(m.pnlKnoppen));
  (minimalAbnormality ? m.Minimal_abnormality : m.Reliability)->setChecked(true);
  QCOMPARE(OwnVisible(m.st_niveau), levelBar);
  QCOMPARE(OwnVisible(m.sb_niveau), levelBar);
  QCOMPARE(OwnVisible(m.st_niveau_mindabma), stepBar);
  QCOMPARE(OwnVisible(m.sb_niveau_mindabma), stepBar);
  QCOMPARE(OwnVisible(m.gbview), view);
  QVERIFY(OwnVisible(m.cbIL));
  ExpectIdle(m);
}

void BrowsingTest::showAllHidesShowOne() {
  ProgramFixture f;
  TfrmQV& m = CalculateTwoLevels(f).Main();
  m.ShowPage(kDabPage);
  m.cbsd->setChecked(false);
  m.btcancel->show();
  m.cbsd->setChecked(true);
  QVERIFY(!OwnVisible(m.btcancel));
  // Away from the Dab page "Show 1" stays hidden either way.
  m.ShowPage(kGeneralizationPage);
  m.cbsd->setChecked(false);
  QVERIFY(!OwnVisible(m.btcancel));
  ExpectIdle(m);
}

QTEST_MAIN(BrowsingTest)
#include "browsing_test.moc"
