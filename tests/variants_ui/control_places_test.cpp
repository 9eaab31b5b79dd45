// The main window's bottom panel in each build, wide and wrapped on a
// 1024x768 screen: a control keeps its place whatever its neighbours do (one
// that hides leaves its room, so a second click where the first went reaches
// the same control), and no room is kept for a control the build never shows.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <map>
#include <random>

#include "builds.h"
#include "control_state.h"
#include "display_program.h"

namespace {

constexpr int kDabPage = 2;

// The controls of the bottom panel that come and go at run time. The filter
// box "ac" and, in the builds of one Dab set, the view box never show.
std::vector<QWidget*> ComingAndGoing(TfrmQV& m) {
  std::vector<QWidget*> controls{
      m.pbcheck,   m.lblcheck,     m.btnmethod,          m.Strategy,           m.cbIL,
      m.st_niveau, m.sb_niveau,    m.st_niveau_mindabma, m.sb_niveau_mindabma, m.cbafleidbaar,
      m.cbnietafleidbaar,          m.cbgeel,             m.cbimp,              m.cbdiv,
      m.lblmodels, m.btcancel,     m.cbsd,               m.pnlKnoppen};
  if (!m.Profile().SingleDabList) controls.push_back(m.gbview);
  return controls;
}

// Where every named widget of the bottom panel that shows stands in the window.
std::map<QString, QRect> Places(TfrmQV& m) {
  std::map<QString, QRect> places;
  for (QWidget* w : m.pnlBottom->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    if (w->isVisibleTo(&m)) places[w->objectName()] = QRect(w->mapTo(&m, QPoint(0, 0)), w->size());
  }
  return places;
}

// The widgets of Now that stand elsewhere than in Reference, one line each.
QStringList Moved(const std::map<QString, QRect>& Reference, const std::map<QString, QRect>& Now) {
  QStringList moved;
  auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  for (const auto& [name, rect] : Now) {
    const auto ref = Reference.find(name);
    if (ref == Reference.end())
      moved << name + QStringLiteral(" shows only now");
    else if (ref->second != rect)
      moved << name + QStringLiteral(" at ") + text(rect) + QStringLiteral(", was ") + text(ref->second);
  }
  return moved;
}

// The captions that change while the window runs, the longer or the shorter.
void LongCaptions(TfrmQV& m, bool Long) {
  m.btcancel->setText(Long ? QStringLiteral("CANCEL") : QStringLiteral("Show 1"));
  m.lblmodels->setText(Long ? QStringLiteral("M.A. models: 18446744073709551615 / 18446744073709551615")
                            : QStringLiteral("Rel. models: 3"));
}

// A calculated window of the test row's build, shown on the row's screen.
std::unique_ptr<HeadlessCalculation> ShownForRow(ProgramFixture& f) {
  QFETCH(std::string, build);
  QFETCH(QRect, screen);
  f.Desktop.Screen = screen;
  f.Start(Settings(), Build(build));
  auto calc = CalculatedAndShown(f);
  f.Program->Main().show();
  QCoreApplication::processEvents();
  return calc;
}

}  // namespace

class ControlPlacesTest : public QObject {
  Q_OBJECT
 private slots:
  void neighboursComeAndGo_data();
  void neighboursComeAndGo();
  void showAllStaysUnderTheMouse_data();
  void showAllStaysUnderTheMouse();
  void noRoomForControlsNeverShown_data();
  void noRoomForControlsNeverShown();
};

void ControlPlacesTest::neighboursComeAndGo_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<QRect>("screen");
  for (const char* build : {"CIL", "HIL-", "HIL"}) {
    QTest::addRow("%s, one row", build) << std::string(build) << QRect(0, 0, 1920, 1040);
    QTest::addRow("%s, wrapped at 1024x768", build) << std::string(build) << QRect(0, 0, 1024, 768);
  }
}

// Every control stands where it stands with all of them shown, in every
// state: each one hidden alone, each one shown alone, and random mixes, with
// the short and the long captions.
void ControlPlacesTest::neighboursComeAndGo() {
  ProgramFixture f;
  const auto calc = ShownForRow(f);
  TfrmQV& m = f.Program->Main();
  const std::vector<QWidget*> controls = ComingAndGoing(m);
  const std::size_t n = controls.size();
  auto apply = [&](const std::vector<bool>& shown, bool longCaptions) {
    for (std::size_t i = 0; i < n; ++i) controls[i]->setVisible(shown[i]);
    LongCaptions(m, longCaptions);
    QCoreApplication::processEvents();
  };
  apply(std::vector<bool>(n, true), true);
  const auto reference = Places(m);
  const int width = m.width();

  std::vector<std::pair<std::vector<bool>, bool>> states;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<bool> allButOne(n, true);
    allButOne[i] = false;
    states.emplace_back(allButOne, i % 2 == 0);
    std::vector<bool> onlyOne(n, false);
    onlyOne[i] = true;
    states.emplace_back(onlyOne, i % 2 == 1);
  }
  std::mt19937 random(26);
  for (int k = 0; k < 100; ++k) {
    std::vector<bool> mix(n);
    for (std::size_t i = 0; i < n; ++i) mix[i] = random() % 2 == 1;
    states.emplace_back(mix, random() % 2 == 1);
  }
  for (const auto& [shown, longCaptions] : states) {
    apply(shown, longCaptions);
    QString hidden;
    for (std::size_t i = 0; i < n; ++i)
      if (!shown[i]) hidden += controls[i]->objectName() + QLatin1Char(' ');
    const QStringList moved = Moved(reference, Places(m));
    QVERIFY2(moved.isEmpty(), qPrintable(QStringLiteral("hidden: ") + hidden + QLatin1Char('\n') +
                                         moved.join(QLatin1Char('\n'))));
    QCOMPARE(m.width(), width);
  }
}

void ControlPlacesTest::showAllStaysUnderTheMouse_data() { neighboursComeAndGo_data(); }

// "Show All" clicked twice in the same place: the first click checks it and
// hides "Show 1", the second unchecks it again.
void ControlPlacesTest::showAllStaysUnderTheMouse() {
  ProgramFixture f;
  const auto calc = ShownForRow(f);
  TfrmQV& m = f.Program->Main();
  // The shown Reliability step made to count more than 1000 Dabs: "Show 1"
  // and "Show All" are offered on the Dab page.
  ResultLists& r = f.Program->Results;
  if (m.Profile().SingleDabList) {
    *As<TCountNode>(r.RelDabCounts.First())->Count = 1114;
  } else {
    Browse(m, true, false, 1, 3);
    *CountOf(r.RelDabCounts, 1, 3).Count = 1114;
  }
  m.pcMain->setCurrentIndex(kDabPage);
  m.FillMinDabGrid();
  QCoreApplication::processEvents();
  QVERIFY(OwnVisible(m.cbsd) && OwnVisible(m.btcancel));
  const QPoint spot = m.cbsd->mapTo(&m, m.cbsd->rect().center());
  const QRect showOne(m.btcancel->mapTo(&m, QPoint(0, 0)), m.btcancel->size());
  auto clickShowAll = [&] {
    QWidget* under = m.childAt(spot);
    QVERIFY2(under == m.cbsd,
             qPrintable(QStringLiteral("under the mouse: ") +
                        (under ? under->metaObject()->className() + QStringLiteral(" ") +
                                     under->objectName()
                               : QStringLiteral("nothing"))));
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&m, spot));
    QCoreApplication::processEvents();
  };
  clickShowAll();
  QVERIFY(m.cbsd->isChecked());
  QVERIFY(!OwnVisible(m.btcancel));
  clickShowAll();
  QVERIFY(!m.cbsd->isChecked());
  QVERIFY(OwnVisible(m.btcancel));
  QCOMPARE(QRect(m.btcancel->mapTo(&m, QPoint(0, 0)), m.btcancel->size()), showOne);
}

void ControlPlacesTest::noRoomForControlsNeverShown_data() { neighboursComeAndGo_data(); }

// The browsing group ends with the last control the build shows, on either
// page and with every strategy: the builds without the view box keep no room
// for it (which could put the group on a row of its own).
void ControlPlacesTest::noRoomForControlsNeverShown() {
  ProgramFixture f;
  const auto calc = ShownForRow(f);
  TfrmQV& m = f.Program->Main();
  QWidget* group = m.findChild<QWidget*>(QStringLiteral("pnlBrowsing"));
  QVERIFY(group);
  int right = 0;
  auto look = [&] {
    QCoreApplication::processEvents();
    for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisibleTo(group)) right = std::max(right, w->geometry().right() + 1);
  };
  look();  // the generalisations with their filter boxes
  m.cbIL->setChecked(false);
  look();
  m.pcMain->setCurrentIndex(kDabPage);
  look();
  m.Minimal_abnormality->setChecked(true);
  look();
  if (!m.Profile().SingleDabList) {
    m.rbabn->setChecked(true);
    look();
  }
  QCOMPARE(group->width(), right);
}

QTEST_MAIN(ControlPlacesTest)
#include "control_places_test.moc"
