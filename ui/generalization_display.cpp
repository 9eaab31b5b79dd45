// The generalisation grid's fill.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include <new>

#include "display_clock.h"
#include "generalization_rows.h"
#include "main_window.h"
#include "result_grids.h"
#include "string_grid.h"

namespace {

constexpr int kGeneralizationPage = 3;

}  // namespace

void TfrmQV::FillKorvexGrid() {
  const bool onPage = pcMain->currentIndex() == kGeneralizationPage;
  {
    // The rows reach the view in one piece, when the fill ends.
    TGridFill gridFill(*sgKorvex);
    ResetGrid(*sgKorvex, {"Nr.", "Quarvel", "Condition"});
    if (onPage) tbKorvex->hide();
    // Only a stop asked for while the rows are listed ends the listing, not
    // one left from the calculation.
    state_.StopFlag = false;

    const TKorvexView view{Reliability->isChecked(), sb_niveau->value(), cbafleidbaar->isChecked(),
                           cbnietafleidbaar->isChecked(), cbgeel->isChecked(),
                           cbimp->isChecked(), cbdiv->isChecked(), cbuc->isChecked()};
    TKorvexWork work{state_, DisplayClockOr(DisplayClock),
                     [this](const TKorvexRow& R) {
                       VoegToeInGrid(R.Nr, R.Gen, R.Condition, R.DabOrSet, R.NotDerivable,
                                     R.FromPart, R.Step, R.Depth, R.Level);
                     },
                     ::ShowCheckProgress(state_, *this),
                     [this](bool Shown) {
                       lblcheck->setVisible(Shown);
                       pbcheck->setVisible(Shown);
                     }};
    TKorvexFill fill;
    try {
      fill = ListKorvexRows(results_, view, work);
    } catch (const std::bad_alloc&) {
      // The listing did not come to hide its progress.
      lblcheck->hide();
      pbcheck->hide();
      OutOfMemoryWhileShowing();
    }
    if (fill.LabelWritten) {
      lblmodels->setText(QString::fromLatin1(fill.ModelsLabel));
      for (int col = 3; col <= 6; ++col)
        sgKorvex->SetCell(col, 0, fill.Headers[static_cast<std::size_t>(col - 3)]);
    }
  }

  if (onPage) {
    tbKorvex->show();
    ShowPage(kGeneralizationPage);
  }
  ColumnMinimums.ResetKorvex();
  SetKorvexColWidths();
}
