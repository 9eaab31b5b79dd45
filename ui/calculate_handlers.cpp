// "calculate": the memory reserve, the method dialog (unless the calculate
// and Method buttons are split) and the calculation on the checked data.
#include <QCheckBox>

#include "application.h"
#include "calculation_driver.h"
#include "clock.h"
#include "desktop.h"
#include "desktop_messages.h"
#include "heap_budget.h"
#include "long_work.h"
#include "main_window.h"
#include "method_dialog.h"
#include "model_search.h"
#include "progress_window.h"
#include "qt_calculation_windows.h"
#include "result_lists.h"

namespace {

// One calculation on the results' lists with the options as they stand now.
void RunCalculation(TfrmQV& Main, Tfrmwachten& Progress, const Tfrmmethode& Method,
                    IDesktop& Desktop, TCalculationState& State, ResultLists& Results,
                    TMemoryReserve& Reserve) {
  SystemClock clock;
  // Its messages come while the progress window shows, over which they lie.
  TDesktopMessages messages(Desktop, &Progress);
  CalculationContext context{State, Method.Options(), clock, messages, Progress, &Reserve};
  TCalculationWindows windows(Main, Progress, Desktop);
  CalculateGuarded(context, Results, windows, Main.Profile().Variant(), Main.CalculationFaults);
}

// The dialog's own event loop runs with the budget paused.
int ShowMethodModally(Tfrmmethode& Method) {
  THeapBudgetPause pause;
  return Method.exec();
}

}  // namespace

void TfrmQV::btnCalculateClick() {
  if (!method_ || !progress_) return;
  // The reserve of this action (the guard takes it already); running out of
  // memory gives it back, the end of the action at the latest.
  TMemoryReserve reserve;
  reserve.Take();
  method_->MethodOpenedModeless = false;
  if (results_.DataList.Empty()) {
    desktop_.ShowMessage(this, "No data to calculate");
  } else if (const auto refusal = ModelSearchRefusal(results_.DataList)) {
    // Refused before anything is freed: the results on screen stay.
    desktop_.ShowMessage(this, *refusal);
  } else {
    SetCalcCursor(crHourGlass);
    EnableMainWindow(false);
    if (method_->cbhide->isChecked()) hide();
    SetApplicationTitle("Calculating... QV");
    if (method_->cbsplit->isChecked() || ShowMethodModally(*method_) == mrOk) {
      RunCalculation(*this, *progress_, *method_, desktop_, state_, results_, reserve);
      // Run out of memory before its results were shown: the guard puts the
      // window back as it was, or, with the results freed, shows none.
      if (!resultsShown_) actionFailed_ = true;
    } else {
      show();
    }
    SetApplicationTitle(profile_.ApplicationTitle());
    EnableMainWindow(true);
    show();
    SetCalcCursor(crDefault);
  }
}
