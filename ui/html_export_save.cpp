// The Save button: asks for the file name and writes the last calculation as
// linked HTML pages, with the progress window showing and Stop available.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>

#include "application.h"
#include "clock.h"
#include "control_state.h"
#include "desktop.h"
#include "html_export_pages.h"
#include "main_window.h"
#include "method_dialog.h"
#include "progress_window.h"
#include "result_lists.h"

namespace {

constexpr const char* kSaveTitle = "Save current calculation as...";
constexpr const char* kSaveFilter = "HTML files (*.html)";
constexpr const char* kSaveExtension = ".html";

// When no progress window is attached the codes go nowhere.
class NoSteps final : public IStepReporter {
 public:
  void ShowStep(std::int32_t) override {}
};

}  // namespace

ExportControls TfrmQV::RecordedControls() const {
  ExportControls c;
  c.StrategyEnabled = OwnEnabled(Strategy);
  c.ReliabilityChecked = Reliability->isChecked();
  c.MinimalAbnormalityChecked = Minimal_abnormality->isChecked();
  c.ILEnabled = OwnEnabled(cbIL);
  c.ILChecked = cbIL->isChecked();
  c.LevelBarEnabled = OwnEnabled(sb_niveau);
  c.OwnConditionsHidden = cbuc->isChecked();
  return c;
}

void TfrmQV::btnsaveClick() {
  SystemClock clock;
  state_.LastRefreshTime = clock.TimeOfDay();
  if (!HasCalculationToSave(results_)) {
    desktop_.ShowMessage(this, "No calculations to save");
    SetCalcCursor(crDefault);
    return;
  }
  const std::optional<std::string> chosen =
      desktop_.AskSaveFileName(this, kSaveTitle, kSaveFilter, kSaveExtension);
  if (!chosen || chosen->empty()) {
    SetCalcCursor(crDefault);
    return;
  }
  // The controls are read before the panels that hold them are disabled.
  SaveRequest request;
  request.Controls = RecordedControls();
  request.SaveOnlyUsed = method_ && method_->Options().cbsu;
  request.LogoSource = ProgramFolder() + "logo.gif";
  request.Build = &profile_;
  NoSteps noSteps;
  IStepReporter& steps = progress_ ? static_cast<IStepReporter&>(*progress_) : noSteps;
  if (progress_) {
    progress_->show();
    progress_->SetTransparentColour(true);
    progress_->setWindowTitle(QStringLiteral("Saving..."));
  }
  state_.StopFlag = false;
  steps.ShowStep(300);
  EnableMainWindow(false);
  SetCalcCursor(crHourGlass);

  const TSaveOutcome saved = SaveHtmlPages(results_, state_, steps, clock, request, *chosen);
  if (saved.Code != 0) desktop_.ShowMessage(this, ExportErrorMessage(saved));

  EnableMainWindow(true);
  SetCalcCursor(crDefault);
  if (progress_) {
    progress_->SetTransparentColour(false);
    progress_->hide();
    progress_->setWindowTitle(QStringLiteral("Quarvel - Calculating ..."));
  }
}
