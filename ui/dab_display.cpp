// The Dab grid's fill and the level and step controls after a calculation.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <new>

#include "control_state.h"
#include "dab_rows.h"
#include "desktop.h"
#include "display_clock.h"
#include "grid_headers.h"
#include "main_window.h"
#include "method_dialog.h"
#include "result_grids.h"
#include "result_lists.h"
#include "string_grid.h"

namespace {

constexpr int kDabPage = 2;

QString Latin1(const std::string& Text) { return QString::fromLatin1(Text); }

}  // namespace

// Falls back to one SystemClock shared by every caller when no display clock is set, so the
// listing always has a clock to time its refreshes against.
IClock& DisplayClockOr(IClock* Clock) {
  static SystemClock system;
  return Clock ? *Clock : system;
}

// Bundles what the Dab listing needs: the shared calculation state, the display clock, a row sink
// that appends to sgMindabg, the progress reports of state_, and a message box shown over this
// window.
TListingWork TfrmQV::DabGridListing() {
  return {state_,
          DisplayClockOr(DisplayClock),
          [this](const std::string& Nr, const std::string& Full, const std::string& Short,
                 const std::string& Level) { AddMinDabRow(Nr, Full, Short, Level); },
          ::ShowCheckProgress(state_, *this),
          CountProgress(state_),
          [this](const std::string& Text) { desktop_.ShowMessage(this, Text); }};
}

void TfrmQV::FillMinDabGrid() {
  pbcheck->show();
  lblcheck->show();
  // Read before the fill begins: the grid's toolbar is hidden during the fill and shown again only
  // when the Dab page was current at the start.
  const bool onDabPage = pcMain->currentIndex() == kDabPage;
  {
    // The rows reach the view in one piece, when the fill ends.
    TGridFill gridFill(*sgMindabg);
    ResetGrid(*sgMindabg, {"Nr."});
    // While the grid fills, a click asks "Stop?".
    btcancel->setText(QStringLiteral("CANCEL"));
    btcancel->show();
    state_.StopFlag = false;
    if (onDabPage) tbMinDab->hide();

    const TDabView view{Reliability->isChecked(),    cbIL->isChecked(),
                        rbabn->isChecked(),          cbsd->isChecked(),
                        sb_niveau->value(),          sb_niveau_mindabma->value(),
                        profile_.SingleDabList};
    WriteMinDabHeaders(*sgMindabg, DabsListed(view.Reliability, view.AbnView));
    TListingWork work = DabGridListing();
    // An allocation failure while listing is reported through DisplayFailed instead of leaving the
    // fill, so the controls below are still restored.
    try {
      ListMinDabRows(results_, view, work);
    } catch (const std::bad_alloc&) {
      DisplayFailed();
    }
  }

  // Show All is offered only when there are more Dabs than kDabRowLimit, and only while the Dab
  // page is current.
  if (results_.DabCount <= kDabRowLimit)
    cbsd->hide();
  else
    cbsd->setVisible(pcMain->currentIndex() == kDabPage);
  if (onDabPage) {
    tbMinDab->show();
    ShowPage(kDabPage);
  }
  ColumnMinimums.ResetMinDab();
  SetMinDabColWidths();
  btcancel->setText(QStringLiteral("Show 1"));
  // Show 1 is offered only on the Dab page while the Show All box is visible and unchecked.
  btcancel->setVisible(pcMain->currentIndex() == kDabPage && OwnVisible(cbsd) &&
                       !cbsd->isChecked());
  pbcheck->hide();
  lblcheck->hide();
}

void TfrmQV::UpdateLevelScrollBars() {
  // A zero level count is raised to 1, so the level bar always has at least one level to show.
  if (state_.LevelCount == 0) state_.LevelCount = 1;
  const std::int32_t levels = state_.LevelCount;
  sb_niveau->setMaximum(levels);
  // Steps left from the shown level: with 5 levels and level 2 shown, the step bar runs to 4. Its
  // value is lowered before its maximum is set.
  const std::int32_t steps = levels - sb_niveau->value() + 1;
  if (sb_niveau_mindabma->value() > steps) sb_niveau_mindabma->setValue(steps);
  sb_niveau_mindabma->setMaximum(steps);
  if (sb_niveau->value() > levels) sb_niveau->setValue(levels);
}

void TfrmQV::ShowLevelResults() {
  const std::int32_t levels = state_.LevelCount;
  const TCalculationOptions options = method_ ? method_->Options() : TCalculationOptions{};
  sb_niveau->setMaximum(levels);
  // With cbxil1, the level bar can move only when cbAllexil is set. Otherwise it shows the last
  // level when cbIL is allowed and checked, and level 1 when it is not.
  if (options.cbxil1) {
    const bool between = options.cbAllexil;
    if (between) {
      if (sb_niveau->value() > levels) sb_niveau->setValue(levels);
    } else {
      sb_niveau->setValue(options.cbIL && cbIL->isChecked() ? levels : 1);
    }
    sb_niveau->setEnabled(between);
    st_niveau->setEnabled(between);
    if (options.cbIL) {
      cbIL->setEnabled(true);
      if (cbIL->isChecked()) sb_niveau->setValue(levels);
    } else {
      cbIL->setChecked(false);
      cbIL->setEnabled(false);
    }
  } else {
    // Without cbxil1, only the last level is shown: cbIL is forced on and disabled, and the level
    // controls are hidden.
    cbIL->setChecked(true);
    cbIL->setEnabled(false);
    sb_niveau->setMaximum(levels);
    sb_niveau->setValue(sb_niveau->maximum());
    sb_niveau->hide();
    st_niveau->hide();
  }
  // Strategy and the two view radios can be changed only when both minimal abnormality and
  // reliability were calculated.
  const bool both = options.cbminimalabnormality && options.cbreliability;
  for (QWidget* w : std::initializer_list<QWidget*>{Strategy, Reliability, Minimal_abnormality})
    w->setEnabled(both);

  // The grids below show the level the bar has come to; a scroll back to
  // the level shown before must refill them.
  const std::int32_t level = sb_niveau->value();
  ShownLevel = level;
  st_niveau->setText(Latin1("Level : " + std::to_string(level) + " / " + std::to_string(levels)));
  // Example: 4 levels with level 3 shown leave 2 steps.
  const std::int32_t steps = levels - level + 1;
  if (sb_niveau_mindabma->value() > steps) sb_niveau_mindabma->setValue(steps);
  sb_niveau_mindabma->setMaximum(steps);

  // Checking a radio runs its handler, which fills both grids.
  if (options.cbminimalabnormality && !options.cbreliability && !Minimal_abnormality->isChecked()) {
    Minimal_abnormality->setChecked(true);
  } else if (!options.cbminimalabnormality && !Reliability->isChecked()) {
    Reliability->setChecked(true);
  } else {
    // No radio changed here, so no handler refills the grids; both are filled directly.
    FillMinDabGrid();
    FillKorvexGrid();
  }
  st_niveau_mindabma->setText(Latin1("Step : " + std::to_string(sb_niveau_mindabma->value()) +
                                     " / " + std::to_string(sb_niveau_mindabma->maximum())));
  // btnCalculateClick marks a calculation as failed when it never reaches this point.
  resultsShown_ = true;
}
