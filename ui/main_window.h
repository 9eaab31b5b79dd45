// The main window: the page control with the data views and the two result
// grids, the entry box, the info page, and the bottom panel with the
// buttons, the browsing bars and the filter boxes.
#pragma once

#include <QWidget>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "build_profile.h"
#include "calculation_state.h"
#include "column_layout.h"
#include "long_work.h"

class IClock;
struct FaultInjection;
class IDesktop;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class TFormulaCellPainter;
class TRichEdit;
class TStringGrid;
class Tfrmdabnumber;
class Tfrmmethode;
class Tfrmwachten;
struct ExportControls;
struct ResultLists;
struct TListingWork;

// A handler passed to the guard by reference: making one allocates nothing,
// so that nothing between a signal and the guard's try can be refused (a
// failure there would pass through the toolkit's frames). The callable must
// outlive the call it is passed to.
class TCallRef {
 public:
  TCallRef() = default;
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TCallRef> && std::invocable<F&>)
  TCallRef(F&& Callable)  // implicit: a lambda converts, as to std::function
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(Callable)))),
        call_([](void* Object) { (*static_cast<std::remove_reference_t<F>*>(Object))(); }) {}
  void operator()() const { call_(object_); }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  void* object_ = nullptr;
  void (*call_)(void*) = nullptr;
};

class TfrmQV final : public QWidget, public ICursorView, public ICheckProgressView {
  Q_OBJECT
 public:
  TfrmQV(IDesktop& Desktop, TCalculationState& State, ResultLists& Results,
         const BuildProfile& Profile = CilBuildProfile());

  // The build this window belongs to.
  const BuildProfile& Profile() const { return profile_; }
  ~TfrmQV() override;

  // The progress window and the method dialog are created after this window.
  void Attach(Tfrmwachten* Progress, Tfrmmethode* Method);

  void SetLogicTitles();
  void ClearResults();
  // The generalisation grid's rows are made from the result lists as they
  // are painted: it is emptied before the lists are freed.
  void ReleaseResultRows();

  // Disables the panels at the start of an action and enables them when the
  // outermost action ends; actions that other handlers start nest inside it.
  void EnableMainWindow(bool Enabled);
  bool ActionRunning() const { return actionDepth_ > 0; }
  // The busy cursor at the start of an action, the normal one when the
  // outermost action has ended.
  void SetCalcCursor(std::int32_t Cursor);

  void SetMinDabColWidths();
  void SetKorvexColWidths();
  void AddMinDabRow(const std::string& Nr, const std::string& Full, const std::string& Short,
                    const std::string& Level);
  void VoegToeInGrid(const std::string& Nr, const std::string& Gen, const std::string& Condition,
                     const std::string& DabOrSet, bool NotDerivable, bool FromPart,
                     std::int32_t Step, std::int32_t Depth, std::int32_t Level);

  // What the last calculation computed, as the controls record it for the
  // HTML export.
  ExportControls RecordedControls() const;

  // Shows a page of pcMain from code; only the user's pick runs pcMainChange.
  void ShowPage(int Index);

  // ICursorView, ICheckProgressView.
  void SetCursors(const CalcCursors& Cursors) override;
  void ShowCheckProgress(std::optional<std::int32_t> Position, const std::string& Label) override;
  void ProcessMessages() override;

  // Runs a handler as the connections run every handler (handler_guard.cpp):
  // its own allocations under the memory budget, and running out of memory
  // inside it ends in the program's message, once, with the window usable and
  // the entry box and what was calculated kept.
  // UndoTrigger, when given, sets the control that started the action back
  // to the state the user found it in.
  void RunHandler(TCallRef Handler, TCallRef UndoTrigger = {});
  template <class T>
  auto Guard(T* Object, void (T::*Handler)()) {
    return [this, Object, Handler] { RunHandler([Object, Handler] { (Object->*Handler)(); }); };
  }
  auto Guard(void (TfrmQV::*Handler)()) { return Guard(this, Handler); }
  // The memory reserve is held from the start of an action to its end, unless
  // running out of memory gave it back earlier.
  bool ReserveHeld() const;

  // Handlers.
  void btnclearClick();
  void btnInfoClick();
  void formresize();
  void btnmethodClick();
  void btcancelClick();
  void cbafleidbaarClick();
  void cbnietafleidbaarClick();
  // Handlers of the data, calculation and browsing actions (main_window_pending.cpp).
  void Button1Click();
  void btnChangeClick();
  void btnCalculateClick();
  void btnsaveClick();
  void sb_niveauScroll();
  void sb_niveau_mindabmaScroll();
  void pcMainChange();
  void cbILClick();
  void ReliabilityClick();
  void Minimal_abnormalityClick();
  void cbgeelClick();
  void cbimpClick();
  void cbdivClick();
  void cbucClick();
  void rbabnClick();
  void rbsetsClick();
  void cbsdClick();
  void FillKorvexGrid();
  void FillMinDabGrid();
  void UpdateLevelScrollBars();
  void ShowLevelResults();
  // "Show 1": the Dab-number dialog, then the listing of the Dabs or sets asked for.
  void AttachDabNumber(Tfrmdabnumber* Dialog) { frmdabnumber_ = Dialog; }
  void ShowOne();
  // The clock of the result display's and check data's refresh throttles; the
  // system clock when null.
  IClock* DisplayClock = nullptr;
  // A test hook: the out-of-memory failures made to happen in the next calculations.
  FaultInjection* CalculationFaults = nullptr;

  // Components.
  QFrame* pnlTitel;
  QLabel* lblTitel;
  QFrame* pnlInhoud;
  QTabWidget* pcMain;
  QWidget* tbViewdata;
  QWidget* tbSimpledata;
  QWidget* tbMinDab;
  QWidget* tbKorvex;
  QWidget* tbExercises;
  TRichEdit* reditViewdata;
  TRichEdit* reditSimpledata;
  TStringGrid* sgMindabg;
  TStringGrid* sgKorvex;
  TRichEdit* reditExercises;
  TRichEdit* reditInfo;
  TRichEdit* reditEnterData;
  QFrame* pnlBottom;
  QFrame* pnlKnoppen;
  QPushButton* btnChange;
  QPushButton* Button1;
  QPushButton* btnCalculate;
  QPushButton* btnmethod;
  QPushButton* btnsave;
  QPushButton* btnclear;
  QProgressBar* pbcheck;
  QLabel* lblcheck;
  QLabel* lblcaltime;
  QGroupBox* gbview;
  QRadioButton* rbabn;
  QRadioButton* rbsets;
  QLabel* st_niveau_mindabma;
  QScrollBar* sb_niveau_mindabma;
  QLabel* st_niveau;
  QScrollBar* sb_niveau;
  QCheckBox* cbIL;
  QGroupBox* Strategy;
  QRadioButton* Reliability;
  QRadioButton* Minimal_abnormality;
  QCheckBox* cbafleidbaar;
  QCheckBox* cbnietafleidbaar;
  QCheckBox* cbgeel;
  QCheckBox* cbimp;
  QCheckBox* cbdiv;
  QCheckBox* cbuc;
  QLabel* lblmodels;
  QPushButton* btcancel;
  QCheckBox* cbsd;
  QFrame* Panel1;
  QPushButton* btnInfo;

  // Minimum column widths of the two grids, raised while cells are painted.
  TColumnMinimums ColumnMinimums;
  // The level bar position whose results are on screen.
  std::int32_t ShownLevel = 1;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The listing work that adds rows to the Dab grid, with the display's clock,
  // progress and messages.
  TListingWork DabGridListing();
  // A grid fill ran out of memory: it stops, and the action's guard undoes
  // the action; the message comes once per action (not again after a
  // calculation's own).
  void DisplayFailed();
  void SayOutOfMemory();
  // What a failed handler may have left changed, as it was when the handler
  // started, and its restoring (handler_guard.cpp).
  struct ActionSnapshot;
  ActionSnapshot Snapshot() const;
  void RestoreAfterFailure(const ActionSnapshot& Before);
  // The browsing controls and what they show, as an action found them, put
  // back with the grids' rows when it fails; once it has begun to replace the
  // results, the grids show none instead.
  struct BrowsingState;
  BrowsingState Browsing() const;
  void PutBack(const BrowsingState& Before);
  void UndoAction(const BrowsingState& Before, TCallRef UndoTrigger);
  void ResultsReplaced();
  void ShowNoResults();
  void BuildTitle();
  void BuildContent();
  void BuildBottom();
  void Connect();
  void FormCreate();
  void LaadExercises();

  IDesktop& desktop_;
  TCalculationState& state_;
  ResultLists& results_;
  const BuildProfile& profile_;
  Tfrmwachten* progress_ = nullptr;
  Tfrmmethode* method_ = nullptr;
  Tfrmdabnumber* frmdabnumber_ = nullptr;
  TFormulaCellPainter* painter_ = nullptr;
  int actionDepth_ = 0;
  int handlerDepth_ = 0;
  // The action under way ran out of memory somewhere (a nested handler or a
  // grid fill that went on), or freed the results it found.
  bool actionFailed_ = false;
  bool resultsReplaced_ = false;
  // A calculation of the action has shown its results.
  bool resultsShown_ = false;
  bool pageFromCode_ = false;
};
