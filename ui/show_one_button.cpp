// "Show 1": the Dab-number dialog, then the listing below the grid's rows,
// with the button reading "CANCEL" while the listing runs.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include "control_state.h"
#include "dab_number_dialog.h"
#include "desktop.h"
#include "main_window.h"
#include "result_lists.h"
#include "show_one.h"
#include "string_grid.h"

namespace {

constexpr int kDabPage = 2;

}  // namespace

void TfrmQV::ShowOne() {
  if (!frmdabnumber_) return;
  Tfrmdabnumber& dialog = *frmdabnumber_;
  dialog.cblevel->setVisible(Reliability->isChecked() ||
                             (rbabn->isChecked() && !cbIL->isChecked()));
  EnableMainWindow(false);
  SetCalcCursor(crHourGlass);
  const std::int64_t wanted = dialog.ShowModal();
  btcancel->setText(QStringLiteral("CANCEL"));
  std::string notFound;
  if (wanted != 0) {
    const int page = pcMain->currentIndex();
    if (page == kDabPage) tbMinDab->hide();
    const TShowOneRequest request{wanted, dialog.btnall->isChecked(),
                                  dialog.cblevel->isChecked(), dialog.cbsu->isChecked()};
    const TShowOneView view{Reliability->isChecked(), rbabn->isChecked(), OwnVisible(gbview),
                            cbIL->isChecked(),        sb_niveau->value(),
                            sb_niveau_mindabma->value(), profile_.SingleDabList};
    TListingWork work = DabGridListing();
    {
      // The rows reach the view in one piece, when the listing ends.
      TGridFill gridFill(*sgMindabg);
      notFound = ShowOneListing(results_, view, request, work, [this](bool Shown) {
        pbcheck->setVisible(Shown);
        lblcheck->setVisible(Shown);
      });
    }
    ColumnMinimums.ResetMinDab();
    SetMinDabColWidths();
    if (page == kDabPage) {
      tbMinDab->show();
      ShowPage(kDabPage);
    }
  }
  btcancel->setText(QStringLiteral("Show 1"));
  pbcheck->hide();
  lblcheck->hide();
  EnableMainWindow(true);
  SetCalcCursor(crDefault);
  // Said over the grid as the walk left it, not over a hidden page.
  if (!notFound.empty()) desktop_.ShowMessage(this, notFound);
}
