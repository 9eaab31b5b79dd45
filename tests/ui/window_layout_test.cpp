// The windows' layout as a user sees it: no control clipped or covered,
// controls that appear never widen the main window, the busy counter at the
// window's text size, and level and step bars that show where they stand;
// the windows open inside the free area of the screen, and the bottom panel
// keeps every control in reach on a 1024x768 screen.
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>

#include "control_state.h"
#include "dab_number_dialog.h"
#include "display_program.h"
#include "layout_checks.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "rich_edit.h"
#include "window_placement.h"

namespace {

// The thumb and the groove of a horizontal scroll bar, as its style lays them out.
struct ThumbAndGroove {
  int Thumb;
  int Groove;
};

ThumbAndGroove Measure(const QScrollBar& Bar) {
  QStyleOptionSlider o;
  o.initFrom(&Bar);
  o.orientation = Bar.orientation();
  o.minimum = Bar.minimum();
  o.maximum = Bar.maximum();
  o.sliderPosition = Bar.sliderPosition();
  o.sliderValue = Bar.value();
  o.singleStep = Bar.singleStep();
  o.pageStep = Bar.pageStep();
  o.subControls = QStyle::SC_All;
  QStyle* s = Bar.style();
  return {s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, &Bar).width(),
          s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, &Bar).width()};
}

// Shows the window and lets its layouts settle.
void Settle(QWidget& W) {
  W.show();
  QCoreApplication::processEvents();
}

// The busy bar and its counter, as a grid fill shows them.
void ShowBusy(TfrmQV& m) {
  m.pbcheck->show();
  m.lblcheck->setText(QStringLiteral("4274 / 20847"));
  m.lblcheck->show();
}

// A calculation shown on the generalisation page, its shown Reliability step
// made to count more than 1000 Dabs.
std::unique_ptr<HeadlessCalculation> ManyDabsShown(ProgramFixture& f) {
  TProgram& p = f.Start(Settings());
  auto calc = CalculatedAndShown(f);
  TfrmQV& m = p.Main();
  Browse(m, true, false, 1, 3);
  *CountOf(p.Results.RelDabCounts, 1, 3).Count = 1114;
  return calc;
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void levelAndStepThumbsShowOnePosition();
  void shownControlsDoNotWidenTheWindow();
  void mainWindowControlsReadInEveryState();
  void groupBoxRadiosBelowTheTitle();
  void busyCounterAtTheWindowsTextSize();
  void methodDialogControlsRead_data();
  void methodDialogControlsRead();
  void dabNumberDialogControlsRead();
  void windowsOpenInsideTheFreeArea_data();
  void windowsOpenInsideTheFreeArea();
  void bottomPanelInReachAt1024x768();
};

void WindowLayoutTest::shownControlsDoNotWidenTheWindow() {
  ProgramFixture f;
  const auto calc = ManyDabsShown(f);
  TfrmQV& m = f.Program->Main();
  Settle(m);
  const int width = m.width();
  QCOMPARE(width, 1212);
  // "Show 1" and "Show All" appear on the Dab page.
  m.pcMain->setCurrentIndex(2);
  m.FillMinDabGrid();
  QCoreApplication::processEvents();
  QVERIFY(OwnVisible(m.btcancel) && OwnVisible(m.cbsd));
  QCOMPARE(m.width(), width);
  // A Minimal Abnormality fill writes the longer models label.
  m.Minimal_abnormality->setChecked(true);
  m.pcMain->setCurrentIndex(3);
  QCoreApplication::processEvents();
  QVERIFY(m.lblmodels->text().startsWith(QStringLiteral("M.A. models: ")));
  QCOMPARE(m.width(), width);
  // The label, "CANCEL" and "Show All" at once, the label at its longest.
  m.lblmodels->setText(QStringLiteral("M.A. models: 18446744073709551615 / 18446744073709551615"));
  m.btcancel->setText(QStringLiteral("CANCEL"));
  for (QWidget* w : std::initializer_list<QWidget*>{m.lblmodels, m.btcancel, m.cbsd}) w->show();
  QCoreApplication::processEvents();
  QCOMPARE(m.width(), width);
  QVERIFY_LAID_OUT(m);
}

void WindowLayoutTest::mainWindowControlsReadInEveryState() {
  ProgramFixture f;
  const auto calc = ManyDabsShown(f);
  TfrmQV& m = f.Program->Main();
  Settle(m);
  // The generalisation page with its filter boxes, busy while it fills.
  QVERIFY(OwnVisible(m.cbafleidbaar) && OwnVisible(m.Strategy) && OwnVisible(m.btnmethod));
  QVERIFY_LAID_OUT(m);
  ShowBusy(m);
  QVERIFY_LAID_OUT(m);
  // The Dab page with the view box, both bars, "Show 1" and "Show All".
  m.cbIL->setChecked(false);
  m.Minimal_abnormality->setChecked(true);
  m.pcMain->setCurrentIndex(2);
  QCoreApplication::processEvents();
  for (QWidget* w : std::initializer_list<QWidget*>{m.gbview, m.sb_niveau, m.sb_niveau_mindabma,
                                                    m.st_niveau_mindabma, m.cbIL})
    QVERIFY2(OwnVisible(w), qPrintable(w->objectName()));
  QVERIFY_LAID_OUT(m);
  // Without the split option: one calculate button of full height.
  f.Program->Method().cbsplit->setChecked(false);
  QVERIFY_LAID_OUT(m);
  // With the entry box.
  m.btnChangeClick();
  QCoreApplication::processEvents();
  QVERIFY_LAID_OUT(m);
}

void WindowLayoutTest::groupBoxRadiosBelowTheTitle() {
  ProgramFixture f;
  TfrmQV& m = f.Start().Main();
  Settle(m);
  for (QGroupBox* box : {m.Strategy, m.gbview}) {
    box->show();
    QCoreApplication::processEvents();
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, nullptr,
                                                     QStyle::SC_GroupBoxLabel, box);
    for (QRadioButton* r : box->findChildren<QRadioButton*>()) {
      QVERIFY2(r->geometry().top() >= box->contentsRect().top(), qPrintable(r->objectName()));
      QVERIFY2(!r->geometry().intersects(title), qPrintable(r->objectName()));
    }
    QVERIFY_LAID_OUT(m);
  }
}

void WindowLayoutTest::busyCounterAtTheWindowsTextSize() {
  ProgramFixture f;
  TfrmQV& m = f.Start().Main();
  Settle(m);
  ShowBusy(m);
  QCOMPARE(QFontInfo(m.lblcheck->font()).pixelSize(), QFontInfo(m.font()).pixelSize());
  QCOMPARE(QFontInfo(m.lblcheck->font()).pixelSize(), QFontInfo(m.btnChange->font()).pixelSize());
  // Below the busy bar, clear of the buttons, big enough for its text.
  QVERIFY(m.lblcheck->y() > m.pbcheck->geometry().bottom());
  QVERIFY_LAID_OUT(m);
}

void WindowLayoutTest::levelAndStepThumbsShowOnePosition() {
  ProgramFixture f;
  TfrmQV& m = f.Start().Main();
  for (QScrollBar* bar : {m.sb_niveau, m.sb_niveau_mindabma}) {
    QCOMPARE(bar->pageStep(), 1);
    // Four positions: the thumb is a quarter of the groove (or the style's
    // shortest thumb), never most of it.
    bar->setRange(1, 4);
    bar->setValue(2);
    const ThumbAndGroove at2 = Measure(*bar);
    const int shortest = bar->style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, bar);
    QVERIFY2(at2.Thumb <= std::max(at2.Groove / 4 + 1, shortest),
             qPrintable(QStringLiteral("thumb %1 of %2").arg(at2.Thumb).arg(at2.Groove)));
    QVERIFY(at2.Thumb < at2.Groove / 2);
  }
}


void WindowLayoutTest::methodDialogControlsRead_data() {
  QTest::addColumn<std::string>("settings");
  QTest::addColumn<std::string>("models");
  // Records in settings-file order; the models label as check data writes it.
  QTest::newRow("the dialog's own defaults") << std::string() << std::string();
  QTest::newRow("split: one wide ok button")
      << std::string("\1\1\1\1\1\1\1\1\1\0\0\1\0", 13) << std::string("18 models");
  QTest::newRow("full Dabs, not split, big model count")
      << std::string("\1\1\1\1\1\1\1\0\0\1\1\1\1", 13)
      << std::string("18446744073709551615 models");
}

void WindowLayoutTest::methodDialogControlsRead() {
  QFETCH(std::string, settings);
  QFETCH(std::string, models);
  ProgramFixture f;
  TProgram& p = f.Start(settings.empty() ? std::nullopt : std::optional<std::string>(settings));
  Tfrmmethode& d = p.Method();
  if (!models.empty()) d.SetModelsText(models);
  Settle(d);
  QVERIFY(OwnVisible(d.cbcheckmodels) && OwnVisible(d.lblmodels) && OwnVisible(d.cbmad));
  QVERIFY_LAID_OUT(d);
  // Data in the box does not move anything.
  d.redata->SetBytes("(Pa\xC9Qa)\nPb\n~Qb\nRa\n(Sa\xDA~Rb)\nPc\nQc\nRc\nSc");
  QVERIFY_LAID_OUT(d);
}

void WindowLayoutTest::dabNumberDialogControlsRead() {
  ProgramFixture f;
  Tfrmdabnumber& d = f.Start().DabNumber();
  Settle(d);
  QVERIFY_LAID_OUT(d);
  d.cblevel->hide();
  QVERIFY_LAID_OUT(d);
}

void WindowLayoutTest::windowsOpenInsideTheFreeArea_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QSize>("size");
  QTest::newRow("room to spare") << QRect(0, 0, 1920, 1040) << QSize(1212, 735);
  QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << QSize(1016, 732);
  QTest::newRow("1366x768 with a 40 px panel below") << QRect(0, 0, 1366, 728) << QSize(1212, 692);
  QTest::newRow("1366x768 with a 40 px panel above") << QRect(0, 40, 1366, 728) << QSize(1212, 692);
  QTest::newRow("second screen") << QRect(1920, 0, 1280, 800) << QSize(1212, 735);
}

// The main window opens inside the area the desktop leaves free, at the size
// it wants or what fits; the progress window too, over the main window or,
// while that is hidden, over the screen.
void WindowLayoutTest::windowsOpenInsideTheFreeArea() {
  QFETCH(QRect, area);
  QFETCH(QSize, size);
  ProgramFixture f;
  f.Desktop.Screen = area;
  TProgram& p = f.Start();
  TfrmQV& m = p.Main();
  QCOMPARE(m.size(), size);
  auto frameOf = [](const QWidget& w) { return QRect(w.pos(), w.size().grownBy(kFrameAllowance)); };
  QVERIFY(area.contains(frameOf(m)));
  Settle(m);
  QCOMPARE(m.size(), size);
  Tfrmwachten& w = p.Progress();
  w.show();
  QVERIFY(area.contains(frameOf(w)));
  w.hide();
  // Moved by the user half off the screen, the main window leaves the
  // progress window inside it all the same.
  m.move(area.right() - 100, area.top());
  w.show();
  QVERIFY(area.contains(frameOf(w)));
  w.hide();
  m.hide();
  w.show();
  QVERIFY(area.contains(frameOf(w)));
}

// At 1024x768 the window is narrower than its one row of bottom controls:
// the browsing group wraps below the buttons, and in every state every
// control of the bottom panel is inside the window, clear of the others and
// big enough for its text. With room for one row, it stays one row.
void WindowLayoutTest::bottomPanelInReachAt1024x768() {
  ProgramFixture f;
  f.Desktop.Screen = QRect(0, 0, 1024, 768);
  f.Start(Settings());
  auto calc = CalculatedAndShown(f);
  TfrmQV& m = f.Program->Main();
  Settle(m);
  QVERIFY(m.width() <= 1024 - 8);
  QVERIFY(m.minimumSizeHint().width() <= 800);
  const QWidget* actions = m.findChild<QWidget*>(QStringLiteral("pnlActions"));
  const QWidget* browsing = m.findChild<QWidget*>(QStringLiteral("pnlBrowsing"));
  QVERIFY(actions && browsing);
  QVERIFY(browsing->y() >= actions->geometry().bottom());
  auto check = [&m](const char* state) {
    QCoreApplication::processEvents();
    const QStringList faults =
        layout_checks::WindowFaults(m, *m.pnlBottom) + layout_checks::Faults(m);
    QVERIFY2(faults.isEmpty(), qPrintable(QString::fromLatin1(state) + ": " + faults.join('\n')));
  };
  check("generalisations");
  ShowBusy(m);
  check("generalisations, busy");
  m.cbIL->setChecked(false);
  m.Minimal_abnormality->setChecked(true);
  m.pcMain->setCurrentIndex(2);
  QVERIFY(OwnVisible(m.gbview) && OwnVisible(m.sb_niveau_mindabma));
  check("Dabs, every bar");
  // "Show 1", "Show All" and the models label at its longest.
  m.lblmodels->setText(QStringLiteral("M.A. models: 18446744073709551615 / 18446744073709551615"));
  for (QWidget* w : std::initializer_list<QWidget*>{m.lblmodels, m.btcancel, m.cbsd}) w->show();
  check("Dabs, Show 1 and Show All");
  f.Program->Method().cbsplit->setChecked(false);
  check("one calculate button");
  m.btnChangeClick();
  check("entry box");
  QVERIFY(OwnVisible(m.reditEnterData) && m.pcMain->height() > 200);

  // A screen with room for the window: one row.
  m.setGeometry(QRect(m.pos(), QSize(1212, 735)));
  QCoreApplication::processEvents();
  QCOMPARE(browsing->y(), actions->y());
  QVERIFY(m.pnlBottom->height() < 80);
  check("one row");
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
