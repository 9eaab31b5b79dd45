// The guard around every handler the windows connect: the memory budget on
// for the handler's own work, the reserve held, and running out of memory
// ended in the program's message with the window as the handler found it
// (action_undo.cpp: the grids, the browsing controls and the control the
// user set as they were, or, once the action has replaced the results, the
// grids empty).
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <new>
#include <optional>

#include "action_undo.h"
#include "application.h"
#include "desktop.h"
#include "heap_budget.h"
#include "long_work.h"
#include "main_window.h"
#include "progress_window.h"
#include "string_grid.h"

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
    desktop_.ShowMessage(this, kOutOfMemoryText);
  } catch (const std::bad_alloc&) {
    // malloc itself failed: the window is back all the same.
  }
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

void TfrmQV::RunHandler(TCallRef Handler, TCallRef UndoTrigger) {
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
  // Taken with the budget paused: nothing outside the try may be refused,
  // and a nested handler starts inside the budget of the one that set its
  // control.
  std::optional<ActionSnapshot> before;
  std::optional<BrowsingState> browsing;
  {
    THeapBudgetPause pause;
    before = Snapshot();
    if (outermost) {
      browsing = Browsing();
      sgKorvex->KeepForUndo();
      sgMindabg->KeepForUndo();
    }
  }
  // Only the action takes the reserve: a nested handler that took it again
  // after a refusal would take the stop's room from under it.
  THeapBudgetScope budget;
  TMemoryReserve reserve;
  if (outermost) reserve.Take();
  bool failed = false;
  try {
    Handler();
  } catch (const std::bad_alloc&) {
    reserve.Release();
    failed = actionFailed_ = true;
  }
  if (!outermost) {
    if (failed) RestoreAfterFailure(*before);
    return;
  }
  // A refusal gives the reserve back. One that no stop followed was
  // swallowed on its way (a library's catch) and may have cut the action
  // short: it fails like any other.
  if (!actionFailed_ && !state_.OutOfMemory && !reserve.Held()) actionFailed_ = true;
  if (!actionFailed_) {
    sgKorvex->DropUndo();
    sgMindabg->DropUndo();
    return;
  }
  reserve.Release();
  RestoreAfterFailure(*before);
  UndoAction(*browsing, UndoTrigger);
  SayOutOfMemory();
  ReturnFreedMemory();
}

bool TfrmQV::ReserveHeld() const { return HeapReserveHeld(); }
