// The page set of an HTML export: the frameset index page under the chosen
// file name and, in the folder beside it, the navigation page, the data page
// and the pages of each strategy, level and step that the last calculation
// produced. No widgets: the export reads the result lists and the control
// states recorded in its working set and writes through its file interface.
#pragma once

#include <string>

#include "build_profile.h"
#include "html_export_work.h"
#include "options.h"

// The whole export to the chosen file: the page folder (one that exists
// already is no failure), the index page, then every page. The first
// failure's result code is left in W.ExportError (0 on success).
void RunHtmlExport(ExportWork& W, const std::string& ChosenFile);

// Every page after the index page was created.
void WriteHtmlPages(ExportWork& W);
// The three lines of the index page, which is then closed; the link prefix
// then leads from the page folder back into itself.
void WriteFramesetIndex(ExportWork& W);
// The navigation page "top.html".
void WriteTopPage(ExportWork& W);

// Whether the results hold a calculation to save.
bool HasCalculationToSave(const ResultLists& Results);

// What the controls of a program just started record after a calculation
// with Options: the export that qvcalc runs reads these in place of a window.
ExportControls ControlsAfterCalculation(const TCalculationOptions& Options);

// What the Save button's export takes besides the results and the file name.
struct SaveRequest {
  ExportControls Controls;
  bool SaveOnlyUsed = false;  // option cbsu
  std::string LogoSource;     // "logo.gif" beside the program; empty: no logo
  const BuildProfile* Build = &CilBuildProfile();  // the build's page texts
};

// What a save came to: the first failure's result code (0 on success) and,
// when the system refused a folder or page, which one and why.
struct TSaveOutcome {
  int Code = 0;
  TFileFailure Failure;
};

// The export as the Save button runs it once the file name is chosen: the
// pages on disk, and a page left open by a failure closed. Uses no Qt, so it
// runs without an application object.
TSaveOutcome SaveHtmlPages(const ResultLists& Results, TCalculationState& State,
                           IStepReporter& Steps, IClock& Clock, const SaveRequest& Request,
                           const std::string& ChosenFile);

// The message for a failed export's result code, followed by the folder or
// page that failed and the system's reason when they are known.
std::string ExportErrorMessage(int Code, const TFileFailure& Failure = {});
std::string ExportErrorMessage(const TSaveOutcome& Outcome);
