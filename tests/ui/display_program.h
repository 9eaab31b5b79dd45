// A started program with checked data, a calculation run through the windows
// as the calculate handler runs it, and readers of the two result grids.
#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <vector>

#include "calculation_driver.h"
#include "cursors.h"
#include "dab_search.h"
#include "desktop_messages.h"
#include "display_lists.h"
#include "main_window.h"
#include "method_dialog.h"
#include "partners.h"
#include "printer.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "qt_calculation_windows.h"
#include "rewriting.h"
#include "string_grid.h"

// Settings file records: every option set except full Dabs, Dabs in the
// M.A. method and saving only used Dabs, which Options turns on by name.
inline std::string Settings(std::initializer_list<std::pair<int, bool>> Changes = {}) {
  std::string bytes{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0};  // cbhide off, cbmad on
  for (auto [index, on] : Changes) bytes[static_cast<std::size_t>(index)] = on ? 1 : 0;
  return bytes;
}
inline constexpr int kXil1 = 0, kAllexil = 1, kIL = 2, kMA = 3, kRel = 4, kFullDab = 9, kMad = 10;

inline void CheckedData(TProgram& p, const std::vector<std::string>& Lines = kThreeLevelData) {
  for (const std::string& line : Lines) p.Results.DataList.Append(new TStringNode(line));
  NormaliseData(p.Results.SimpleDataList, p.Results.DataList);
}

// The calculate handler's frame around the driver.
// Clock, when given, is the calculation's clock in place of the system clock.
inline void RunCalculation(ProgramFixture& f, IClock* Clock = nullptr) {
  TProgram& p = *f.Program;
  TfrmQV& m = p.Main();
  SystemClock systemClock;
  IClock& clock = Clock ? *Clock : systemClock;
  TDesktopMessages messages(f.Desktop, &p.Progress());
  TMemoryReserve reserve;
  reserve.Take();
  CalculationContext context{p.State, p.Method().Options(), clock, messages, p.Progress(), &reserve};
  TCalculationWindows windows(m, p.Progress(), f.Desktop);
  m.SetCalcCursor(Cursors::HourGlass);
  m.EnableMainWindow(false);
  CalculateGuarded(context, p.Results, windows, m.Profile().Variant(), nullptr);
  m.EnableMainWindow(true);
  m.show();
  m.SetCalcCursor(Cursors::Default);
}

// A headless calculation with the method dialog's options, its results handed
// to the program and shown as the end of a calculation shows them. Faster
// than a run through the progress window; the returned calculation owns the
// marker records that its placeholders refer to.
// Prepare, when given, runs on the checked calculation before it calculates.
inline std::unique_ptr<HeadlessCalculation> CalculatedAndShown(
    ProgramFixture& f, const std::vector<std::string>& Data = kThreeLevelData,
    const std::function<void(HeadlessCalculation&)>& Prepare = {}) {
  TProgram& p = *f.Program;
  const BuildProfile& build = p.Main().Profile();
  auto calc =
      Calculated(p.Method().Options(), Data, build.Variant(), build.StepCodes(), Prepare);
  ResultLists& from = calc->Results;
  ResultLists& to = p.Results;
  for (auto list : {&ResultLists::DataList, &ResultLists::SimpleDataList,
                    &ResultLists::PredicateList, &ResultLists::CandidateList,
                    &ResultLists::AbnormalityList, &ResultLists::RelDabLists,
                    &ResultLists::MADabLists, &ResultLists::RelDabCounts,
                    &ResultLists::MADabCounts, &ResultLists::MASetLists,
                    &ResultLists::MASetCounts, &ResultLists::RelGeneralizationLists,
                    &ResultLists::MAGeneralizationLists, &ResultLists::RelModelCounts,
                    &ResultLists::MAModelCounts})
    to.*list = std::move(from.*list);
  to.ModelCount = from.ModelCount;
  to.DabCount = from.DabCount;
  to.DisjunctionCount = from.DisjunctionCount;
  to.MADabsComputed = p.Method().Options().cbmad;
  p.State.LevelCount = calc->State.LevelCount;
  TCalculationWindows windows(p.Main(), p.Progress(), f.Desktop);
  windows.ShowResultControls();
  windows.ShowResults();
  return calc;
}

// Rows 1 to the last filled one of a grid, columns 0 to 3.
inline std::vector<DabRow> GridRows(const TStringGrid& G, int From = 1) {
  std::vector<DabRow> rows;
  for (int r = From; r < G.RowCount() - 1; ++r)
    rows.push_back({G.Cell(0, r), G.Cell(1, r), G.Cell(2, r), G.Cell(3, r)});
  return rows;
}

inline std::string Joined(const std::vector<TNamedValues*>& Path, std::int32_t& Level) {
  std::string text = Path[0]->Text;
  Level = Path[0]->Level;
  for (std::size_t i = 1; i < Path.size(); ++i) {
    text = (i >= 2 ? "(" + text + ")" : text) + "\xDA" + Path[i]->Text;
    Level = std::max(Level, Path[i]->Level);
  }
  return text;
}

// The rows of a step's Dabs, numbered from 1, read through the calculation's
// own path enumeration.
inline std::vector<DabRow> ExpectedDabRows(const TListNode& Step) {
  std::vector<DabRow> rows;
  for (const auto& path : DabPathsInOrder(Step.Items)) {
    std::int32_t level = 0;
    const std::string text = Joined(path, level);
    rows.push_back({std::to_string(rows.size() + 1), ExpandAbnormalities(text),
                    FormatFormula(14, text), std::to_string(level)});
  }
  return rows;
}

inline TListNode& StepOf(const TNodeList& Lists, int Level, int Step) {
  TNode* level = LevelElement(Lists, Level);
  return *As<TListNode>(LevelElement(As<TListNode>(level)->Items, Step));
}

inline TCountNode& CountOf(const TNodeList& Counts, int Level, int Step) {
  TNode* level = LevelElement(Counts, Level);
  return *As<TCountNode>(LevelElement(As<TListNode>(level)->Items, Step));
}

// Puts the browsing controls in a state without running their handlers.
inline void Browse(TfrmQV& m, bool Reliability, bool IL, int Level, int Step,
                   bool Abn = false, bool ShowAll = false) {
  for (QObject* o : std::initializer_list<QObject*>{m.Reliability, m.Minimal_abnormality, m.cbIL,
                                                    m.rbabn, m.rbsets, m.cbsd})
    o->blockSignals(true);
  (Reliability ? m.Reliability : m.Minimal_abnormality)->setChecked(true);
  m.cbIL->setChecked(IL);
  (Abn ? m.rbabn : m.rbsets)->setChecked(true);
  m.cbsd->setChecked(ShowAll);
  m.sb_niveau->setValue(Level);
  m.sb_niveau_mindabma->setMaximum(4);
  m.sb_niveau_mindabma->setValue(Step);
  for (QObject* o : std::initializer_list<QObject*>{m.Reliability, m.Minimal_abnormality, m.cbIL,
                                                    m.rbabn, m.rbsets, m.cbsd})
    o->blockSignals(false);
}
