// The generalisation grid's fill.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include <array>
#include <memory>
#include <new>
#include <vector>

#include "display_clock.h"
#include "generalization_rows.h"
#include "grid_headers.h"
#include "main_window.h"
#include "result_grids.h"
#include "string_grid.h"

namespace {

constexpr int kGeneralizationPage = 3;

// The planned rows of a level in the grid: a row's cells are made when the
// view paints them (it asks for one row's cells in turn, so the last row's
// are kept); the number column needs no more than the running number.
class TKorvexGridRows final : public TComputedRows {
 public:
  explicit TKorvexGridRows(std::unique_ptr<TKorvexRowPlan> Plan) : plan_(std::move(Plan)) {}

  int Count() const override { return static_cast<int>(plan_->Size()); }

  // Asked for while the grid paints: out of memory leaves the cell empty,
  // as nothing may leave a paint.
  std::string Cell(int Col, int Index) const override {
    try {
      const auto index = static_cast<std::size_t>(Index);
      if (Col == 0) return plan_->Nr(index);
      if (index != cachedIndex_) {
        cachedIndex_ = static_cast<std::size_t>(-1);
        const TKorvexRow r = plan_->Row(index);
        cached_ = GeneralizationCells(r.Nr, r.Gen, r.Condition, r.DabOrSet, r.NotDerivable,
                                      r.FromPart, r.Step, r.Depth, r.Level);
        cachedIndex_ = index;
      }
      return cached_[static_cast<std::size_t>(Col)];
    } catch (const std::bad_alloc&) {
      return {};
    }
  }

 private:
  std::unique_ptr<TKorvexRowPlan> plan_;
  mutable std::size_t cachedIndex_ = static_cast<std::size_t>(-1);
  mutable std::array<std::string, 7> cached_;
};

}  // namespace

void TfrmQV::FillKorvexGrid() {
  const bool onPage = pcMain->currentIndex() == kGeneralizationPage;
  {
    // The rows reach the view in one piece, when the fill ends.
    TGridFill gridFill(*sgKorvex);
    ResetGrid(*sgKorvex, {});
    WriteKorvexHeaders(*sgKorvex, Reliability->isChecked());
    if (onPage) tbKorvex->hide();
    // Only a stop asked for while the rows are listed ends the listing, not
    // one left from the calculation.
    state_.StopFlag = false;

    const TKorvexView view{Reliability->isChecked(), sb_niveau->value(), cbafleidbaar->isChecked(),
                           cbnietafleidbaar->isChecked(), cbgeel->isChecked(),
                           cbimp->isChecked(), cbdiv->isChecked(), cbuc->isChecked()};
    // Rows besides the plan's come after them.
    std::vector<TKorvexRow> after;
    TKorvexWork work{state_, DisplayClockOr(DisplayClock),
                     [&after](const TKorvexRow& R) { after.push_back(R); },
                     ::ShowCheckProgress(state_, *this),
                     [this](bool Shown) {
                       lblcheck->setVisible(Shown);
                       pbcheck->setVisible(Shown);
                     }};
    TKorvexFill fill;
    try {
      fill = PlanKorvexRows(results_, view, work);
      if (fill.Plan && fill.Plan->Size() > 0)
        sgKorvex->InsertComputedRows(std::make_unique<TKorvexGridRows>(std::move(fill.Plan)));
      for (const TKorvexRow& R : after)
        VoegToeInGrid(R.Nr, R.Gen, R.Condition, R.DabOrSet, R.NotDerivable, R.FromPart, R.Step,
                      R.Depth, R.Level);
    } catch (const std::bad_alloc&) {
      // The listing did not come to hide its progress.
      lblcheck->hide();
      pbcheck->hide();
      DisplayFailed();
    }
    if (fill.LabelWritten) lblmodels->setText(QString::fromLatin1(fill.ModelsLabel));
  }

  if (onPage) {
    tbKorvex->show();
    ShowPage(kGeneralizationPage);
  }
  ColumnMinimums.ResetKorvex();
  SetKorvexColWidths();
}
