/*
 * Merges one ProgressViewUpdate into a ProgressWindowModel. Each present field overwrites its
 * model field, and an absent field leaves the model as it is. Line4Shift is the only relative
 * field, added to Line4Top after any new layout is set.
 */
#include "progress_view.h"

void ApplyUpdate(ProgressWindowModel& Model, const ProgressViewUpdate& Update) {
  for (std::size_t i = 0; i < Update.Lines.size(); ++i) {
    if (Update.Lines[i]) Model.Lines[i] = *Update.Lines[i];
  }
  // A new layout first, so that a shift in the same update moves from it.
  if (Update.Layout) Model.Layout = *Update.Layout;
  if (Update.Line4Shift) Model.Layout.Line4Top += *Update.Line4Shift;
  if (Update.Line5Visible) Model.Line5Visible = *Update.Line5Visible;
  if (Update.DetailPosition) Model.DetailPosition = *Update.DetailPosition;
  if (Update.DetailVisible) Model.DetailVisible = *Update.DetailVisible;
  if (Update.OverallPosition) Model.OverallPosition = *Update.OverallPosition;
  if (Update.OverallVisible) Model.OverallVisible = *Update.OverallVisible;
  for (std::size_t i = 0; i < Update.Marks.size(); ++i) {
    if (Update.Marks[i]) Model.Marks[i] = *Update.Marks[i];
  }
  if (Update.ReliabilityChecklistVisible) {
    Model.ReliabilityChecklistVisible = *Update.ReliabilityChecklistVisible;
  }
  if (Update.MAChecklistVisible) Model.MAChecklistVisible = *Update.MAChecklistVisible;
}
