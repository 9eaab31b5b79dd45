// The windows' layout as a user sees it: the level and step bars show where
// they stand.
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "main_window.h"
#include "program_fixture.h"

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

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void levelAndStepThumbsShowOnePosition();
};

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

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
