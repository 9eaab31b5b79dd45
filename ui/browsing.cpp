// Browsing the results of a calculation: the level and step bars, the page
// change, the IL box, the strategy radios, the filter boxes of the
// generalisation grid, and the view radios and "Show All" of the Dab grid.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>

#include "busy_frame.h"
#include "calculation_driver.h"
#include "control_state.h"
#include "result_lists.h"

namespace {

// Tab indices of pcMain that pcMainChange, cbILClick and the radios test against.
constexpr int kDabPage = 2;
constexpr int kGeneralizationPage = 3;

// For example, level 2 of 5 gives "Level : 2 / 5".
QString LevelText(int Level, int LevelCount) {
  return QStringLiteral("Level : %1 / %2").arg(Level).arg(LevelCount);
}

// Reads the bar itself, so a bar with value 1 and maximum 4 gives "Step : 1 / 4".
QString StepText(const QScrollBar& StepBar) {
  return QStringLiteral("Step : %1 / %2").arg(StepBar.value()).arg(StepBar.maximum());
}

void SetVisible(std::initializer_list<QWidget*> Widgets, bool Visible) {
  for (QWidget* w : Widgets) w->setVisible(Visible);
}

}  // namespace

void TfrmQV::sb_niveauScroll() {
  const int level = sb_niveau->value();
  // A scroll that ends on the level already shown refills nothing.
  if (level == ShownLevel) return;
  ShownLevel = level;
  TBusyFrame frame(*this);
  st_niveau->setText(LevelText(level, state_.LevelCount));
  // Level k of L has L - k + 1 steps; the bar lowers a position above that.
  sb_niveau_mindabma->setMaximum(std::max(1, sb_niveau->maximum() - level + 1));
  // The step label is set after the new maximum, so it shows the value as clamped by it.
  st_niveau_mindabma->setText(StepText(*sb_niveau_mindabma));
  FillKorvexGrid();
  FillMinDabGrid();
}

void TfrmQV::sb_niveau_mindabmaScroll() {
  TBusyFrame frame(*this);
  st_niveau_mindabma->setText(StepText(*sb_niveau_mindabma));
  // Only the Dab grid depends on the step bar, so the generalisation grid is left as it is.
  FillMinDabGrid();
}

void TfrmQV::pcMainChange() {
  // Before any calculation there are no Dab lists, and the page change leaves every browsing
  // control as it was.
  if (results_.RelDabLists.Empty()) return;
  TBusyFrame frame(*this);
  const bool il = cbIL->isChecked();
  switch (pcMain->currentIndex()) {
    case kGeneralizationPage:
      SetVisible({st_niveau_mindabma, sb_niveau_mindabma, gbview, cbsd, btcancel}, false);
      SetVisible({Strategy, cbafleidbaar, cbnietafleidbaar, lblmodels, cbgeel, cbimp, cbdiv, cbIL},
                 true);
      if (!il) SetVisible({st_niveau, sb_niveau}, true);
      break;
    case kDabPage:
      // cbsd is only ever shown here, never hidden on this page; the cancel button appears only
      // while cbsd is visible and unchecked.
      if (results_.DabCount > kShowAllDabLimit) cbsd->show();
      btcancel->setVisible(OwnVisible(cbsd) && !cbsd->isChecked());
      if (profile_.SingleDabList) {
        // One Dab set for all steps: the step bar serves choice sets only.
        SetVisible({st_niveau_mindabma, sb_niveau_mindabma},
                   Minimal_abnormality->isChecked() && !il);
      } else {
        gbview->setVisible(Minimal_abnormality->isChecked() && results_.MADabsComputed);
        if (il) {
          SetVisible({st_niveau_mindabma, sb_niveau_mindabma}, false);
        } else {
          if (results_.MADabsComputed) gbview->show();
          SetVisible({st_niveau_mindabma, sb_niveau_mindabma}, true);
        }
      }
      SetVisible({Strategy, cbIL}, true);
      SetVisible({cbafleidbaar, cbnietafleidbaar, lblmodels, cbgeel, cbimp, cbdiv, cbuc}, false);
      if (!il) SetVisible({st_niveau, sb_niveau}, true);
      break;
    // Every other page hides all browsing controls.
    default:
      SetVisible({cbsd, btcancel, st_niveau_mindabma, sb_niveau_mindabma, gbview, cbafleidbaar,
                  cbnietafleidbaar, lblmodels, Strategy, st_niveau, sb_niveau, cbIL, cbgeel,
                  cbimp, cbdiv, cbuc},
                 false);
  }
}

void TfrmQV::cbILClick() {
  TBusyFrame frame(*this);
  const bool onDabPage = pcMain->currentIndex() == kDabPage;
  if (cbIL->isChecked()) {
    // With IL only the last level is shown, and by L - k + 1 it has one step, hence the range
    // 1..1; nothing is refilled when the bar is already there.
    if (sb_niveau->value() != state_.LevelCount) {
      sb_niveau->setValue(sb_niveau->maximum());
      FillKorvexGrid();
      sb_niveau_mindabma->setRange(1, 1);
      FillMinDabGrid();
    }
    SetVisible({st_niveau, sb_niveau, st_niveau_mindabma, sb_niveau_mindabma}, false);
    if (!profile_.SingleDabList)
      gbview->setVisible(results_.MADabsComputed && Minimal_abnormality->isChecked() && onDabPage);
  } else {
    // A disabled level label: only the first level and IL were calculated.
    if (!OwnEnabled(st_niveau)) {
      sb_niveau->setValue(1);
      FillKorvexGrid();
      // The first level has L - 1 + 1 = L steps, so the step bar reaches LevelCount.
      sb_niveau_mindabma->setMaximum(state_.LevelCount);
      // The level bar stays at 1 and is disabled, since no other level was calculated.
      sb_niveau->setEnabled(false);
      FillMinDabGrid();
    }
    if (profile_.SingleDabList && onDabPage && Minimal_abnormality->isChecked()) {
      SetVisible({st_niveau_mindabma, sb_niveau_mindabma}, true);
    } else if (!profile_.SingleDabList && onDabPage) {
      if (results_.MADabsComputed) gbview->show();
      SetVisible({st_niveau_mindabma, sb_niveau_mindabma}, true);
    } else {
      SetVisible({gbview, st_niveau_mindabma, sb_niveau_mindabma}, false);
    }
    SetVisible({st_niveau, sb_niveau}, true);
    UpdateLevelScrollBars();
    // Both labels are written after the bars have their final values and ranges.
    st_niveau->setText(LevelText(sb_niveau->value(), state_.LevelCount));
    st_niveau_mindabma->setText(StepText(*sb_niveau_mindabma));
  }
  // The grids now show the bar's level: a later scroll back to the level
  // shown before must refill them.
  ShownLevel = sb_niveau->value();
}

void TfrmQV::ReliabilityClick() {
  TBusyFrame frame(*this);
  FillKorvexGrid();
  FillMinDabGrid();
  const int page = pcMain->currentIndex();
  const bool il = cbIL->isChecked();
  // The view box is always hidden here, whatever page is shown.
  gbview->hide();
  // The one Dab set of the HIL builds needs no step.
  SetVisible({st_niveau_mindabma, sb_niveau_mindabma},
             page == kDabPage && !il && !profile_.SingleDabList);
  if (page == kDabPage || page == kGeneralizationPage) {
    cbIL->show();
    SetVisible({st_niveau, sb_niveau}, !il);
  }
}

void TfrmQV::Minimal_abnormalityClick() {
  TBusyFrame frame(*this);
  FillKorvexGrid();
  FillMinDabGrid();
  const int page = pcMain->currentIndex();
  const bool il = cbIL->isChecked();
  if (page == kDabPage || page == kGeneralizationPage) SetVisible({st_niveau, sb_niveau}, !il);
  // In the HIL builds the view box is left as it was.
  if (!profile_.SingleDabList) gbview->setVisible(page == kDabPage && results_.MADabsComputed);
  SetVisible({st_niveau_mindabma, sb_niveau_mindabma}, page == kDabPage && !il);
}

// The filter boxes change only the generalisation grid, so only it is refilled.
void TfrmQV::cbgeelClick() {
  TBusyFrame frame(*this);
  FillKorvexGrid();
}

void TfrmQV::cbimpClick() {
  TBusyFrame frame(*this);
  FillKorvexGrid();
}

void TfrmQV::cbdivClick() {
  TBusyFrame frame(*this);
  FillKorvexGrid();
}

void TfrmQV::cbucClick() {
  TBusyFrame frame(*this);
  FillKorvexGrid();
}

// The view radios change only the Dab grid.
void TfrmQV::rbabnClick() {
  TBusyFrame frame(*this);
  FillMinDabGrid();
}

void TfrmQV::rbsetsClick() {
  TBusyFrame frame(*this);
  FillMinDabGrid();
}

void TfrmQV::cbsdClick() {
  TBusyFrame frame(*this);
  // The cancel button shows only on the Dab page while "Show All" is unchecked.
  btcancel->setVisible(pcMain->currentIndex() == kDabPage && !cbsd->isChecked());
  FillMinDabGrid();
}
