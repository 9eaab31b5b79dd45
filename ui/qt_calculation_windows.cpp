/*
 * Carries out a calculation's window requests by forwarding each one to the main window, the
 * progress window or the desktop. Two calls do more than forward. ShowResultControls swaps the
 * main window's controls into the results view. ShowStartTime and ShowElapsedTime format their
 * time through TimeText for the calc-time label.
 */
#include "qt_calculation_windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTime>
#include <cmath>

#include "control_state.h"
#include "desktop.h"
#include "main_window.h"
#include "progress_window.h"

namespace {

// Indices of pages of pcMain: btcancel can only appear on kDabPage, and ShowResultControls opens
// kGeneralizationPage.
constexpr int kDabPage = 2;
constexpr int kGeneralizationPage = 3;

QString TimeText(double Seconds) {
  // Rounds to whole milliseconds and wraps at one day: 90061.4 s gives 5061400 ms, shown as
  // "01:24:21". The remainder of a negative value stays negative, so it is clamped to 0 and shows
  // "00:00:00".
  const auto ms = static_cast<qint64>(std::llround(Seconds * 1000.0)) % (24LL * 3600 * 1000);
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms < 0 ? 0 : ms))
      .toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

void TCalculationWindows::ShowProgressWindow(bool Visible) { progress_.setVisible(Visible); }

void TCalculationWindows::SetProgressTransparent(bool On) { progress_.SetTransparentColour(On); }

void TCalculationWindows::ClearModelsLabel() { main_.lblmodels->clear(); }

void TCalculationWindows::ReleaseResultRows() { main_.ReleaseResultRows(); }

void TCalculationWindows::UpdateShowOneButton() {
  // The show-one button appears only on the Dab page, and only while cbsd is itself shown and not
  // checked.
  main_.btcancel->setVisible(main_.pcMain->currentIndex() == kDabPage && OwnVisible(main_.cbsd) &&
                             !main_.cbsd->isChecked());
}

void TCalculationWindows::SetShowAll(bool Checked, bool Visible) {
  main_.cbsd->setChecked(Checked);
  main_.cbsd->setVisible(Visible);
}

void TCalculationWindows::HideShowAllAndShowOne() {
  main_.cbsd->hide();
  main_.btcancel->hide();
}

void TCalculationWindows::ResetMinimumColumnWidths() { main_.ColumnMinimums.Reset(); }

void TCalculationWindows::ApplyMinimumColumnWidths() {
  main_.SetMinDabColWidths();
  main_.SetKorvexColWidths();
}

void TCalculationWindows::ShowStartTime(double TimeOfDay) {
  // TimeOfDay is a fraction of a day: 0.5 gives 43200 s, shown as "12:00:00".
  main_.lblcaltime->setText(TimeText(TimeOfDay * 86400.0));
}

void TCalculationWindows::ShowElapsedTime(double Seconds) {
  main_.lblcaltime->setText(TimeText(Seconds));
}

void TCalculationWindows::EnableMainWindow(bool Enabled) { main_.EnableMainWindow(Enabled); }

void TCalculationWindows::SetCalcCursor(std::int32_t Cursor) { main_.SetCalcCursor(Cursor); }

void TCalculationWindows::ShowResultControls() {
  TfrmQV& m = main_;
  for (QWidget* w : std::initializer_list<QWidget*>{m.st_niveau, m.sb_niveau, m.gbview}) w->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{m.Strategy, m.cbIL, m.cbafleidbaar,
                                                    m.cbnietafleidbaar, m.cbgeel, m.cbdiv, m.cbimp,
                                                    m.lblmodels})
    w->show();
  if (!m.cbIL->isChecked()) {
    m.sb_niveau->show();
    m.st_niveau->show();
  }
  m.ShowPage(kGeneralizationPage);
  m.show();
}

void TCalculationWindows::ShowResults() {
  main_.UpdateLevelScrollBars();
  main_.ShowLevelResults();
}

void TCalculationWindows::Beep() { desktop_.Beep(); }
