// The guard around every handler the windows connect: the memory budget on
// for the handler's own work, the reserve held, and running out of memory
// ended in the program's message with the window as the handler found it.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <new>

#include "application.h"
#include "desktop.h"
#include "heap_budget.h"
#include "long_work.h"
#include "main_window.h"
#include "progress_window.h"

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

void TfrmQV::RunHandler(const std::function<void()>& Handler) {
  // A new action: running out of memory is news again.
  if (handlerDepth_ == 0) state_.OutOfMemory = false;
  struct Depth {
    int& Count;
    explicit Depth(int& C) : Count(C) { ++Count; }
    ~Depth() { --Count; }
  } depth(handlerDepth_);
  // Taken before the budget is on: nothing outside the try may be refused.
  const ActionSnapshot before = Snapshot();
  THeapBudgetScope budget;
  TMemoryReserve reserve;
  reserve.Take();
  try {
    Handler();
  } catch (const std::bad_alloc&) {
    reserve.Release();
    RestoreAfterFailure(before);
    if (FirstOutOfMemory(state_)) {
      THeapBudgetPause pause;
      try {
        desktop_.ShowMessage(this, kOutOfMemoryText);
      } catch (const std::bad_alloc&) {
        // malloc itself failed: the window is back all the same.
      }
    }
    ReturnFreedMemory();
  }
}

bool TfrmQV::ReserveHeld() const { return HeapReserveHeld(); }
