/*
 * Records and restores the main window's browsing controls around an action that may run out of
 * memory. Browsing copies each listed widget's own hidden and enabled flags, the buttons' checks
 * and texts, the bars' ranges and values, the labels' texts, the page, the shown level, the Dab
 * count and the column minimums. UndoAction rolls both grids back and then hands that copy to
 * PutBack, which writes it back with signals blocked. ResultsReplaced must run before the result
 * lists are freed; after it, an undo shows empty grids instead.
 */
#include "action_undo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include "control_state.h"
#include "grid_headers.h"
#include "heap_budget.h"
#include "result_grids.h"
#include "result_lists.h"
#include "rich_edit.h"
#include "string_grid.h"

TfrmQV::BrowsingState TfrmQV::Browsing() const {
  BrowsingState b{{}, {}, {}, {}, pcMain->currentIndex(), ShownLevel, results_.DabCount,
                  ColumnMinimums};
  // isHidden is the widget's own flag, not its visibility through its parents, so setHidden in
  // PutBack restores exactly what was set, even on a page that is not shown.
  for (QWidget* w : std::initializer_list<QWidget*>{
           gbview, Strategy, cbIL, st_niveau, sb_niveau, st_niveau_mindabma, sb_niveau_mindabma,
           cbafleidbaar, cbnietafleidbaar, cbgeel, cbimp, cbdiv, cbuc, lblmodels, btcancel, cbsd,
           Reliability, Minimal_abnormality, rbabn, rbsets, pcMain, reditInfo, reditEnterData,
           pnlKnoppen})
    b.Widgets.push_back({w, w->isHidden(), OwnEnabled(w)});
  for (QAbstractButton* a : std::initializer_list<QAbstractButton*>{
           cbIL, Reliability, Minimal_abnormality, rbabn, rbsets, cbafleidbaar, cbnietafleidbaar,
           cbgeel, cbimp, cbdiv, cbuc, cbsd, btnInfo})
    b.Buttons.push_back({a, a->isChecked(), a->text()});
  for (QScrollBar* s : {sb_niveau, sb_niveau_mindabma})
    b.Bars.push_back({s, s->minimum(), s->maximum(), s->value()});
  for (QLabel* l : {st_niveau, st_niveau_mindabma, lblmodels}) b.Labels.push_back({l, l->text()});
  return b;
}

void TfrmQV::PutBack(const BrowsingState& Before) {
  // Set quietly: no handler runs for what only goes back.
  std::vector<QSignalBlocker> quiet;
  // One blocker per button and bar, reserved so the vector does not reallocate; all of them
  // release only when PutBack returns, after every setter has run.
  quiet.reserve(Before.Buttons.size() + Before.Bars.size());
  for (const BrowsingState::Button& a : Before.Buttons) quiet.emplace_back(a.Control);
  for (const BrowsingState::Bar& s : Before.Bars) quiet.emplace_back(s.Control);
  // A radio is unchecked by checking its partner.
  for (const BrowsingState::Button& a : Before.Buttons) {
    if (a.Checked) a.Control->setChecked(true);
    a.Control->setText(a.Text);
  }
  // setChecked(false) on a checked auto-exclusive radio has no effect in Qt, so this second pass
  // clears only the other buttons.
  for (const BrowsingState::Button& a : Before.Buttons)
    if (!a.Checked && !a.Control->autoExclusive()) a.Control->setChecked(false);
  for (const BrowsingState::Bar& s : Before.Bars) {
    // The range goes first because setValue clamps to the current range: restoring value 3 into a
    // bar still set to 1..1 would leave it at 1.
    s.Control->setRange(s.Minimum, s.Maximum);
    s.Control->setValue(s.Value);
  }
  for (const BrowsingState::Label& l : Before.Labels) l.Control->setText(l.Text);
  for (const BrowsingState::Widget& w : Before.Widgets) {
    w.Control->setHidden(w.Hidden);
    w.Control->setEnabled(w.Enabled);
  }
  if (pcMain->currentIndex() != Before.Page) ShowPage(Before.Page);
  ShownLevel = Before.ShownLevel;
  results_.DabCount = Before.DabCount;
  ColumnMinimums = Before.ColumnMinimums;
  // Widths are recomputed only after ColumnMinimums is back, so they follow the restored minimums.
  SetKorvexColWidths();
  SetMinDabColWidths();
}

void TfrmQV::ResultsReplaced() {
  // The lists are about to be freed: the grids' kept rows read from them.
  resultsReplaced_ = true;
  sgKorvex->DropUndo();
  sgMindabg->DropUndo();
}

void TfrmQV::ShowNoResults() {
  ResetGrid(*sgKorvex, {});
  WriteKorvexHeaders(*sgKorvex, Reliability->isChecked());
  ResetGrid(*sgMindabg, {});
  WriteMinDabHeaders(*sgMindabg, DabsListed(Reliability->isChecked(), rbabn->isChecked()));
}

void TfrmQV::UndoAction(const BrowsingState& Before, TCallRef UndoTrigger) {
  THeapBudgetPause pause;
  if (resultsReplaced_) {
    // The results shown before are gone: the grids show none rather than
    // some rows of the new ones.
    ShowNoResults();
    return;
  }
  // The grids' kept rows are restored before the controls; the early return above exists because
  // ResultsReplaced dropped those rows.
  sgKorvex->Undo();
  sgMindabg->Undo();
  PutBack(Before);
  if (UndoTrigger) UndoTrigger();
}

