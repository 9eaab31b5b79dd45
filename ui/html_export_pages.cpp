#include "html_export_pages.h"

#include "html_export_page_parts.h"
#include "html_export_tables.h"
#include "html_export_text.h"

namespace {

// The Reliability pages; false when the driver is to return.
bool WriteReliabilityPages(ExportWork& W) {
  const ResultLists& r = W.Results;
  TCalculationState& s = W.State;
  W.Steps.ShowStep(302);
  if (s.StopFlag) return false;
  TNode* gens = r.RelGeneralizationLists.First();
  TNode* counts = r.RelDabCounts.First();
  TNode* dabs = r.RelDabLists.First();
  std::int64_t L = 1;
  s.ProgressTotal = s.LevelCount < 1 ? 1 : s.LevelCount;
  s.ProgressDone = 1;
  if (W.Controls.WritesLevels()) {
    while (gens && counts && dabs) {
      W.LevelText = Dec(L);
      std::int64_t S = 1;
      TNode* countStep = FirstItem(counts);
      s.ProgressItemTotal = 1;
      for (TNode* step : ItemsOf(dabs)) {
        W.StepCountCursor = countStep;
        if (!OpenPage(W, "rd" + W.LevelText + "s" + Dec(S) + ".html")) return false;
        PageStart(W, Heading("Reliability: CIL:" + W.LevelText + " step: " + Dec(S)));
        W.Steps.ShowStep(304);
        ++s.ProgressItemTotal;
        if (W.SaveOnlyUsed) CollectUsedNumbers(W, ItemsOf(gens), 0);
        WriteDabTable(W, ItemsOf(step), "Mindabs CIL:" + W.LevelText);
        ClosePage(W);
        ++S;
        countStep = NextIn(ItemsOf(counts), countStep);
      }
      ++s.ProgressDone;
      W.Steps.ShowStep(307);
      if (!OpenPage(W, "rg" + W.LevelText + ".html")) return false;
      PageStart(W, Heading("Reliability: CIL:" + W.LevelText));
      WriteGeneralizationTable(W, ItemsOf(gens), "Generalizations CIL:" + W.LevelText, true);
      ClosePage(W);
      counts = r.RelDabCounts.Next(counts);
      dabs = r.RelDabLists.Next(dabs);
      gens = W.Controls.LevelBarEnabled ? r.RelGeneralizationLists.Next(gens) : nullptr;
      ++L;
    }
  }
  if (!W.Controls.WritesIL()) return true;
  if (!OpenPage(W, "rdi.html")) return false;
  HtmlWriteLn(W, kHtmlHead);
  W.Steps.ShowStep(308);
  const TNode* lastGens = r.RelGeneralizationLists.Last;
  TNode* lastStep = LastItem(r.RelDabLists.Last);
  W.StepCountCursor = LastItem(r.RelDabCounts.Last);
  HtmlWriteLn(W, Heading("Reliability : IL"));
  if (W.SaveOnlyUsed) {
    W.UsedNumbers.Clear();
    if (lastGens) CollectUsedNumbers(W, ItemsOf(lastGens), 0);
  }
  if (lastStep) WriteDabTable(W, ItemsOf(lastStep), "Mindabs IL");
  ClosePage(W);
  W.Steps.ShowStep(307);
  if (!OpenPage(W, "rgi.html")) return false;
  PageStart(W, Heading("Reliability : IL"));
  if (lastGens) WriteGeneralizationTable(W, ItemsOf(lastGens), "Generalizations IL", true);
  ClosePage(W);
  return true;
}

// The Minimal Abnormality pages of the levels; false when the driver is to return.
bool WriteMinimalAbnormalityLevels(ExportWork& W) {
  const ResultLists& r = W.Results;
  TCalculationState& s = W.State;
  TNode* gens = r.MAGeneralizationLists.First();
  TNode* sets = r.MASetLists.First();
  TNode* setCounts = r.MASetCounts.First();
  TNode* dabs = r.MADabLists.First();
  TNode* dabCounts = r.MADabCounts.First();
  std::int64_t L = 1;
  while (dabs && gens && sets) {
    s.ProgressDone = L;
    W.Steps.ShowStep(304);
    W.LevelText = Dec(L);
    TNode* countStep = FirstItem(dabCounts);
    std::int64_t S = 1;
    if (r.MADabsComputed) {
      for (TNode* step : ItemsOf(dabs)) {
        W.StepCountCursor = countStep;
        if (!OpenPage(W, "mad" + W.LevelText + "s" + Dec(S) + ".html")) return false;
        PageStart(W, Heading("Minimal Abnormality: CIL:" + W.LevelText));
        if (W.SaveOnlyUsed) CollectUsedNumbers(W, ItemsOf(gens), S);
        WriteDabTable(W, ItemsOf(step), "Mindabs CIL:" + W.LevelText + " Step:" + Dec(S));
        ClosePage(W);
        ++S;
        countStep = NextIn(ItemsOf(dabCounts), countStep);
      }
    }
    W.Steps.ShowStep(309);
    W.SetCountLevel = setCounts;
    WriteSetPages(W, ItemsOf(sets), ItemsOf(gens), "Sets CIL:" + W.LevelText, false);
    W.Steps.ShowStep(307);
    if (!OpenPage(W, "mag" + W.LevelText + ".html")) return false;
    PageStart(W, Heading("Minimal Abnormality: CIL:" + W.LevelText));
    WriteGeneralizationTable(W, ItemsOf(gens), "Generalizations CIL:" + W.LevelText, false);
    ClosePage(W);
    if (!W.Controls.LevelBarEnabled) break;
    dabs = r.MADabLists.Next(dabs);
    gens = r.MAGeneralizationLists.Next(gens);
    sets = r.MASetLists.Next(sets);
    dabCounts = NextIn(r.MADabCounts, dabCounts);
    setCounts = NextIn(r.MASetCounts, setCounts);
    ++L;
  }
  return true;
}

void WriteMinimalAbnormalityIL(ExportWork& W) {
  const ResultLists& r = W.Results;
  W.Steps.ShowStep(308);
  TNode* lastDabStep = LastItem(r.MADabLists.Last);
  TNode* lastCountStep = LastItem(r.MADabCounts.Last);
  const TNode* lastGens = r.MAGeneralizationLists.Last;
  if (r.MADabsComputed) {
    if (!OpenPage(W, "madi.html")) return;
    PageStart(W, Heading("Minimal Abnormality: IL:"));
    if (W.SaveOnlyUsed) {
      W.UsedNumbers.Clear();
      if (lastGens) CollectUsedNumbers(W, ItemsOf(lastGens), 0);
    }
    if (lastDabStep && lastCountStep) {
      W.StepCountCursor = lastCountStep;
      WriteDabTable(W, ItemsOf(lastDabStep), "Mindabs IL");
    }
    ClosePage(W);
  }
  W.Steps.ShowStep(309);
  if (r.MASetLists.Last && r.MASetCounts.Last) {
    W.SetCountLevel = r.MASetCounts.Last;
    WriteSetPages(W, ItemsOf(r.MASetLists.Last), ItemsOf(lastGens), "Sets IL:", true);
  }
  if (!OpenPage(W, "magi.html")) return;
  HtmlWriteLn(W, kHtmlHead);
  HtmlWriteLn(W, Heading("Minimal Abnormality: IL:"));
  W.Steps.ShowStep(307);
  if (lastGens) WriteGeneralizationTable(W, ItemsOf(lastGens), "Generalizations  IL", false);
  ClosePage(W);
}

void WriteMinimalAbnormalityPages(ExportWork& W) {
  TCalculationState& s = W.State;
  W.Steps.ShowStep(303);
  s.ProgressTotal = s.LevelCount < 1 ? 1 : s.LevelCount;
  s.ProgressDone = 1;
  if (s.StopFlag) return;
  if (W.Controls.WritesLevels() && !WriteMinimalAbnormalityLevels(W)) return;
  if (W.Controls.WritesIL()) WriteMinimalAbnormalityIL(W);
}

void TopReliability(ExportWork& W) {
  const ResultLists& r = W.Results;
  HtmlWriteLn(W, "<center>Reliability : ");
  if (W.Controls.WritesLevels()) {
    TNode* dabs = r.RelDabLists.First();
    TNode* counts = r.RelDabCounts.First();
    for (std::int64_t L = 1; dabs && counts && !W.State.StopFlag; ++L) {
      const std::string l = Dec(L);
      HtmlWriteLn(W, "&nbsp;CIL" + l + ":");
      TNode* step = FirstItem(dabs);
      TNode* count = FirstItem(counts);
      for (std::int64_t S = 1; step && count && !W.State.StopFlag; ++S) {
        HtmlWriteLn(W, "&nbsp;<a title=\"Step:" + Dec(S) + ": " + CountText(count) +
                           " Dabs\" href=\"" + Link(W, "rd" + l + "s" + Dec(S) + ".html") +
                           "\" target=\"onder\">Dabs" + Dec(S) + "</a>&nbsp");
        step = ItemsOf(dabs).Next(step);
        count = ItemsOf(counts).Next(count);
      }
      HtmlWriteLn(W, "<a href=\"" + Link(W, "rg" + l + ".html") +
                         "\" target=\"onder\">Generalizations</a>");
      if (!W.Controls.LevelBarEnabled) break;
      dabs = r.RelDabLists.Next(dabs);
      counts = r.RelDabCounts.Next(counts);
    }
  }
  if (W.Controls.WritesIL()) {
    const TNode* last = LastItem(r.RelDabCounts.Last);
    const std::string N = last ? CountText(last) : "ERROR 302";
    HtmlWriteLn(W, "&nbsp;IL:&nbsp");
    HtmlWriteLn(W, "<a title=\"" + N + " Dabs\" href=\"" + Link(W, "rdi.html") +
                       "\" target=\"onder\">Dabs</a>&nbsp");
    HtmlWriteLn(W, "<a href=\"" + Link(W, "rgi.html") + "\" target=\"onder\">Generalizations</a>");
  }
  HtmlWriteLn(W, "</center>");
}

void TopMinimalAbnormality(ExportWork& W) {
  const ResultLists& r = W.Results;
  HtmlWriteLn(W, "<center>Minimal Abnormality : ");
  if (W.Controls.WritesLevels()) {
    TNode* dabs = r.MADabLists.First();
    TNode* dabCounts = r.MADabCounts.First();
    TNode* setCounts = r.MASetCounts.First();
    for (std::int64_t L = 1; dabs && !W.State.StopFlag; ++L) {
      const std::string l = Dec(L);
      HtmlWriteLn(W, "&nbsp;CIL " + l);
      TNode* step = FirstItem(dabs);
      TNode* dabCount = FirstItem(dabCounts);
      TNode* setCount = FirstItem(setCounts);
      for (std::int64_t S = 1; step && dabCount && setCount && !W.State.StopFlag; ++S) {
        const std::string s = Dec(S);
        if (r.MADabsComputed)
          HtmlWriteLn(W, "<a title=\"Step" + s + ": " + CountText(dabCount) + " Dabs\" href=\"" +
                             Link(W, "mad" + l + "s" + s + ".html") + "\" target=\"onder\">Dabs" +
                             s + "</a>&nbsp");
        HtmlWriteLn(W, "<a title=\"Step" + s + ": " + CountText(setCount) + " Sets\" href=\"" +
                           Link(W, "mas" + l + "s" + s + ".html") + "\" target=\"onder\">Sets" + s +
                           "</a>");
        step = ItemsOf(dabs).Next(step);
        dabCount = ItemsOf(dabCounts).Next(dabCount);
        setCount = ItemsOf(setCounts).Next(setCount);
      }
      HtmlWriteLn(W, "&nbsp<a href=\"" + Link(W, "mag" + l + ".html") + "\" target=\"onder\">Gens</a>");
      if (!W.Controls.LevelBarEnabled) break;
      dabs = r.MADabLists.Next(dabs);
      dabCounts = NextIn(r.MADabCounts, dabCounts);
      setCounts = NextIn(r.MASetCounts, setCounts);
    }
  }
  if (W.Controls.WritesIL()) {
    const TNode* dabCount = LastItem(r.MADabCounts.Last);
    const TNode* setCount = LastItem(r.MASetCounts.Last);
    const bool both = dabCount && setCount;
    const std::string dabN = both ? CountText(dabCount) : "Error 306";
    const std::string setN = both ? CountText(setCount) : "Error 306";
    HtmlWriteLn(W, "IL");
    if (r.MADabsComputed)
      HtmlWriteLn(W, "<a title=\"" + dabN + " Dabs\" href=\"" + Link(W, "madi.html") +
                         "\" target=\"onder\">Dabs</a>&nbsp");
    HtmlWriteLn(W, "<a title=\"" + setN + " Sets\" href=\"" + Link(W, "masi.html") +
                       "\" target=\"onder\">Sets</a>&nbsp<a href=\"" + Link(W, "magi.html") +
                       "\" target=\"onder\">Gens</a>");
  }
  HtmlWriteLn(W, "</center>");
}

}  // namespace

void WriteDataPage(ExportWork& W) {
  if (!OpenPage(W, "data.html")) return;
  HtmlWriteLn(W, kHtmlHead);
  HtmlWriteLn(W, kDataTableStart);
  if (W.ExportError == 0) WriteDataRows(W);
  HtmlWriteLn(W, kDataTableEnd);
  ClosePage(W);
}

void WriteFramesetIndex(ExportWork& W) {
  HtmlWriteLn(W, IndexLine1());
  HtmlWriteLn(W, IndexLine2(W.FilesLink));
  HtmlWriteLn(W, IndexLine3(W.FilesLink));
  CloseFile(W);
  W.FilesLink = "../" + W.FilesLink;
}

void WriteTopPage(ExportWork& W) {
  if (W.SingleDabList) return WriteTopPageSingleDabList(W);
  if (!OpenPage(W, "top.html")) return;
  HtmlWriteLn(W, kHtmlHead);
  HtmlWriteLn(W, "<h1 align=\"center\">Quarvel</h1>");
  HtmlWriteLn(W, "<center><a href=\"" + Link(W, "data.html") +
                     "\" target=\"onder\">Data and Simpledata</a></center>");
  if (W.Controls.WritesReliability()) TopReliability(W);
  if (W.Controls.WritesMinimalAbnormality()) TopMinimalAbnormality(W);
  HtmlWriteLn(W, "</body></html>");
  CloseFile(W);
}

void WriteHtmlPages(ExportWork& W) {
  if (W.SingleDabList) return WriteHtmlPagesSingleDabList(W);
  W.Steps.ShowStep(301);
  WriteFramesetIndex(W);
  // A missing logo only leaves the pages without their picture.
  if (W.ExportError == 0 && !W.LogoSource.empty())
    W.Files.CopyFile(W.LogoSource, PagePath(W.FilesFolder, "logo.gif"));
  if (W.ExportError == 0) WriteTopPage(W);
  if (W.State.StopFlag) return;
  WriteDataPage(W);
  if (W.ExportError != 0) return;
  if (W.Controls.WritesReliability() && !WriteReliabilityPages(W)) return;
  if (W.Controls.WritesMinimalAbnormality()) WriteMinimalAbnormalityPages(W);
}

void RunHtmlExport(ExportWork& W, const std::string& ChosenFile) {
  const ExportNames names = ExportNamesFor(ChosenFile);
  W.FilesFolder = names.FilesFolder;
  W.FilesLink = names.FilesLink;
  W.ExportError = W.Files.CreateFolder(W.FilesFolder);
  if (W.ExportError == pfFolderExists) W.ExportError = 0;
  if (W.ExportError != 0) return;
  W.ExportError = W.Files.Rewrite(ChosenFile);
  if (W.ExportError == 0) WriteHtmlPages(W);
}

bool HasCalculationToSave(const ResultLists& Results) {
  return !Results.RelGeneralizationLists.Empty() || !Results.RelDabLists.Empty();
}

ExportControls ControlsAfterCalculation(const TCalculationOptions& Options) {
  ExportControls c;
  c.StrategyEnabled = Options.cbreliability && Options.cbminimalabnormality;
  c.ReliabilityChecked = Options.cbreliability || !Options.cbminimalabnormality;
  c.MinimalAbnormalityChecked = !c.ReliabilityChecked;
  c.ILEnabled = Options.cbxil1 && Options.cbIL;
  // The IL box starts checked; only a calculation without IL clears it.
  c.ILChecked = !Options.cbxil1 || Options.cbIL;
  // Without the levels the level bar is hidden, its own flag left as it was.
  c.LevelBarEnabled = !Options.cbxil1 || Options.cbAllexil;
  return c;
}

TSaveOutcome SaveHtmlPages(const ResultLists& Results, TCalculationState& State,
                           IStepReporter& Steps, IClock& Clock, const SaveRequest& Request,
                           const std::string& ChosenFile) {
  DiskPageFiles files;
  ExportWork work(Results, State, Steps, Clock, files);
  work.Controls = Request.Controls;
  work.SaveOnlyUsed = Request.SaveOnlyUsed;
  work.LogoSource = Request.LogoSource;
  work.LevelsName = Request.Build->ExportLogic;
  work.Suffix = Request.Build->ExportSuffix;
  work.SingleDabList = Request.Build->SingleDabList;
  RunHtmlExport(work, ChosenFile);
  // Nothing is done on disk after the first failure, so the last one the
  // files recorded is the export's.
  TSaveOutcome outcome{work.ExportError, {}};
  if (outcome.Code != 0) outcome.Failure = files.LastFailure();
  files.Close();
  return outcome;
}

namespace {

std::string CodeMessage(int Code) {
  switch (Code) {
    case pfDiskWriteError:
      return "Error saving file: Error 101 - Disk write Error";
    case pfCouldNotAssign:
      return "Error saving file: Error 102 - Could not assign file";
    case pfFileNotOpen:
      return "Error saving file: Error 103 - File not open";
    case pfNotOpenForWriting:
      return "Error saving file: Error 105 - File not open for writing!";
    default:
      return "Error saving file: Error 108!";
  }
}

}  // namespace

std::string ExportErrorMessage(int Code, const TFileFailure& Failure) {
  std::string message = CodeMessage(Code);
  if (!Failure.Path.empty()) message += " " + Failure.Path;
  if (!Failure.Reason.empty()) message += (Failure.Path.empty() ? " " : ": ") + Failure.Reason;
  return message;
}

std::string ExportErrorMessage(const TSaveOutcome& Outcome) {
  return ExportErrorMessage(Outcome.Code, Outcome.Failure);
}
