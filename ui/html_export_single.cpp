// The page set of the builds that keep one Dab set for the whole
// calculation: that set once on "hild.html", no per-step Dab pages, and
// the levels named with the build's name and suffix.
#include "html_export_page_parts.h"
#include "html_export_pages.h"

namespace {

// "HIL:2-" style level names of the headings and table titles.
std::string LevelName(const ExportWork& W) { return W.LevelsName + ":" + W.LevelText + W.Suffix; }

// Writes "hild.html" with the items of the first RelDabLists entry only, the one Dab set this
// build keeps for every level. StepCountCursor is set before the page is opened because
// WriteDabTable takes its progress total from it. With no count node, that total is 1.
void WriteDabSetPage(ExportWork& W) {
  const ResultLists& r = W.Results;
  W.StepCountCursor = r.RelDabCounts.First();
  if (!OpenPage(W, "hild.html")) return;
  PageStart(W, Heading("Minimal Disjunctions of Abnormalities"));
  // The Dab set page counts as one unit of the level progress started by the caller.
  ++W.State.ProgressDone;
  if (W.SaveOnlyUsed) {
    // The used numbers of every level in one list: the set serves them all.
    W.UsedNumbers.Clear();
    // AddUsedNumbers adds without clearing, so the list collects key 0 numbers level after level
    // and a row is kept if any level's blocked generalisations name it.
    for (TNode* level : r.RelGeneralizationLists) AddUsedNumbers(W, ItemsOf(level), 0);
  }
  WriteDabTable(W, ItemsOf(r.RelDabLists.First()), "Mindabs HIL");
  ClosePage(W);
}

// False when the driver is to return.
bool WriteReliabilityPages(ExportWork& W) {
  // Writes one generalisation page "rg<L>.html" per level, then "rgi.html" for IL, and no Dab
  // pages, since the set sits on "hild.html". Returns false when the stop flag is already set or a
  // page cannot be opened. Returns true once the level pages are done and IL is not wanted.
  const ResultLists& r = W.Results;
  TCalculationState& s = W.State;
  W.Steps.ShowStep(302);
  if (s.StopFlag) return false;
  TNode* gens = r.RelGeneralizationLists.First();
  // The total is the level count, kept at least 1 so a count of 0 or less never gives a zero
  // total. Done starts at 1 and grows by one per level page.
  s.ProgressTotal = s.LevelCount < 1 ? 1 : s.LevelCount;
  s.ProgressDone = 1;
  if (W.Controls.WritesLevels()) {
    // L numbers pages and headings from 1. With the level bar off, gens becomes null after the
    // first pass, so only "rg1.html" is written.
    for (std::int64_t L = 1; gens; ++L) {
      W.LevelText = Dec(L);
      W.Steps.ShowStep(304);
      ++s.ProgressDone;
      W.Steps.ShowStep(307);
      // An open failure stays in W.ExportError and makes every later OpenPage fail, so returning
      // here ends the remaining pages.
      if (!OpenPage(W, "rg" + W.LevelText + ".html")) return false;
      PageStart(W, Heading("Reliability: " + LevelName(W)));
      WriteGeneralizationTable(W, ItemsOf(gens), "Generalizations " + LevelName(W), true);
      ClosePage(W);
      gens = W.Controls.LevelBarEnabled ? r.RelGeneralizationLists.Next(gens) : nullptr;
    }
  }
  if (!W.Controls.WritesIL()) return true;
  W.Steps.ShowStep(307);
  if (!OpenPage(W, "rgi.html")) return false;
  PageStart(W, Heading("Reliability : IL" + W.Suffix));
  // IL shows the last level's generalisations. With an empty list the page still gets its heading
  // and foot lines.
  if (const TNode* last = r.RelGeneralizationLists.Last)
    WriteGeneralizationTable(W, ItemsOf(last), "Generalizations IL" + W.Suffix, true);
  ClosePage(W);
  return true;
}

// False when the driver is to return.
bool WriteMinimalAbnormalityLevels(ExportWork& W) {
  // Walks generalisations, set lists and set counts in step, one level per pass, and stops when
  // generalisations or set lists run out. Each level gets its choice-set pages "mas<L>s<S>.html"
  // before "mag<L>.html". SetCountLevel must be set before WriteSetPages, which reads each step's
  // count from it; a null count level writes no set page.
  const ResultLists& r = W.Results;
  TNode* gens = r.MAGeneralizationLists.First();
  TNode* sets = r.MASetLists.First();
  TNode* setCounts = r.MASetCounts.First();
  for (std::int64_t L = 1; gens && sets; ++L) {
    // Progress is set to the level number, not incremented. For example, level 3 reports 3 of
    // LevelCount.
    W.State.ProgressDone = L;
    W.Steps.ShowStep(304);
    W.LevelText = Dec(L);
    W.Steps.ShowStep(309);
    W.SetCountLevel = setCounts;
    WriteSetPages(W, ItemsOf(sets), ItemsOf(gens), "Sets " + LevelName(W), false);
    W.Steps.ShowStep(307);
    if (!OpenPage(W, "mag" + W.LevelText + ".html")) return false;
    PageStart(W, Heading("Minimal Abnormality: " + LevelName(W)));
    WriteGeneralizationTable(W, ItemsOf(gens), "Generalizations " + LevelName(W), false);
    ClosePage(W);
    // With the level bar off only level 1 is written, and the other cursors are left unadvanced.
    if (!W.Controls.LevelBarEnabled) break;
    gens = r.MAGeneralizationLists.Next(gens);
    sets = r.MASetLists.Next(sets);
    setCounts = NextIn(r.MASetCounts, setCounts);
  }
  return true;
}

// The IL set pages come from the last set list and the last count level. They are skipped when
// either is missing, but "magi.html" is still written with the last level's generalisations.
void WriteMinimalAbnormalityIL(ExportWork& W) {
  const ResultLists& r = W.Results;
  W.Steps.ShowStep(308);
  const TNode* lastGens = r.MAGeneralizationLists.Last;
  W.Steps.ShowStep(309);
  if (r.MASetLists.Last && r.MASetCounts.Last) {
    W.SetCountLevel = r.MASetCounts.Last;
    WriteSetPages(W, ItemsOf(r.MASetLists.Last), ItemsOf(lastGens), "Sets IL" + W.Suffix + ":",
                  true);
  }
  if (!OpenPage(W, "magi.html")) return;
  PageStart(W, Heading("Minimal Abnormality: IL:" + W.Suffix));
  W.Steps.ShowStep(307);
  if (lastGens)
    WriteGeneralizationTable(W, ItemsOf(lastGens), "Generalizations  IL" + W.Suffix, false);
  ClosePage(W);
}

// Progress is reset even when the stop flag then ends the call. A failing level page returns
// before any IL page is tried.
void WriteMinimalAbnormalityPages(ExportWork& W) {
  TCalculationState& s = W.State;
  W.Steps.ShowStep(303);
  s.ProgressTotal = s.LevelCount < 1 ? 1 : s.LevelCount;
  s.ProgressDone = 1;
  if (s.StopFlag) return;
  if (W.Controls.WritesLevels() && !WriteMinimalAbnormalityLevels(W)) return;
  if (W.Controls.WritesIL()) WriteMinimalAbnormalityIL(W);
}

// Writes the Reliability row of the top frame. Each level gets a link to its "rg<L>.html" page,
// then IL gets a link to "rgi.html", all opening in the "onder" frame. The loop keeps the same
// level-bar rule as WriteReliabilityPages, so the links follow the same level numbering; the stop
// flag ends it early.
void TopReliability(ExportWork& W) {
  const ResultLists& r = W.Results;
  HtmlWriteLn(W, "<center>Reliability : ");
  if (W.Controls.WritesLevels()) {
    TNode* gens = r.RelGeneralizationLists.First();
    for (std::int64_t L = 1; gens && !W.State.StopFlag; ++L) {
      HtmlWriteLn(W, "&nbsp;" + W.LevelsName + Dec(L) + W.Suffix + ":");
      HtmlWriteLn(W, "<a href=\"" + Link(W, "rg" + Dec(L) + ".html") +
                         "\" target=\"onder\">Generalizations</a>");
      if (!W.Controls.LevelBarEnabled) break;
      gens = r.RelGeneralizationLists.Next(gens);
    }
  }
  if (W.Controls.WritesIL()) {
    HtmlWriteLn(W, "&nbsp;IL" + W.Suffix + ":&nbsp");
    HtmlWriteLn(W, "<a href=\"" + Link(W, "rgi.html") + "\" target=\"onder\">Generalizations</a>");
  }
  HtmlWriteLn(W, "</center>");
}

// Per level, writes one "Sets<S>" link per step to "mas<L>s<S>.html" and a "Gens" link to
// "mag<L>.html". The step loop walks that level's Dab list, Dab counts and set counts together and
// stops at the shortest. Each tooltip carries the step's set count, e.g. "Step2: <count> Sets".
void TopMinimalAbnormality(ExportWork& W) {
  const ResultLists& r = W.Results;
  HtmlWriteLn(W, "<center>Minimal Abnormality : ");
  if (W.Controls.WritesLevels()) {
    TNode* dabs = r.MADabLists.First();
    TNode* dabCounts = r.MADabCounts.First();
    TNode* setCounts = r.MASetCounts.First();
    for (std::int64_t L = 1; dabs && !W.State.StopFlag; ++L) {
      const std::string l = Dec(L);
      HtmlWriteLn(W, "&nbsp;" + W.LevelsName + " " + l + W.Suffix);
      TNode* step = FirstItem(dabs);
      TNode* dabCount = FirstItem(dabCounts);
      TNode* setCount = FirstItem(setCounts);
      for (std::int64_t S = 1; step && dabCount && setCount && !W.State.StopFlag; ++S) {
        const std::string s = Dec(S);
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
    // The IL tooltip shows "Error 306" when either last count node is missing.
    const std::string N = dabCount && setCount ? CountText(setCount) : "Error 306";
    HtmlWriteLn(W, "IL" + W.Suffix);
    HtmlWriteLn(W, "<a title=\"" + N + " Sets\" href=\"" + Link(W, "masi.html") +
                       "\" target=\"onder\">Sets</a>&nbsp<a href=\"" + Link(W, "magi.html") +
                       "\" target=\"onder\">Gens</a>");
  }
  HtmlWriteLn(W, "</center>");
}

}  // namespace

// Writes "top.html" with the heading, the data and Dab-set links, then the rows of the enabled
// strategies. The Dabs tooltip shows the count of the first RelDabCounts node, or "Error 301"
// without one. CloseFile is used instead of ClosePage because this page writes its own closing
// tags rather than the foot lines.
void WriteTopPageSingleDabList(ExportWork& W) {
  if (!OpenPage(W, "top.html")) return;
  HtmlWriteLn(W, kHtmlHead);
  HtmlWriteLn(W, "<h1 align=\"center\">Quarvel</h1>");
  const TNode* count = W.Results.RelDabCounts.First();
  const std::string N = count ? CountText(count) : "Error 301";
  HtmlWriteLn(W, "<center><a href=\"" + Link(W, "data.html") +
                     "\" target=\"onder\">Data and Simpledata</a>&nbsp<a title=\"" + N +
                     " Dabs\" href=\"" + Link(W, "hild.html") + "\" target=\"onder\">Dabs</a></center>");
  if (W.Controls.WritesReliability()) TopReliability(W);
  if (W.Controls.WritesMinimalAbnormality()) TopMinimalAbnormality(W);
  HtmlWriteLn(W, "</body></html>");
  CloseFile(W);
}

// Runs the page set in order: frameset index, logo, top page, data page, Dab set, then the
// strategies. A failure before the top page skips it, and the stop flag ends the export before the
// data page. A failure up to the data page ends it before "hild.html". When the Reliability pages
// return false, the Minimal Abnormality pages are skipped too.
void WriteHtmlPagesSingleDabList(ExportWork& W) {
  W.Steps.ShowStep(301);
  WriteFramesetIndex(W);
  // A missing logo only leaves the pages without their picture.
  if (W.ExportError == 0 && !W.LogoSource.empty())
    W.Files.CopyFile(W.LogoSource, PagePath(W.FilesFolder, "logo.gif"));
  if (W.ExportError == 0) WriteTopPage(W);
  if (W.State.StopFlag) return;
  WriteDataPage(W);
  if (W.ExportError != 0) return;
  WriteDabSetPage(W);
  if (W.Controls.WritesReliability() && !WriteReliabilityPages(W)) return;
  if (W.Controls.WritesMinimalAbnormality()) WriteMinimalAbnormalityPages(W);
}
