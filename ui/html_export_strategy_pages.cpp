// The pages of the two strategies, level by level and then IL. A build with
// one Dab list per step writes a Dab page for every step; a build with one
// Dab set for the whole calculation (W.SingleDabList) writes that set once,
// on "hild.html", and no step's Dab page.
#include "html_export_page_parts.h"

namespace {

// The Dab pages "rd<L>s<S>.html" of one Reliability level; false when the
// driver is to return.
bool WriteReliabilityStepPages(ExportWork& W, const TNode* Gens, const TNode* Counts,
                               const TNode* Dabs) {
  // Writes one page per step of Dabs, numbered from 1, walking Counts beside it so StepCountCursor
  // holds that step's count node when WriteDabTable reads its progress total. ProgressItemTotal
  // starts at 1 and grows by one per page.
  TCalculationState& s = W.State;
  std::int64_t S = 1;
  TNode* countStep = FirstItem(Counts);
  s.ProgressItemTotal = 1;
  for (TNode* step : ItemsOf(Dabs)) {
    W.StepCountCursor = countStep;
    if (!OpenPage(W, "rd" + W.LevelText + "s" + Dec(S) + ".html")) return false;
    PageStart(W, Heading("Reliability: " + W.LevelName() + " step: " + Dec(S)));
    W.Steps.ShowStep(304);
    ++s.ProgressItemTotal;
    // The list is rebuilt with key 0 on every page, so each step page filters against the blocked
    // generalisations of all steps of the level.
    if (W.SaveOnlyUsed) CollectUsedNumbers(W, ItemsOf(Gens), 0);
    WriteDabTable(W, ItemsOf(step), "Mindabs " + W.LevelName());
    ClosePage(W);
    ++S;
    countStep = NextIn(ItemsOf(Counts), countStep);
  }
  return true;
}

// The Reliability pages of the levels; false when the driver is to return.
bool WriteReliabilityLevels(ExportWork& W) {
  // Walks generalisations, Dab counts and Dab lists together. A single-Dab-list build needs only
  // generalisations and writes no step pages; otherwise a level needs all three. A level's step
  // pages come before its "rg<L>.html". With the level bar off, gens becomes null after the first
  // level and the loop ends.
  const ResultLists& r = W.Results;
  TNode* gens = r.RelGeneralizationLists.First();
  TNode* counts = r.RelDabCounts.First();
  TNode* dabs = r.RelDabLists.First();
  for (std::int64_t L = 1; gens && (W.SingleDabList || (counts && dabs)); ++L) {
    W.LevelText = Dec(L);
    if (W.SingleDabList)
      W.Steps.ShowStep(304);
    else if (!WriteReliabilityStepPages(W, gens, counts, dabs))
      return false;
    ++W.State.ProgressDone;
    W.Steps.ShowStep(307);
    if (!OpenPage(W, "rg" + W.LevelText + ".html")) return false;
    PageStart(W, Heading("Reliability: " + W.LevelName()));
    WriteGeneralizationTable(W, ItemsOf(gens), "Generalizations " + W.LevelName(), true);
    ClosePage(W);
    counts = NextIn(r.RelDabCounts, counts);
    dabs = NextIn(r.RelDabLists, dabs);
    gens = W.Controls.LevelBarEnabled ? r.RelGeneralizationLists.Next(gens) : nullptr;
  }
  return true;
}

// The Dab page "rdi.html" of IL; false when the driver is to return.
bool WriteReliabilityILDabs(ExportWork& W) {
  // "rdi.html" shows the last step of the last Dab list, with the last count node as
  // StepCountCursor. Used numbers come from the last level's generalisations with key 0. A missing
  // last step leaves only the heading and foot lines.
  const ResultLists& r = W.Results;
  if (!OpenPage(W, "rdi.html")) return false;
  HtmlWriteLn(W, kHtmlHead);
  W.Steps.ShowStep(308);
  const TNode* lastGens = r.RelGeneralizationLists.Last;
  TNode* lastStep = LastItem(r.RelDabLists.Last);
  W.StepCountCursor = LastItem(r.RelDabCounts.Last);
  HtmlWriteLn(W, Heading("Reliability : IL" + W.Suffix));
  if (W.SaveOnlyUsed) {
    W.UsedNumbers.Clear();
    if (lastGens) CollectUsedNumbers(W, ItemsOf(lastGens), 0);
  }
  if (lastStep) WriteDabTable(W, ItemsOf(lastStep), "Mindabs IL" + W.Suffix);
  ClosePage(W);
  return true;
}

// The Dab pages "mad<L>s<S>.html" of one Minimal Abnormality level; false
// when the driver is to return.
bool WriteMinimalAbnormalityStepPages(ExportWork& W, const TNode* Gens, const TNode* DabCounts,
                                      const TNode* Dabs) {
  // Same page walk as the Reliability step pages, but the filter key is the step number. For
  // example, step 2 keeps only numbers blocked in step 2.
  TNode* countStep = FirstItem(DabCounts);
  std::int64_t S = 1;
  for (TNode* step : ItemsOf(Dabs)) {
    W.StepCountCursor = countStep;
    if (!OpenPage(W, "mad" + W.LevelText + "s" + Dec(S) + ".html")) return false;
    PageStart(W, Heading("Minimal Abnormality: " + W.LevelName()));
    if (W.SaveOnlyUsed) CollectUsedNumbers(W, ItemsOf(Gens), S);
    WriteDabTable(W, ItemsOf(step), "Mindabs " + W.LevelName() + " Step:" + Dec(S));
    ClosePage(W);
    ++S;
    countStep = NextIn(ItemsOf(DabCounts), countStep);
  }
  return true;
}

// The Minimal Abnormality pages of the levels; false when the driver is to return.
bool WriteMinimalAbnormalityLevels(ExportWork& W) {
  // Walks five lists in step. A level needs generalisations and set lists, and Dab lists too
  // unless the build is single-Dab-list. Per level it writes the Dab step pages (only when
  // WritesMinimalAbnormalityDabs), then the set pages, then "mag<L>.html".
  const ResultLists& r = W.Results;
  TNode* gens = r.MAGeneralizationLists.First();
  TNode* sets = r.MASetLists.First();
  TNode* setCounts = r.MASetCounts.First();
  TNode* dabs = r.MADabLists.First();
  TNode* dabCounts = r.MADabCounts.First();
  for (std::int64_t L = 1; gens && sets && (W.SingleDabList || dabs); ++L) {
    W.State.ProgressDone = L;
    W.Steps.ShowStep(304);
    W.LevelText = Dec(L);
    // A failing Dab page returns before that level's set and generalisation pages.
    if (WritesMinimalAbnormalityDabs(W) &&
        !WriteMinimalAbnormalityStepPages(W, gens, dabCounts, dabs))
      return false;
    W.Steps.ShowStep(309);
    W.SetCountLevel = setCounts;
    WriteSetPages(W, ItemsOf(sets), ItemsOf(gens), "Sets " + W.LevelName(), false);
    W.Steps.ShowStep(307);
    if (!OpenPage(W, "mag" + W.LevelText + ".html")) return false;
    PageStart(W, Heading("Minimal Abnormality: " + W.LevelName()));
    WriteGeneralizationTable(W, ItemsOf(gens), "Generalizations " + W.LevelName(), false);
    ClosePage(W);
    if (!W.Controls.LevelBarEnabled) break;
    dabs = NextIn(r.MADabLists, dabs);
    gens = r.MAGeneralizationLists.Next(gens);
    sets = r.MASetLists.Next(sets);
    dabCounts = NextIn(r.MADabCounts, dabCounts);
    setCounts = NextIn(r.MASetCounts, setCounts);
  }
  return true;
}

// "madi.html" is written only when Dab pages are. Its table needs both the last Dab step and the
// last count step. The set pages and "magi.html" follow, even when Dab pages are not written.
void WriteMinimalAbnormalityIL(ExportWork& W) {
  const ResultLists& r = W.Results;
  W.Steps.ShowStep(308);
  const TNode* lastGens = r.MAGeneralizationLists.Last;
  if (WritesMinimalAbnormalityDabs(W)) {
    if (!OpenPage(W, "madi.html")) return;
    PageStart(W, Heading("Minimal Abnormality: IL:" + W.Suffix));
    if (W.SaveOnlyUsed) {
      W.UsedNumbers.Clear();
      if (lastGens) CollectUsedNumbers(W, ItemsOf(lastGens), 0);
    }
    TNode* lastDabStep = LastItem(r.MADabLists.Last);
    TNode* lastCountStep = LastItem(r.MADabCounts.Last);
    if (lastDabStep && lastCountStep) {
      W.StepCountCursor = lastCountStep;
      WriteDabTable(W, ItemsOf(lastDabStep), "Mindabs IL" + W.Suffix);
    }
    ClosePage(W);
  }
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

}  // namespace

// True only for builds with a Dab list per step whose Minimal Abnormality Dabs were computed.
bool WritesMinimalAbnormalityDabs(const ExportWork& W) {
  return !W.SingleDabList && W.Results.MADabsComputed;
}

// Writes "hild.html" for a single-Dab-list build from the first RelDabLists entry only.
// StepCountCursor is set first because WriteDabTable reads its progress total from it. The table
// title ends with LevelsName.
void WriteDabSetPage(ExportWork& W) {
  const ResultLists& r = W.Results;
  W.StepCountCursor = r.RelDabCounts.First();
  if (!OpenPage(W, "hild.html")) return;
  PageStart(W, Heading("Minimal Disjunctions of Abnormalities"));
  ++W.State.ProgressDone;
  if (W.SaveOnlyUsed) {
    // The used numbers of every level in one list: the set serves them all.
    W.UsedNumbers.Clear();
    // AddUsedNumbers does not clear, so the list gathers the key 0 numbers of every level.
    for (TNode* level : r.RelGeneralizationLists) AddUsedNumbers(W, ItemsOf(level), 0);
  }
  WriteDabTable(W, ItemsOf(r.RelDabLists.First()), "Mindabs " + W.LevelsName);
  ClosePage(W);
}

// Returns false when stopped or when a page fails. The order is level pages, then the IL Dab page
// "rdi.html" (skipped in single-Dab-list builds), then "rgi.html".
bool WriteReliabilityPages(ExportWork& W) {
  const ResultLists& r = W.Results;
  TCalculationState& s = W.State;
  W.Steps.ShowStep(302);
  if (s.StopFlag) return false;
  // The level count is kept at least 1 so the progress total is never zero.
  s.ProgressTotal = s.LevelCount < 1 ? 1 : s.LevelCount;
  s.ProgressDone = 1;
  if (W.Controls.WritesLevels() && !WriteReliabilityLevels(W)) return false;
  if (!W.Controls.WritesIL()) return true;
  if (!W.SingleDabList && !WriteReliabilityILDabs(W)) return false;
  W.Steps.ShowStep(307);
  if (!OpenPage(W, "rgi.html")) return false;
  PageStart(W, Heading("Reliability : IL" + W.Suffix));
  if (const TNode* last = r.RelGeneralizationLists.Last)
    WriteGeneralizationTable(W, ItemsOf(last), "Generalizations IL" + W.Suffix, true);
  ClosePage(W);
  return true;
}

// Progress is reset before the stop check. Level pages come first, and a failure there skips IL.
void WriteMinimalAbnormalityPages(ExportWork& W) {
  TCalculationState& s = W.State;
  W.Steps.ShowStep(303);
  s.ProgressTotal = s.LevelCount < 1 ? 1 : s.LevelCount;
  s.ProgressDone = 1;
  if (s.StopFlag) return;
  if (W.Controls.WritesLevels() && !WriteMinimalAbnormalityLevels(W)) return;
  if (W.Controls.WritesIL()) WriteMinimalAbnormalityIL(W);
}
