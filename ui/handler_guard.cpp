// The guard around every handler the windows connect: the memory budget on
// for the handler's own work, the reserve held, and running out of memory
// ended in the program's message with the window as the handler found it:
// the grids, the browsing controls and the control the user set as they
// were, or, once the action has replaced the results, the grids empty.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <new>
#include <optional>
#include <vector>

#include "application.h"
#include "control_state.h"
#include "desktop.h"
#include "grid_headers.h"
#include "heap_budget.h"
#include "long_work.h"
#include "main_window.h"
#include "progress_window.h"
#include "result_grids.h"
#include "result_lists.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

struct WidgetState {
  QWidget* Widget;
  bool Hidden;
  bool Enabled;
};

struct ButtonState {
  QAbstractButton* Button;
  bool Checked;
  QString Text;
};

struct BarState {
  QScrollBar* Bar;
  int Minimum;
  int Maximum;
  int Value;
};

struct LabelState {
  QLabel* Label;
  QString Text;
};

}  // namespace

// What browsing the results changes besides the grids: put back when an
// action fails before it has replaced the results.
struct TfrmQV::BrowsingState {
  std::vector<WidgetState> Widgets;
  std::vector<ButtonState> Buttons;
  std::vector<BarState> Bars;
  std::vector<LabelState> Labels;
  int Page;
  std::int32_t ShownLevel;
  std::int64_t DabCount;
  TColumnMinimums ColumnMinimums;
};

struct TfrmQV::ActionSnapshot {
  int ActionDepth;
  bool MainVisible;
  std::string ApplicationTitle;
  bool ProgressVisible;
  QString ProgressTitle;
  QString ShowOneCaption;
  bool ShowOneHidden;
  bool CheckBarHidden;
  bool CheckLabelHidden;
  bool DabPageHidden;
  bool GeneralizationPageHidden;
};

TfrmQV::BrowsingState TfrmQV::Browsing() const {
  BrowsingState b{{}, {}, {}, {}, pcMain->currentIndex(), ShownLevel, results_.DabCount,
                  ColumnMinimums};
  for (QWidget* w : std::initializer_list<QWidget*>{
           gbview, Strategy, cbIL, st_niveau, sb_niveau, st_niveau_mindabma, sb_niveau_mindabma,
           cbafleidbaar, cbnietafleidbaar, cbgeel, cbimp, cbdiv, cbuc, lblmodels, btcancel, cbsd,
           Reliability, Minimal_abnormality, rbabn, rbsets, pcMain, reditInfo, reditEnterData,
           pnlKnoppen})
    b.Widgets.push_back({w, w->isHidden(), OwnEnabled(w)});
  for (QAbstractButton* a : std::initializer_list<QAbstractButton*>{
           cbIL, Reliability, Minimal_abnormality, rbabn, rbsets, cbafleidbaar, cbnietafleidbaar,
           cbgeel, cbimp, cbdiv, cbuc, cbsd, btnInfo})
    b.Buttons.push_back({a, a->isChecked(), a->text()});
  for (QScrollBar* s : {sb_niveau, sb_niveau_mindabma})
    b.Bars.push_back({s, s->minimum(), s->maximum(), s->value()});
  for (QLabel* l : {st_niveau, st_niveau_mindabma, lblmodels}) b.Labels.push_back({l, l->text()});
  return b;
}

void TfrmQV::PutBack(const BrowsingState& Before) {
  // Set quietly: no handler runs for what only goes back.
  std::vector<QSignalBlocker> quiet;
  quiet.reserve(Before.Buttons.size() + Before.Bars.size());
  for (const ButtonState& a : Before.Buttons) quiet.emplace_back(a.Button);
  for (const BarState& s : Before.Bars) quiet.emplace_back(s.Bar);
  // A radio is unchecked by checking its partner.
  for (const ButtonState& a : Before.Buttons) {
    if (a.Checked) a.Button->setChecked(true);
    a.Button->setText(a.Text);
  }
  for (const ButtonState& a : Before.Buttons)
    if (!a.Checked && !a.Button->autoExclusive()) a.Button->setChecked(false);
  for (const BarState& s : Before.Bars) {
    s.Bar->setRange(s.Minimum, s.Maximum);
    s.Bar->setValue(s.Value);
  }
  for (const LabelState& l : Before.Labels) l.Label->setText(l.Text);
  for (const WidgetState& w : Before.Widgets) {
    w.Widget->setHidden(w.Hidden);
    w.Widget->setEnabled(w.Enabled);
  }
  if (pcMain->currentIndex() != Before.Page) ShowPage(Before.Page);
  ShownLevel = Before.ShownLevel;
  results_.DabCount = Before.DabCount;
  ColumnMinimums = Before.ColumnMinimums;
  SetKorvexColWidths();
  SetMinDabColWidths();
}

void TfrmQV::ResultsReplaced() {
  // The lists are about to be freed: the grids' kept rows read from them.
  resultsReplaced_ = true;
  sgKorvex->DropUndo();
  sgMindabg->DropUndo();
}

void TfrmQV::ShowNoResults() {
  ResetGrid(*sgKorvex, {});
  WriteKorvexHeaders(*sgKorvex, Reliability->isChecked());
  ResetGrid(*sgMindabg, {});
  WriteMinDabHeaders(*sgMindabg, DabsListed(Reliability->isChecked(), rbabn->isChecked()));
}

void TfrmQV::DisplayFailed() {
  // The action's guard puts the window back and says why.
  if (handlerDepth_ > 0) {
    actionFailed_ = true;
    return;
  }
  SayOutOfMemory();
}

void TfrmQV::SayOutOfMemory() {
  if (!FirstOutOfMemory(state_)) return;
  THeapBudgetPause pause;
  try {
    desktop_.ShowMessage(kOutOfMemoryText);
  } catch (const std::bad_alloc&) {
    // malloc itself failed: the window is back all the same.
  }
}

void TfrmQV::UndoAction(const BrowsingState& Before, const std::function<void()>& UndoTrigger) {
  THeapBudgetPause pause;
  if (resultsReplaced_) {
    // The results shown before are gone: the grids show none rather than
    // some rows of the new ones.
    ShowNoResults();
    return;
  }
  sgKorvex->Undo();
  sgMindabg->Undo();
  PutBack(Before);
  if (UndoTrigger) UndoTrigger();
}

TfrmQV::ActionSnapshot TfrmQV::Snapshot() const {
  return {actionDepth_,
          isVisible(),
          ApplicationTitle(),
          progress_ && progress_->isVisible(),
          progress_ ? progress_->windowTitle() : QString(),
          btcancel->text(),
          btcancel->isHidden(),
          pbcheck->isHidden(),
          lblcheck->isHidden(),
          tbMinDab->isHidden(),
          tbKorvex->isHidden()};
}

void TfrmQV::RestoreAfterFailure(const ActionSnapshot& Before) {
  // Qt's own work runs unrefused: the reserve is given back already, and
  // nothing of this needs the program's allocations.
  THeapBudgetPause pause;
  btcancel->setText(Before.ShowOneCaption);
  btcancel->setHidden(Before.ShowOneHidden);
  pbcheck->setHidden(Before.CheckBarHidden);
  lblcheck->setHidden(Before.CheckLabelHidden);
  tbMinDab->setHidden(Before.DabPageHidden);
  tbKorvex->setHidden(Before.GeneralizationPageHidden);
  if (progress_ && !Before.ProgressVisible) {
    progress_->SetTransparentColour(false);
    progress_->hide();
    progress_->setWindowTitle(Before.ProgressTitle);
  }
  SetApplicationTitle(Before.ApplicationTitle);
  if (Before.MainVisible) show();
  // Back to the depth the handler started at: the panels and the cursor come
  // back when no outer action goes on.
  actionDepth_ = Before.ActionDepth + 1;
  EnableMainWindow(true);
  SetCalcCursor(crDefault);
}

void TfrmQV::RunHandler(const std::function<void()>& Handler,
                        const std::function<void()>& UndoTrigger) {
  // The handler of a control that another handler set runs inside that
  // action: the outermost one undoes the whole action when any part fails.
  const bool outermost = handlerDepth_ == 0;
  if (outermost) {
    // A new action: running out of memory is news again.
    state_.OutOfMemory = false;
    actionFailed_ = false;
    resultsReplaced_ = false;
    resultsShown_ = false;
  }
  struct Depth {
    int& Count;
    explicit Depth(int& C) : Count(C) { ++Count; }
    ~Depth() { --Count; }
  } depth(handlerDepth_);
  // Taken before the budget is on: nothing outside the try may be refused.
  const ActionSnapshot before = Snapshot();
  std::optional<BrowsingState> browsing;
  if (outermost) {
    browsing = Browsing();
    sgKorvex->KeepForUndo();
    sgMindabg->KeepForUndo();
  }
  THeapBudgetScope budget;
  TMemoryReserve reserve;
  reserve.Take();
  bool failed = false;
  try {
    Handler();
  } catch (const std::bad_alloc&) {
    reserve.Release();
    failed = actionFailed_ = true;
  }
  if (!outermost) {
    if (failed) RestoreAfterFailure(before);
    return;
  }
  if (!actionFailed_) {
    sgKorvex->DropUndo();
    sgMindabg->DropUndo();
    return;
  }
  reserve.Release();
  RestoreAfterFailure(before);
  UndoAction(*browsing, UndoTrigger);
  SayOutOfMemory();
  ReturnFreedMemory();
}

bool TfrmQV::ReserveHeld() const { return HeapReserveHeld(); }
