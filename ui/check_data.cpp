// "check data" and "change data": the entry box's lines tested, shown and
// turned into the data list and its clause form, with the models counted.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <utility>

#include "busy_frame.h"
#include "check_data_lines.h"
#include "clock.h"
#include "control_state.h"
#include "data_entry.h"
#include "desktop.h"
#include "display_clock.h"
#include "examples_file.h"
#include "method_dialog.h"
#include "model_search.h"
#include "printer.h"
#include "progress_window.h"
#include "result_lists.h"
#include "rich_edit.h"

namespace {

constexpr int kViewdataPage = 0;
constexpr int kSimpledataPage = 1;
constexpr int kExercisesPage = 4;

// Every control that browses or filters results: the data pages have none
// (the step bar and the view box too, which would still refill the Dab grid).
void HideResultControls(TfrmQV& m) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           m.st_niveau, m.cbsd, m.btcancel, m.sb_niveau, m.cbIL, m.cbgeel, m.cbdiv, m.cbuc,
           m.cbimp, m.Strategy, m.cbafleidbaar, m.cbnietafleidbaar, m.lblmodels,
           m.st_niveau_mindabma, m.sb_niveau_mindabma, m.gbview})
    w->hide();
}

// Counts the models of the checked data and writes the count into the
// method dialog; the main window shows the search's progress.
void CountModels(TfrmQV& Main, const ResultLists& Results, TCalculationState& State,
                 Tfrmmethode* Method, IDesktop& Desktop) {
  TNodeList predicates;
  TNodeList constants;
  TNodeList letters;
  std::int64_t predicateCount = 0;
  std::int64_t constantCount = 0;
  std::int64_t letterCount = 0;
  CollectSymbols(Results.DataList, predicates, constants, predicateCount, constantCount);
  CollectSententialLetters(Results.DataList, letters, letterCount);
  // 2^atoms model numbers must fit the 64-bit count; such data is refused,
  // as the calculation refuses it.
  if (ModelSearchTooLarge(predicateCount, constantCount, letterCount)) {
    Desktop.ShowMessage(&Main, ModelSearchTooLargeMessage(predicateCount, constantCount, letterCount));
    return;
  }
  // The search adds the constant "a" to data without constants.
  const std::int64_t atoms =
      predicateCount * (constantCount > 0 ? constantCount : 1) + letterCount;
  State.ProgressDone = 0;
  State.ProgressTotal = PowerInt64(2, atoms);
  Main.pbcheck->show();
  Main.lblcheck->show();
  // Many atoms are hours of numbers: CANCEL asks "Stop?", as it does while
  // the Dab grid fills.
  Main.btcancel->setText(QStringLiteral("CANCEL"));
  Main.btcancel->show();
  State.StopFlag = false;
  IClock& clock = DisplayClockOr(Main.DisplayClock);
  // Only the count is shown: no model is kept.
  const std::int64_t m = CountModelsOf(
      Results.SimpleDataList, predicates, constants, predicateCount, constantCount,
      ShowCheckProgress(State, Main), CountProgress(State), clock, letters, State.StopFlag);
  Main.btcancel->hide();
  Main.btcancel->setText(QStringLiteral("Show 1"));
  Main.lblcheck->hide();
  Main.pbcheck->hide();
  const bool stopped = std::exchange(State.StopFlag, false);
  if (Method)
    Method->SetModelsText((stopped ? "Stopped: at least " : "") + std::to_string(m) + " models");
}

}  // namespace

void TfrmQV::btnChangeClick() {
  HideResultControls(*this);
  if (OwnVisible(reditEnterData)) {
    ShowPage(kViewdataPage);
    reditEnterData->hide();
  } else {
    ShowPage(kExercisesPage);
    reditEnterData->show();
    // The user opened the box to type into it.
    reditEnterData->setFocus();
  }
}

void TfrmQV::Button1Click() {
  lblmodels->clear();
  TBusyFrame frame(*this);
  if (progress_) progress_->show();
  ClearResults();
  if (progress_) progress_->hide();

  std::vector<std::string> lines = EditLines(*reditEnterData);
  if (!lines.empty() && !lines[0].empty() && lines[0][0] >= '0' && lines[0][0] <= '9') {
    const TTaskLoad r = Gehaald(lines[0], *reditEnterData, desktop_);
    if (r.Result == TTaskLoad::Outcome::TooFewTasks) {
      desktop_.ShowMessage(this, "Only " + std::to_string(r.TaskCount) + " tasks in file");
      return;
    }
    lines = EditLines(*reditEnterData);
  }
  // The lists and their lines are made first: a refused check leaves the
  // views empty, as the clearing left them. They become the data only when
  // whole, so that running out of memory half-way leaves no data to
  // calculate either, and no view half written.
  TNodeList data, simple;
  const std::string refusal = CheckDataLines(lines, data, simple);
  if (!refusal.empty()) {
    desktop_.ShowMessage(this, refusal);
    return;
  }
  std::string dataLines, simpleLines;
  for (TNode* n : data) AddFormulaLine(static_cast<TStringNode*>(n)->Text, dataLines);
  for (TNode* n : simple) AddFormulaLine(static_cast<TStringNode*>(n)->Text, simpleLines);
  results_.DataList = std::move(data);
  results_.SimpleDataList = std::move(simple);

  reditViewdata->Clear();
  reditViewdata->InsertBytes(dataLines, true);
  if (method_) {
    method_->redata->Clear();
    method_->redata->InsertBytes(dataLines, true);
  }
  ShowPage(kSimpledataPage);
  HideResultControls(*this);

  if (results_.DataList.Empty()) {
    // An empty page alone would leave the user guessing why nothing came.
    desktop_.ShowMessage(this, "No data to check");
    return;
  }
  reditSimpledata->Clear();
  reditSimpledata->InsertBytes(simpleLines, true);
  if (method_ && method_->cbcheckmodels->isChecked())
    CountModels(*this, results_, state_, method_, desktop_);
}
