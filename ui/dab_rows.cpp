#include "dab_rows.h"

#include <new>

#include "long_work.h"
#include "partners.h"
#include "printer.h"
#include "refresh_throttle.h"

namespace {

constexpr char kDisjunction = '\xDA';
constexpr std::uint8_t kShortContext = 14;

void AddErrorRow(TListingWork& Work, const char* Message, const char* Number) {
  Work.AddRow("0", Message, Number, "0");
}

// A walk over the Dab tries of one step: every path from a root to a leaf
// is one Dab, met in running order. The listing L says what a Dab gives
// (Dab), whether the walk goes on (Going, asked before every group, root and
// child: a stop ends the walk before the next one) and what a node without
// its abnormality gives (Unreferenced).
template <class Listing>
void WalkDab(const TDabTreeNode& Node, std::string Text, std::int64_t Level, Listing& L) {
  if (!Node.Ref) return L.Unreferenced();
  Text = ExtendDabText(Text, Node.Ref->Text);
  if (Node.Ref->Level > Level) Level = Node.Ref->Level;
  if (Node.Children.Empty()) return L.Dab(Text, Level);
  for (TNode* Child : Node.Children) {
    if (!L.Going()) break;
    WalkDab(*As<TDabTreeNode>(Child), Text, Level, L);
  }
}

// Every trie of a step's Dab groups. Going is asked before each group and
// root as well: walking on after a stop would list later single-node Dabs
// under running numbers that are not theirs.
template <class Listing>
void WalkStepDabs(const TListNode& Step, Listing& L) {
  for (TNode* Group : Step.Items) {
    if (!L.Going()) break;
    for (TNode* Root : As<TModelNode>(Group)->Children) {
      if (!L.Going()) break;
      WalkDab(*As<TDabTreeNode>(Root), {}, 0, L);
    }
  }
}

// Every Dab of a step as a row, numbered from 1.
struct TAllDabs {
  TListingWork& Work;
  std::int64_t Running = 1;

  bool Going() const { return !Work.State.StopFlag; }
  // A trie node always refers to its abnormality; one that does not adds nothing.
  void Unreferenced() {}
  void Dab(const std::string& Text, std::int64_t Level) {
    Work.Tick();
    Work.AddRow(std::to_string(Running), FullForm(Text), ShortForm(Text), std::to_string(Level));
    ++Running;
  }
};

// The Dabs of a step whose running numbers are in Wanted (ascending): the
// walk ends after the last wanted one.
struct TWantedDabs {
  TListingWork& Work;
  const TNodeList& Wanted;
  TNode* Cursor;
  std::int64_t Running = 0;

  bool Going() const { return Cursor && !Work.State.StopFlag; }
  void Unreferenced() { Work.Message("Error 264"); }
  void Dab(const std::string& Text, std::int64_t Level) {
    Work.Tick();
    ++Running;
    if (Running != As<TNumberNode>(Cursor)->Value) return;
    Work.AddRow(std::to_string(Running), ExpandAbnormalities(Text),
                FormatFormula(kShortContext, Text), std::to_string(Level));
    Cursor = Wanted.Next(Cursor);
  }
};

void ListAllDabs(const TListNode& Step, TListingWork& Work) {
  TAllDabs listing{Work};
  WalkStepDabs(Step, listing);
}

// Counts a found step's Dabs or sets into the progress total and DabCount;
// true when its rows are listed.
bool TakeStepCount(ResultLists& Results, const TDabView& View, TListingWork& Work,
                   std::int64_t Count) {
  Work.State.ProgressTotal = AtLeastOne(Count);
  Work.State.ProgressDone = 0;
  Results.DabCount = Work.State.ProgressTotal;
  return View.ShowAll || Results.DabCount <= kDabRowLimit;
}

// The Reliability part: the Dabs of the shown level and step, or the one
// Dab set of a build that keeps a single set for every level and step.
void ShowRelMinDabs(ResultLists& Results, const TDabView& View, TListingWork& Work) {
  const TStepAt at =
      View.SingleDabList
          ? LocateSingleDabSet(Results)
          : LocateStep(Results.RelDabLists, Results.RelDabCounts, View.Level, View.Step);
  if (at.Absent == TStepAt::Missing::Level) return AddErrorRow(Work, "LEVEL too high", "ERROR 003");
  if (at.Absent == TStepAt::Missing::Step) return AddErrorRow(Work, "Step too high", "ERROR 004");
  if (!TakeStepCount(Results, View, Work, at.Value())) return;
  Work.State.LastRefreshTime = Work.Clock.TimeOfDay();
  ListAllDabs(*at.Step, Work);
}

void ListSetRows(const TListNode& Sets, TListingWork& Work) {
  std::int64_t running = 1;
  for (TNode* Node : Sets.Items) {
    // A stop can only arrive while Showing handles input.
    if (Work.Tick() && Work.State.StopFlag) break;
    std::string text;
    JoinReferenceTexts(As<TChoiceSet>(Node)->Members, text);
    if (!text.empty() && text != kTextStoppedByUser)
      Work.AddRow(std::to_string(running), ExpandAbnormalities(text),
                  FormatFormula(kShortContext, text), "");
    else
      Work.AddRow(std::to_string(running), text, text, "");
    ++running;
  }
}

void ShowMAMinDabsOrSets(ResultLists& Results, const TDabView& View, TListingWork& Work) {
  Work.State.LastRefreshTime = Work.Clock.TimeOfDay();
  const TNodeList& lists = View.AbnView ? Results.MADabLists : Results.MASetLists;
  const TNodeList& counts = View.AbnView ? Results.MADabCounts : Results.MASetCounts;
  const TStepAt at = View.ILChecked ? LocateLastLevelStep(lists, counts, !View.AbnView)
                                    : LocateStep(lists, counts, View.Level, View.Step);
  if (at.Absent != TStepAt::Missing::None) return AddErrorRow(Work, "LEVEL too high", "ERROR 003");
  if (!TakeStepCount(Results, View, Work, at.Value())) return;
  if (!View.AbnView) return ListSetRows(*at.Step, Work);
  ListAllDabs(*at.Step, Work);
}

}  // namespace

bool TListingWork::Tick() {
  if (!RefreshDue(State, Clock)) {
    Quiet();
    return false;
  }
  // The walk can meet more items than its total said (a stopped step's
  // marker Dabs follow the Dabs it counted): the shown count never passes it.
  if (State.ProgressDone >= State.ProgressTotal) State.ProgressTotal = State.ProgressDone + 1;
  Showing();
  return true;
}

TNode* LevelElement(const TNodeList& Lists, std::int32_t Level) {
  TNode* node = Lists.First();
  for (std::int32_t k = 1; node && k < Level; ++k) node = Lists.Next(node);
  return node;
}

TStepAt LocateStep(const TNodeList& Lists, const TNodeList& Counts, std::int32_t Level,
                   std::int32_t Step) {
  TStepAt at;
  TNode* level = Lists.First();
  TNode* count = Counts.First();
  for (std::int32_t k = 1; k < Level && level && count; ++k) {
    level = Lists.Next(level);
    count = Counts.Next(count);
  }
  if (!level || !count) return at;
  const TNodeList& steps = As<TListNode>(level)->Items;
  const TNodeList& stepCounts = As<TListNode>(count)->Items;
  TNode* step = steps.First();
  TNode* stepCount = stepCounts.First();
  for (std::int32_t k = 1; k < Step && step && stepCount; ++k) {
    step = steps.Next(step);
    stepCount = stepCounts.Next(stepCount);
  }
  at.Absent = TStepAt::Missing::Step;
  if (!step || !stepCount) return at;
  at = {TStepAt::Missing::None, As<TListNode>(step), As<TCountNode>(stepCount)};
  return at;
}

TStepAt LocateSingleDabSet(const ResultLists& Results) {
  TStepAt at;
  TNode* holder = Results.RelDabLists.First();
  TNode* count = Results.RelDabCounts.First();
  if (!holder || !count) return at;
  at = {TStepAt::Missing::None, As<TListNode>(holder), As<TCountNode>(count)};
  return at;
}

TStepAt LocateLastLevelStep(const TNodeList& Lists, const TNodeList& Counts, bool LastStep) {
  TStepAt at;
  if (Lists.Empty() || Counts.Empty()) return at;
  const TNodeList& steps = As<TListNode>(Lists.Last)->Items;
  const TNodeList& stepCounts = As<TListNode>(Counts.Last)->Items;
  TNode* step = LastStep ? steps.Last : steps.First();
  TNode* stepCount = LastStep ? stepCounts.Last : stepCounts.First();
  at.Absent = TStepAt::Missing::Step;
  if (!step || !stepCount) return at;
  at = {TStepAt::Missing::None, As<TListNode>(step), As<TCountNode>(stepCount)};
  return at;
}

std::string ExtendDabText(const std::string& Text, const std::string& Abnormality) {
  if (Text.empty()) return Abnormality;
  if (Text.find(std::string{kDisjunction, '!'}) != std::string::npos)
    return "(" + Text + ")" + kDisjunction + Abnormality;
  return Text + kDisjunction + Abnormality;
}

std::string FullForm(const std::string& Text) {
  return Text == kTextStoppedByUser ? Text : ExpandAbnormalities(Text);
}

std::string ShortForm(const std::string& Text) {
  return Text == kTextStoppedByUser ? Text : FormatFormula(kShortContext, Text);
}

void ListMinDabRows(ResultLists& Results, const TDabView& View, TListingWork& Work) {
  if (Results.ModelCount == 0)
    Work.AddRow("0", kTextNoConsistentModels, "", "0");
  else if (Results.ModelCount == -1)
    Work.AddRow("0", kTextStoppedWhileSearchingModels, "", "0");
  else if (View.Reliability)
    ShowRelMinDabs(Results, View, Work);
  else
    ShowMAMinDabsOrSets(Results, View, Work);
  if (!View.ShowAll && Results.DabCount > kDabRowLimit) {
    Work.AddRow("",
                std::to_string(Results.DabCount) + " found. Click on 'Show All' to see them", "",
                "");
    Work.AddRow("",
                "It may take some time to show them, check the progress bar above the buttons.",
                "", "");
  }
  if (Work.State.StopFlag) Work.AddRow("", kTextStoppedByUser, "", "");
}

std::int64_t CollectDabNumbers(const TNodeList& Generalizations, TNodeList& Wanted,
                               TListingWork& Work, std::int64_t Key) {
  std::int64_t added = 0;
  for (TNode* Node : Generalizations) {
    if (Work.State.StopFlag) break;
    Work.Tick();
    const auto& g = *As<TGeneralization>(Node);
    if (g.Derivable || g.DabNumber <= 0 || (Key != 0 && Key != g.Step)) continue;
    TNode* smaller = nullptr;
    TNode* before = Wanted.First();
    while (before && As<TNumberNode>(before)->Value < g.DabNumber) {
      smaller = before;
      before = Wanted.Next(before);
    }
    if (before && As<TNumberNode>(before)->Value == g.DabNumber) continue;
    try {
      auto* number = new TNumberNode(g.DabNumber);
      if (smaller)
        Wanted.InsertAfter(number, smaller);
      else
        Wanted.Insert(number);
      ++added;
    } catch (const std::bad_alloc&) {
      if (FirstOutOfMemory(Work.State)) Work.Message(kOutOfMemoryText);
    }
  }
  return added;
}

void ListWantedDabs(const TListNode& StepDabs, const TNodeList& Wanted, TListingWork& Work) {
  TWantedDabs listing{Work, Wanted, Wanted.First()};
  WalkStepDabs(StepDabs, listing);
}

void ListPairedDabs(const TListNode& Sets, const TNodeList& Wanted, TListingWork& Work) {
  TNode* set = Sets.Items.First();
  TNode* wanted = Wanted.First();
  while (set && wanted && !Work.State.StopFlag) {
    Work.Tick();
    const auto& s = *As<TChoiceSet>(set);
    if (s.Number == As<TNumberNode>(wanted)->Value) {
      std::string text;
      JoinReferenceTexts(s.Members, text);
      if (!text.empty())
        Work.AddRow(std::to_string(s.Number), ExpandAbnormalities(text),
                    FormatFormula(kShortContext, text), "");
      wanted = Wanted.Next(wanted);
    }
    set = Sets.Items.Next(set);
  }
}
