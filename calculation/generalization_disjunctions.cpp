/*
 * Builds the list of generalisations a level decides, as rows kept beside the holder's linked
 * list. Run records each plain generalisation with its matrix, sort key and predicate mask, and
 * joins the plain pairs that share no predicate. It then makes passes, each joining every plain
 * row with each disjunction the previous pass made, until a pass adds none or a stop is set. Each
 * new disjunction is linked into the holder and pushed onto the rows, with its mask the union of
 * its parents' masks. Sort then relinks the holder by the collected keys, so it comes after Run.
 */
#include "generalization_disjunctions.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "generalization_facts.h"
#include "generalization_sort.h"
#include "list_algorithms.h"
#include "long_work.h"
#include "refresh_throttle.h"
#include "syntax.h"
#include "walk_depth.h"

namespace {

// Step codes passed to ShowStep to report the build's phase and the progress of a pass.
constexpr std::int32_t kCodeBuildReliability = 401;
constexpr std::int32_t kCodeBuildMinimalAbnormality = 4013;
constexpr std::int32_t kCodeFurtherPass = 4010;
constexpr std::int32_t kCodePassProgress = 4014;
constexpr std::int32_t kCodeSorting = 402;
constexpr std::int32_t kCodeSorted = 403;

// G's text from position 5 to its end; only plain rows get one, so Matrices_ is indexed by plain
// rows alone.
std::string Matrix(const TGeneralization& G) { return Slice(G.Text, 5, Length(G.Text)); }

TGeneralizationKey KeyOf(const TGeneralization& G) {
  // A placeholder without components keys with a count of 0.
  return {G.Level, G.Components ? CountNodes(G.Components->Items) : 0};
}

// The build's working set: the plain range ends at Last0, the previous
// pass's disjunctions run from First to the end of the holder. Predicate
// masks stand beside the records, row for row.
class TDisjunctionBuild {
 public:
  TDisjunctionBuild(CalculationContext& Context, TListNode& Holder)
      : Context_(Context), Holder_(Holder) {}

  void Run();
  // The list in the order of the level's grid (with the memo's order when
  // it was worked out for the same keys).
  void Sort(TGeneralizationOrderMemo* Memo);

 private:
  void CombinePairs();
  void CombineDisjunctionsPass(std::size_t First, std::size_t Last);
  void CombineDisjunctionsPassByText(std::size_t First, std::size_t Last);
  void AppendJoined(std::size_t P, std::size_t Q);
  // Shares a predicate: the containment test on masks, or on texts once the
  // predicate table overflowed.
  bool Contains(std::size_t P, std::size_t Q) const;
  void Append(TGeneralization& P, std::size_t Q);
  bool Stopped() const { return Context_.State.StopFlag; }

  CalculationContext& Context_;
  TListNode& Holder_;
  std::vector<TGeneralization*> Rows_;
  std::vector<TGeneralizationKey> Keys_;  // the sort's, row for row
  std::vector<std::uint64_t> Masks_;
  std::vector<std::string> Matrices_;  // of the plain rows
  std::size_t PlainCount_ = 0;
  bool MasksValid_ = true;
};

void TDisjunctionBuild::Run() {
  // One predicate table serves every row, so a predicate gets the same bit in every mask; once
  // more than 32 predicates are met the masks are incomplete and every test falls back to text.
  TPredicateBits Bits;
  for (TNode* Node : Holder_.Items) {
    auto* G = As<TGeneralization>(Node);
    Rows_.push_back(G);
    Keys_.push_back(KeyOf(*G));
    Matrices_.push_back(Matrix(*G));
    Masks_.push_back(LiteralMaskOf(Matrices_.back(), Bits).Predicates);
  }
  MasksValid_ = !Bits.Overflowed();
  PlainCount_ = Rows_.size();
  CombinePairs();
  // First..End is the previous pass's output, the pairs at first; a pass that appends nothing
  // leaves First equal to End and ends the loop, and ProgressItem counts the passes from 1.
  std::size_t First = PlainCount_;
  std::size_t End = Rows_.size();
  Context_.State.ProgressItem = 1;
  while (First < End && !Stopped()) {
    Context_.Steps.ShowStep(kCodeFurtherPass);
    ++Context_.State.ProgressItem;
    CombineDisjunctionsPass(First, End);
    First = End;
    End = Rows_.size();
  }
}

bool TDisjunctionBuild::Contains(std::size_t P, std::size_t Q) const {
  // Masks share a bit exactly when the two rows hold a common predicate. The text form looks for
  // P's literals in Q's whole text, so it also serves a disjunction Q, which has no stored matrix.
  if (MasksValid_) return (Masks_[P] & Masks_[Q]) != 0;
  return FormulaContains(Matrices_[P], Rows_[Q]->Text);
}

void TDisjunctionBuild::Append(TGeneralization& P, std::size_t Q) {
  TGeneralization* D = nullptr;
  // Guarded runs the creation and the reserves; if it ends before D is set, nothing is appended. A
  // full vector grows to twice its size plus 64 (100 rows at capacity 100 reserve 264). Matrices_
  // is not grown, since only plain rows have one.
  Guarded(Context_, [&] {
    D = MakeDisjunction(P, *Rows_[Q]);
    // Room for the rows first, so that nothing can fail once D is linked in.
    if (Rows_.size() == Rows_.capacity()) Rows_.reserve(2 * Rows_.size() + 64);
    if (Keys_.size() == Keys_.capacity()) Keys_.reserve(2 * Keys_.size() + 64);
    if (Masks_.size() == Masks_.capacity()) Masks_.reserve(2 * Masks_.size() + 64);
  });
  if (!D) return;
  Holder_.Items.Append(D);
  Rows_.push_back(D);
  Keys_.push_back(KeyOf(*D));  // its components were just made: no walk through memory
  // AppendJoined replaces this 0 with the parents' union.
  Masks_.push_back(0);
}

void TDisjunctionBuild::Sort(TGeneralizationOrderMemo* Memo) {
  std::vector<TNode*> Nodes(Rows_.begin(), Rows_.end());
  // Keys_ is handed over here, so Sort is called once, after Run; Rows_ is still in list order,
  // row for row with the keys.
  SortGeneralizationsFast(Holder_.Items, Nodes, std::move(Keys_), Memo);
}

void TDisjunctionBuild::CombinePairs() {
  for (std::size_t P = 0; P < PlainCount_; ++P) {
    for (std::size_t Q = P + 1; Q < PlainCount_; ++Q) {
      // Pairs sharing a predicate are skipped unless Q's matrix is exactly "~" followed by P's:
      // for matrices P1 and ~P1 the pair is joined though both hold P1. Only plain rows are
      // paired, each unordered pair once.
      if (Contains(P, Q) && Matrices_[Q] != "~" + Matrices_[P]) continue;
      AppendJoined(P, Q);
    }
  }
}

void TDisjunctionBuild::CombineDisjunctionsPass(std::size_t First, std::size_t Last) {
  if (!MasksValid_) {
    CombineDisjunctionsPassByText(First, Last);
    return;
  }
  // The previous pass's disjunctions by predicate set: a plain generalisation
  // meets only those of the sets it shares nothing with, in list order.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> ByPredicates;
  // Rows with equal masks share one bucket, so each plain row tests one mask per distinct
  // predicate set rather than one per row.
  for (std::size_t Q = First; Q < Last; ++Q) ByPredicates[Masks_[Q]].push_back(Q);
  TCalculationState& State = Context_.State;
  std::vector<std::size_t> Partners;
  for (std::size_t P = 0; P < PlainCount_ && !Stopped(); ++P) {
    // One progress unit per plain row in each pass.
    ++State.ProgressItemTotal;
    Partners.clear();
    for (const auto& [Mask, Rows] : ByPredicates) {
      if ((Mask & Masks_[P]) == 0) Partners.insert(Partners.end(), Rows.begin(), Rows.end());
    }
    // The buckets come in hash order; sorting the row numbers restores list order, so this pass
    // appends the same rows, in the same order, as the text pass would.
    std::sort(Partners.begin(), Partners.end());
    for (std::size_t Q : Partners) {
      if (Stopped()) break;
      if (RefreshDue(State, Context_.Clock)) Context_.Steps.ShowStep(kCodePassProgress);
      AppendJoined(P, Q);
    }
  }
}

void TDisjunctionBuild::CombineDisjunctionsPassByText(std::size_t First, std::size_t Last) {
  // Used once the predicate table overflowed: each plain row is tested against each disjunction of
  // the previous pass by text.
  TCalculationState& State = Context_.State;
  for (std::size_t P = 0; P < PlainCount_ && !Stopped(); ++P) {
    ++State.ProgressItemTotal;
    for (std::size_t Q = First; Q < Last && !Stopped(); ++Q) {
      if (RefreshDue(State, Context_.Clock)) Context_.Steps.ShowStep(kCodePassProgress);
      if (Contains(P, Q)) continue;
      AppendJoined(P, Q);
    }
  }
}

void TDisjunctionBuild::AppendJoined(std::size_t P, std::size_t Q) {
  // Append adds no row when creation fails, so the mask is set only when the row count grew. The
  // union of the parents' masks is the new disjunction's predicate set, letting the next pass test
  // it without scanning its text.
  const std::size_t Before = Rows_.size();
  Append(*Rows_[P], Q);
  if (Rows_.size() > Before) Masks_.back() = Masks_[P] | Masks_[Q];
}

// A + the disjunction byte + B.
std::string Joined(const std::string& A, const std::string& B) {
  std::string S;
  S.reserve(A.size() + 1 + B.size());
  S += A;
  S += kDisjunction;
  S += B;
  return S;
}

void AppendParts(TGeneralization& G, TNodeList& Dest) {
  // A disjunction, having more than one component, gives copies of its component references, so
  // components stay flat: P plain and Q = A and B joined give components P, A, B. A plain
  // generalisation gives a reference to itself.
  if (G.Components && !G.Components->Items.AtMostOne()) {
    CopyGenRefList(G.Components->Items, Dest);
  } else {
    Dest.Append(new TGenRefNode(&G));
  }
}

}  // namespace

TGeneralization* MakeDisjunction(TGeneralization& P, TGeneralization& Q) {
  auto Components = std::make_unique<TListNode>();
  AppendParts(P, Components->Items);
  AppendParts(Q, Components->Items);
  // Each text is made at its final size, with no temporaries: hundreds of
  // thousands of disjunctions are made per level.
  std::string Text = Joined(P.Text, Q.Text);
  std::optional<std::string> Impl;
  // Impl stays empty when neither part has one, and is dropped when the joined form equals Text.
  if (P.Impl || Q.Impl) {
    Impl = Joined(P.ImplOrText(), Q.ImplOrText());
    if (*Impl == Text) Impl.reset();
  }
  // The larger of the two levels, compared as unsigned 32-bit values.
  const std::int64_t Level = static_cast<std::uint32_t>(P.Level) >= static_cast<std::uint32_t>(Q.Level)
                                 ? static_cast<std::uint32_t>(P.Level)
                                 : static_cast<std::uint32_t>(Q.Level);
  auto* G = new TGeneralization(0, 0, 0, 0, 0, Level, std::move(Components), std::string(),
                                std::string());
  G->Text = std::move(Text);
  G->Impl = std::move(Impl);
  return G;
}

bool FormulaContains(const std::string& A, const std::string& B) {
  const TWalkLevel level;
  // A disjunction contains B's literals when either side does, the left side tried first. A
  // negated literal is unwrapped, so ~P1 and P1 both look for the text P1, by a plain substring
  // search in B.
  if (MainOperatorCode(A) == kCodeDisjunction) {
    return FormulaContains(LeftOperand(A), B) || FormulaContains(RightOperand(A), B);
  }
  std::string Literal = A;
  if (MainOperatorCode(Literal) == kCodeNegation) {
    StripOuterParens(Literal);
    Literal = UnaryOperand(Literal);
  }
  return PosFrom(Literal, B) > 0;
}

void BuildGeneralizationDisjunctions(CalculationContext& Context, TListNode& Holder) {
  TDisjunctionBuild(Context, Holder).Run();
}

bool GeneralizationLevelWanted(const CalculationContext& Context, bool Reliability) {
  const TCalculationOptions& O = Context.Options;
  const std::int32_t X = Context.State.LevelBound;
  const std::int32_t L = Context.State.LevelCount;
  // Bound 1 needs cbxil1, a bound strictly between 1 and the level count needs cbAllexil, and a
  // bound equal to the count needs cbIL. With 3 levels, bound 2 needs cbAllexil; with one level,
  // bound 1 needs both cbxil1 and cbIL. The strategy's box then decides.
  if (X == 1 && !O.cbxil1) return false;
  if (X > 1 && X < L && !O.cbAllexil) return false;
  if (X == L && !O.cbIL) return false;
  return Reliability ? O.cbreliability : O.cbminimalabnormality;
}

void CreateGeneralizationDisjunctions(CalculationContext& Context, const TNodeList& Candidates,
                                      TListNode& Holder, bool Reliability,
                                      std::int64_t& DisjunctionCount,
                                      TGeneralizationOrderMemo* Memo) {
  TCalculationState& State = Context.State;
  // The progress reset and the build step are shown before the level test, so an unwanted level
  // still reports its build step.
  State.LastRefreshTime = Context.Clock.TimeOfDay();
  State.ProgressItemTotal = 1;
  Context.Steps.ShowStep(Reliability ? kCodeBuildReliability : kCodeBuildMinimalAbnormality);
  if (!GeneralizationLevelWanted(Context, Reliability)) return;
  // Fills Holder from the candidates with the plain generalisations that the passes combine.
  Guarded(Context, [&] { MakeGeneralizations(Candidates, Holder.Items); });
  TDisjunctionBuild Build(Context, Holder);
  Build.Run();
  Context.Steps.ShowStep(kCodeSorting);
  Build.Sort(Memo);
  Context.Steps.ShowStep(kCodeSorted);
  // The count takes in the plain generalisations as well as every disjunction.
  DisjunctionCount = CountNodes(Holder.Items);
}
