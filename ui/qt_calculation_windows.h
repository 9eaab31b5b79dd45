// What a calculation does to the windows around it: the main window's
// controls, the progress window's visibility, the result display, the beep.
#pragma once

#include <cstdint>

#include "calculation_windows.h"

class IDesktop;
class TfrmQV;
class Tfrmwachten;

class TCalculationWindows final : public ICalculationWindows {
 public:
  TCalculationWindows(TfrmQV& Main, Tfrmwachten& Progress, IDesktop& Desktop)
      : main_(Main), progress_(Progress), desktop_(Desktop) {}

  void ShowProgressWindow(bool Visible) override;
  void SetProgressTransparent(bool On) override;
  void ClearModelsLabel() override;
  void ReleaseResultRows() override;
  void UpdateShowOneButton() override;
  void SetShowAll(bool Checked, bool Visible) override;
  void HideShowAllAndShowOne() override;
  void ResetMinimumColumnWidths() override;
  void ApplyMinimumColumnWidths() override;
  void ShowStartTime(double TimeOfDay) override;
  void ShowElapsedTime(double Seconds) override;
  void EnableMainWindow(bool Enabled) override;
  void SetCalcCursor(std::int32_t Cursor) override;
  void ShowResultControls() override;
  void ShowResults() override;
  void Beep() override;

 private:
  TfrmQV& main_;
  Tfrmwachten& progress_;
  IDesktop& desktop_;
};
