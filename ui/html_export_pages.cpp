/*
 * Writes the HTML export. RunHtmlExport makes the page folder and opens the chosen file,
 * WriteFramesetIndex writes and closes that index page, and WriteHtmlPages then writes top.html,
 * data.html and the strategy pages into the folder. Every step shares one ExportWork: its
 * ExportError holds the first failure's code, and its StopFlag, read between pages and inside the
 * loops, cuts the export short. SaveHtmlPages wraps this with disk files and returns the code with
 * the recorded failure, which ExportErrorMessage turns into the text the user sees.
 */
#include "html_export_pages.h"

#include "html_export_page_parts.h"
#include "html_export_tables.h"
#include "html_export_text.h"

namespace {

// The Dab links of one Reliability level's steps.
void TopReliabilitySteps(ExportWork& W, const std::string& Level, const TNode* Dabs,
                         const TNode* Counts) {
  // The step list and the count list are walked side by side, so the loop ends at the shorter one.
  TNode* step = FirstItem(Dabs);
  TNode* count = FirstItem(Counts);
  // S numbers the steps from 1 and names each page: level "2", step 3 links to rd2s3.html, titled
  // with that step's Dab count.
  for (std::int64_t S = 1; step && count && !W.State.StopFlag; ++S) {
    HtmlWriteLn(W, "&nbsp;<a title=\"Step:" + Dec(S) + ": " + CountText(count) +
                       " Dabs\" href=\"" + Link(W, "rd" + Level + "s" + Dec(S) + ".html") +
                       "\" target=\"onder\">Dabs" + Dec(S) + "</a>&nbsp");
    step = ItemsOf(Dabs).Next(step);
    count = ItemsOf(Counts).Next(count);
  }
}

void TopReliability(ExportWork& W) {
  const ResultLists& r = W.Results;
  HtmlWriteLn(W, "<center>Reliability : ");
  if (W.Controls.WritesLevels()) {
    TNode* gens = r.RelGeneralizationLists.First();
    TNode* dabs = r.RelDabLists.First();
    TNode* counts = r.RelDabCounts.First();
    // With one Dab set the generalisation lists give the levels, else the
    // Dab lists, whose steps are linked too.
    const auto levelLeft = [&] { return W.SingleDabList ? gens != nullptr : dabs && counts; };
    // With one Dab set the generalisation lists decide how many levels there are; otherwise the
    // Dab lists and their counts must both go on.
    for (std::int64_t L = 1; levelLeft() && !W.State.StopFlag; ++L) {
      const std::string l = Dec(L);
      HtmlWriteLn(W, "&nbsp;" + W.LevelsName + l + W.Suffix + ":");
      if (!W.SingleDabList) TopReliabilitySteps(W, l, dabs, counts);
      HtmlWriteLn(W, "<a href=\"" + Link(W, "rg" + l + ".html") +
                         "\" target=\"onder\">Generalizations</a>");
      // With the level bar disabled only the first level is linked.
      if (!W.Controls.LevelBarEnabled) break;
      // NextIn keeps a list that has run out at null rather than stepping past its end; all three
      // lists advance each level, even the ones that do not decide.
      gens = NextIn(r.RelGeneralizationLists, gens);
      dabs = NextIn(r.RelDabLists, dabs);
      counts = NextIn(r.RelDabCounts, counts);
    }
  }
  if (W.Controls.WritesIL()) {
    HtmlWriteLn(W, "&nbsp;IL" + W.Suffix + ":&nbsp");
    if (!W.SingleDabList) {
      // The IL link's title takes the count of the last step of the last level; without it the
      // title shows an error text.
      const TNode* last = LastItem(r.RelDabCounts.Last);
      const std::string N = last ? CountText(last) : "ERROR 302";
      HtmlWriteLn(W, "<a title=\"" + N + " Dabs\" href=\"" + Link(W, "rdi.html") +
                         "\" target=\"onder\">Dabs</a>&nbsp");
    }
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
    // Levels go on while Dab lists remain; a missing count list gives FirstItem null, which ends
    // that level's step loop at once.
    for (std::int64_t L = 1; dabs && !W.State.StopFlag; ++L) {
      const std::string l = Dec(L);
      HtmlWriteLn(W, "&nbsp;" + W.LevelsName + " " + l + W.Suffix);
      TNode* step = FirstItem(dabs);
      TNode* dabCount = FirstItem(dabCounts);
      TNode* setCount = FirstItem(setCounts);
      for (std::int64_t S = 1; step && dabCount && setCount && !W.State.StopFlag; ++S) {
        const std::string s = Dec(S);
        // Dab links only when the build writes Minimal Abnormality Dabs. The Sets link is always
        // written: level 1, step 2 gives mas1s2.html.
        if (WritesMinimalAbnormalityDabs(W))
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
      // Stepped directly: dabs, the loop's condition, is never null here.
      dabs = r.MADabLists.Next(dabs);
      dabCounts = NextIn(r.MADabCounts, dabCounts);
      setCounts = NextIn(r.MASetCounts, setCounts);
    }
  }
  if (W.Controls.WritesIL()) {
    const TNode* dabCount = LastItem(r.MADabCounts.Last);
    const TNode* setCount = LastItem(r.MASetCounts.Last);
    // If either count is missing, both titles show the error text.
    const bool both = dabCount && setCount;
    const std::string dabN = both ? CountText(dabCount) : "Error 306";
    const std::string setN = both ? CountText(setCount) : "Error 306";
    HtmlWriteLn(W, "IL" + W.Suffix);
    if (WritesMinimalAbnormalityDabs(W))
      HtmlWriteLn(W, "<a title=\"" + dabN + " Dabs\" href=\"" + Link(W, "madi.html") +
                         "\" target=\"onder\">Dabs</a>&nbsp");
    HtmlWriteLn(W, "<a title=\"" + setN + " Sets\" href=\"" + Link(W, "masi.html") +
                       "\" target=\"onder\">Sets</a>&nbsp<a href=\"" + Link(W, "magi.html") +
                       "\" target=\"onder\">Gens</a>");
  }
  HtmlWriteLn(W, "</center>");
}

// "data.html": the data and simple data table.
void WriteDataPage(ExportWork& W) {
  if (!OpenPage(W, "data.html")) return;
  HtmlWriteLn(W, kHtmlHead);
  HtmlWriteLn(W, kDataTableStart);
  // Rows only while no failure is recorded, yet the table is still ended.
  if (W.ExportError == 0) WriteDataRows(W);
  HtmlWriteLn(W, kDataTableEnd);
  ClosePage(W);
}

}  // namespace

void WriteFramesetIndex(ExportWork& W) {
  HtmlWriteLn(W, IndexLine1());
  HtmlWriteLn(W, IndexLine2(W.FilesLink));
  HtmlWriteLn(W, IndexLine3(W.FilesLink));
  CloseFile(W);
  // Later pages live inside the folder, so their links must reach it from there: a prefix F
  // becomes ../F.
  W.FilesLink = "../" + W.FilesLink;
}

void WriteTopPage(ExportWork& W) {
  if (!OpenPage(W, "top.html")) return;
  HtmlWriteLn(W, kHtmlHead);
  HtmlWriteLn(W, "<h1 align=\"center\">Quarvel</h1>");
  std::string links =
      "<center><a href=\"" + Link(W, "data.html") + "\" target=\"onder\">Data and Simpledata</a>";
  // With one Dab set for the whole calculation, the navigation links hild.html, titled with the
  // first entry of RelDabCounts.
  if (W.SingleDabList) {
    const TNode* count = W.Results.RelDabCounts.First();
    const std::string N = count ? CountText(count) : "Error 301";
    links += "&nbsp<a title=\"" + N + " Dabs\" href=\"" + Link(W, "hild.html") +
             "\" target=\"onder\">Dabs</a>";
  }
  HtmlWriteLn(W, links + "</center>");
  if (W.Controls.WritesReliability()) TopReliability(W);
  if (W.Controls.WritesMinimalAbnormality()) TopMinimalAbnormality(W);
  HtmlWriteLn(W, "</body></html>");
  CloseFile(W);
}

void WriteHtmlPages(ExportWork& W) {
  W.Steps.ShowStep(301);
  WriteFramesetIndex(W);
  // A missing logo only leaves the pages without their picture.
  if (W.ExportError == 0 && !W.LogoSource.empty())
    W.Files.CopyFile(W.LogoSource, PagePath(W.FilesFolder, "logo.gif"));
  // top.html is written only if the index page closed without failure. A stop after it ends the
  // export before data.html.
  if (W.ExportError == 0) WriteTopPage(W);
  if (W.State.StopFlag) return;
  WriteDataPage(W);
  // A failure up to the data page ends the export before any strategy page.
  if (W.ExportError != 0) return;
  if (W.SingleDabList) WriteDabSetPage(W);
  // A false return from the Reliability pages ends the export before the Minimal Abnormality
  // pages.
  if (W.Controls.WritesReliability() && !WriteReliabilityPages(W)) return;
  if (W.Controls.WritesMinimalAbnormality()) WriteMinimalAbnormalityPages(W);
}

void RunHtmlExport(ExportWork& W, const std::string& ChosenFile) {
  const ExportNames names = ExportNamesFor(ChosenFile);
  W.FilesFolder = names.FilesFolder;
  W.FilesLink = names.FilesLink;
  W.ExportError = W.Files.CreateFolder(W.FilesFolder);
  // An existing folder is reused, and the pages written into it overwrite files of the same name.
  if (W.ExportError == pfFolderExists) W.ExportError = 0;
  if (W.ExportError != 0) return;
  // The chosen file is the index page; WriteFramesetIndex writes into it and closes it.
  W.ExportError = W.Files.Rewrite(ChosenFile);
  if (W.ExportError == 0) WriteHtmlPages(W);
}

bool HasCalculationToSave(const ResultLists& Results) {
  // A calculation counts as saveable when either Reliability list has a level.
  return !Results.RelGeneralizationLists.Empty() || !Results.RelDabLists.Empty();
}

ExportControls ControlsAfterCalculation(const TCalculationOptions& Options) {
  ExportControls c;
  // The strategy choice can be switched only when both strategies ran. Reliability is checked
  // unless Minimal Abnormality ran alone, so a run with neither option still checks Reliability.
  c.StrategyEnabled = Options.cbreliability && Options.cbminimalabnormality;
  c.ReliabilityChecked = Options.cbreliability || !Options.cbminimalabnormality;
  c.MinimalAbnormalityChecked = !c.ReliabilityChecked;
  // IL can be switched only when both cbxil1 and cbIL were set.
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
  // files must outlive the export, since its LastFailure is copied after the run.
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
  // Its result is ignored: it only closes a page that a failure left open.
  files.Close();
  return outcome;
}

namespace {

// Codes without their own text, such as pfAccessDenied or pfPathNotFound, share the default
// message.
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
  // The reason follows the path after a colon, or after a space when there is no path. For
  // example, code 101 on p.html with "No space left on device" gives "...Disk write Error p.html:
  // No space left on device".
  if (!Failure.Reason.empty()) message += (Failure.Path.empty() ? " " : ": ") + Failure.Reason;
  return message;
}

std::string ExportErrorMessage(const TSaveOutcome& Outcome) {
  return ExportErrorMessage(Outcome.Code, Outcome.Failure);
}
