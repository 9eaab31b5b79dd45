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
#include "memory_budget.h"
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
  const bool outermost = handlerDepth_ == 0;
  if (outermost) {
    // A new action: running out of memory is news again, and the budget
    // leaves room for what the program holds outside the counted heap now.
    state_.OutOfMemory = false;
    RefreshMemoryBudget();
  }
  struct Depth {
    int& Count;
    explicit Depth(int& C) : Count(C) { ++Count; }
    ~Depth() { --Count; }
  } depth(handlerDepth_);
  THeapBudgetScope budget;
  TMemoryReserve reserve;
  reserve.Take();
  const ActionSnapshot before = Snapshot();
  try {
    Handler();
  } catch (const std::bad_alloc&) {
    reserve.Release();
    RestoreAfterFailure(before);
    if (FirstOutOfMemory(state_)) {
      try {
        desktop_.ShowMessage(kOutOfMemoryText);
      } catch (const std::bad_alloc&) {
        // No room even for the message: the window is back all the same.
      }
    }
    ReturnFreedMemory();
  }
}

bool TfrmQV::ReserveHeld() const { return HeapReserveHeld(); }
