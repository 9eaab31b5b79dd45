// What a calculation does to the windows around it, beyond the progress
// display: the main window's controls, the progress window's visibility,
// the result display and the beep. The windows implement it; headless runs
// pass RecordingCalculationWindows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ICalculationWindows {
 public:
  virtual ~ICalculationWindows() = default;

  virtual void ShowProgressWindow(bool Visible) = 0;
  // The transparent colour of the progress window.
  virtual void SetProgressTransparent(bool On) = 0;
  virtual void ClearModelsLabel() = 0;  // lblmodels
  // The result grids let go of the rows they make from the result lists,
  // which the calculation is about to free.
  virtual void ReleaseResultRows() = 0;
  // btcancel visible exactly when the Dab tab is active and "Show All" is
  // visible and unchecked.
  virtual void UpdateShowOneButton() = 0;
  // cbsd.
  virtual void SetShowAll(bool Checked, bool Visible) = 0;
  // cbsd and btcancel hidden while the levels are computed.
  virtual void HideShowAllAndShowOne() = 0;
  virtual void ResetMinimumColumnWidths() = 0;
  virtual void ApplyMinimumColumnWidths() = 0;
  virtual void ShowStartTime(double TimeOfDay) = 0;  // lblcaltime
  virtual void ShowElapsedTime(double Seconds) = 0;  // lblcaltime
  virtual void EnableMainWindow(bool Enabled) = 0;
  virtual void SetCalcCursor(std::int32_t Cursor) = 0;
  // The level label, bar, view group, strategy group, IL box, filter boxes
  // and models label as they stand after a calculation; the generalisation
  // page active and the main window visible.
  virtual void ShowResultControls() = 0;
  // UpdateLevelScrollBars, then ShowLevelResults, which moves the level bar
  // to the level it shows and records that level as ShownLevel.
  virtual void ShowResults() = 0;
  virtual void Beep() = 0;
};

// Records every call by name, in order.
class RecordingCalculationWindows final : public ICalculationWindows {
 public:
  void ShowProgressWindow(bool Visible) override {
    Calls.push_back(Visible ? "ShowProgressWindow" : "HideProgressWindow");
  }
  void SetProgressTransparent(bool On) override {
    Calls.push_back(On ? "TransparentOn" : "TransparentOff");
  }
  void ClearModelsLabel() override { Calls.push_back("ClearModelsLabel"); }
  void ReleaseResultRows() override { Calls.push_back("ReleaseResultRows"); }
  void UpdateShowOneButton() override { Calls.push_back("UpdateShowOneButton"); }
  void SetShowAll(bool Checked, bool Visible) override {
    ShowAllChecked = Checked;
    ShowAllVisible = Visible;
    Calls.push_back(std::string("SetShowAll ") + (Checked ? "checked" : "unchecked") +
                    (Visible ? " visible" : " hidden"));
  }
  void HideShowAllAndShowOne() override { Calls.push_back("HideShowAllAndShowOne"); }
  void ResetMinimumColumnWidths() override { Calls.push_back("ResetMinimumColumnWidths"); }
  void ApplyMinimumColumnWidths() override { Calls.push_back("ApplyMinimumColumnWidths"); }
  void ShowStartTime(double) override { Calls.push_back("ShowStartTime"); }
  void ShowElapsedTime(double Seconds) override {
    ElapsedSeconds = Seconds;
    Calls.push_back("ShowElapsedTime");
  }
  void EnableMainWindow(bool Enabled) override {
    MainWindowEnabled = Enabled;
    Calls.push_back(Enabled ? "EnableMainWindow" : "DisableMainWindow");
  }
  void SetCalcCursor(std::int32_t Cursor) override {
    Calls.push_back("SetCalcCursor " + std::to_string(Cursor));
  }
  void ShowResultControls() override { Calls.push_back("ShowResultControls"); }
  void ShowResults() override {
    Calls.push_back("ShowResults");
    if (OnShowResults) OnShowResults();
  }
  void Beep() override {
    ++Beeps;
    Calls.push_back("Beep");
  }

  // Runs inside ShowResults, as the filling of the grids may ask "Stop?".
  std::function<void()> OnShowResults;
  std::vector<std::string> Calls;
  int Beeps = 0;
  bool ShowAllChecked = false;
  bool ShowAllVisible = false;
  bool MainWindowEnabled = true;
  double ElapsedSeconds = -1.0;
};
