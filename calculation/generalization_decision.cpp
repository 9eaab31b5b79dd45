/*
 * Decides, row by row, which generalisations become derivable. Each open row within the level
 * bound and without conditions is first offered to a condition functor: FindDabForCandidate
 * numbers it by the Dab trie, and FindChoiceSetForCandidate by choice sets. A positive number
 * gives the row a condition group. Otherwise the row is tested against the leading selected models
 * with one bit per model. If no model falsifies it, it becomes derivable, and TEquivalenceMarker
 * then marks every open row that follows from it. The run and the marker share one Done vector,
 * and a raised StopFlag ends the walks.
 */
#include "generalization_decision.h"

#include <algorithm>

#include "bit_words.h"
#include "generalization_facts.h"
#include "list_algorithms.h"
#include "refresh_throttle.h"
#include "stop_traces.h"
#include "syntax.h"

namespace {

constexpr std::int32_t kCodeDeciding = 501;
constexpr std::int32_t kCodeDabNumber = 5011;

// Reads the first node without a check, so the list must hold one item reference.
const TFormulaItem* ItemOf(const TNodeList& Components) {
  return As<TItemRefNode>(Components.First())->Ref;
}
const TNodeList& PartsOf(TNode* GenRef) { return As<TGenRefNode>(GenRef)->Ref->Components->Items; }

// Compares as unsigned, so a negative level counts as huge: A=-1, B=5 gives false.
bool Unsigned32LessEq(std::int32_t A, std::int32_t B) {
  return static_cast<std::uint32_t>(A) <= static_cast<std::uint32_t>(B);
}

// The trie walk in the numbering of the Dab grid: groups, roots, children in
// order, depth first; Leaf gets each path and its running number and answers
// whether the walk goes on.
template <class F>
bool WalkPaths(const TNode* Node, std::vector<const TNamedValues*>& Path, std::int64_t& Number,
               F& Leaf) {
  // Path holds each trie node's abnormality; it is pushed on entry and popped on every exit, so it
  // stays balanced even when a leaf ends the walk.
  auto* D = As<TDabTreeNode>(const_cast<TNode*>(Node));
  Path.push_back(D->Ref);
  bool More = true;
  // Only leaves number paths, and Number is raised before the call, so the first path is numbered
  // 1.
  if (D->Children.Empty()) {
    More = Leaf(Path, ++Number);
  } else {
    for (TNode* Child : D->Children) {
      if (!(More = WalkPaths(Child, Path, Number, Leaf))) break;
    }
  }
  Path.pop_back();
  return More;
}

template <class F>
void WalkDabList(CalculationContext& Context, const TNodeList& Dabs, F&& OnPath) {
  TCalculationState& State = Context.State;
  std::vector<const TNamedValues*> Path;
  std::int64_t Number = 0;
  // Each path counts one unit of progress; a stop is seen before OnPath, so the callback is
  // skipped and the walk ends.
  auto Leaf = [&](const std::vector<const TNamedValues*>& P, std::int64_t N) {
    ++State.ProgressDone;
    if (RefreshDue(State, Context.Clock)) Context.Steps.ShowStep(kCodeDabNumber);
    if (State.StopFlag) return false;
    return OnPath(P, N);
  };
  // Number runs on across groups, giving every path in the whole list one number.
  for (TNode* Group : Dabs) {
    for (TNode* Root : As<TModelNode>(Group)->Children) {
      if (State.StopFlag || !WalkPaths(Root, Path, Number, Leaf)) return;
    }
  }
}

// An empty path gives 0; levels are maximised as unsigned, so a negative level wins, as in
// Unsigned32LessEq.
std::int32_t PathMaxLevel(const std::vector<const TNamedValues*>& Path) {
  std::uint32_t Max = 0;
  for (const TNamedValues* A : Path) Max = std::max(Max, static_cast<std::uint32_t>(A->Level));
  return static_cast<std::int32_t>(Max);
}

// Marks the generalisations that follow from one just found derivable. Rows
// are found through the candidates of their parts: a record follows from G
// only when one of its parts includes the literals of G's first-chosen part.
// Done mirrors, row by row, what the records say: placeholder or derivable.
// The run reads it instead of the records, which lie all over memory.
class TEquivalenceMarker {
 public:
  // Done is held by reference: marks made here are the ones the deciding loop reads and skips.
  TEquivalenceMarker(const TGeneralizationFacts& Facts, FromPartRule Rule,
                     std::vector<std::uint8_t>& Done)
      : Facts_(Facts), Rule_(Rule), Done_(Done) {}
  // G, at GRow, has just become derivable (and Done).
  void MarkEquivalentCandidates(std::size_t GRow);

 private:
  void BuildIndex();
  std::vector<std::size_t> FollowersByIndex(std::size_t GRow);
  std::vector<std::size_t> FollowersByText(std::size_t GRow) const;

  const TGeneralizationFacts& Facts_;
  const FromPartRule Rule_;
  std::vector<std::uint8_t>& Done_;
  bool Indexed_ = false;
  std::vector<std::vector<std::uint32_t>> RowsOf_;  // per candidate id, open rows using it
};

// Rows already done when the index is built never enter it; rows done later are dropped lazily
// while scanning.
void TEquivalenceMarker::BuildIndex() {
  RowsOf_.assign(Facts_.Candidates.Size(), {});
  for (std::size_t Row = 0; Row < Facts_.Records.size(); ++Row) {
    if (Done_[Row]) continue;
    const std::span<const int> Parts = Facts_.Parts(Row);
    for (std::size_t I = 0; I < Parts.size(); ++I) {
      // A part repeated within one record is indexed once.
      if (std::find(Parts.begin(), Parts.begin() + static_cast<std::ptrdiff_t>(I), Parts[I]) !=
          Parts.begin() + static_cast<std::ptrdiff_t>(I))
        continue;
      RowsOf_[static_cast<std::size_t>(Parts[I])].push_back(static_cast<std::uint32_t>(Row));
    }
  }
  Indexed_ = true;
}

// For each part D of G, the candidates whose literals include D's are summed by their indexed
// rows, and the cheapest part wins. With costs 12 and 3, only the second part's supersets are
// scanned. A G without parts finds nothing.
std::vector<std::size_t> TEquivalenceMarker::FollowersByIndex(std::size_t GRow) {
  if (!Indexed_) BuildIndex();
  const TCandidateTable& C = Facts_.Candidates;
  // The part of G with the fewest rows to look at.
  std::vector<int> Best;
  std::size_t BestCost = SIZE_MAX;
  for (int D : Facts_.Parts(GRow)) {
    std::vector<int> Supersets;
    std::size_t Cost = 0;
    for (std::size_t Id = 0; Id < C.Size(); ++Id) {
      if (LiteralsInclude(C.Literals(static_cast<int>(Id)), C.Literals(D))) {
        Supersets.push_back(static_cast<int>(Id));
        Cost += RowsOf_[Id].size();
      }
    }
    if (Cost < BestCost) {
      BestCost = Cost;
      Best = std::move(Supersets);
    }
  }
  std::vector<std::size_t> Found;
  for (int Id : Best) {
    std::vector<std::uint32_t>& Rows = RowsOf_[static_cast<std::size_t>(Id)];
    // Compacts the row list in place, so later calls no longer visit rows already done.
    std::size_t Kept = 0;
    for (std::uint32_t Row : Rows) {
      if (Done_[Row]) continue;  // stays derivable: drop it
      Rows[Kept++] = Row;
      if (Facts_.Follows(Row, GRow)) Found.push_back(Row);
    }
    Rows.resize(Kept);
  }
  // A row can sit under several chosen candidates, so duplicates are removed; sorting also yields
  // list order.
  std::sort(Found.begin(), Found.end());
  Found.erase(std::unique(Found.begin(), Found.end()), Found.end());
  return Found;
}

// Used when the candidate masks are not valid: every open row is compared with G's components by
// text.
std::vector<std::size_t> TEquivalenceMarker::FollowersByText(std::size_t GRow) const {
  std::vector<std::size_t> Found;
  const TNodeList& GParts = Facts_.Records[GRow]->Components->Items;
  for (std::size_t Row = 0; Row < Facts_.Records.size(); ++Row) {
    if (Done_[Row]) continue;
    if (ReferencesInclude(Facts_.Records[Row]->Components->Items, GParts)) Found.push_back(Row);
  }
  return Found;
}

// Every record with Derivable 0 that follows from G is marked, wherever it
// stands in the list, in list order.
void TEquivalenceMarker::MarkEquivalentCandidates(std::size_t GRow) {
  TGeneralization& G = *Facts_.Records[GRow];
  const std::vector<std::size_t> Rows =
      Facts_.Candidates.MasksValid() ? FollowersByIndex(GRow) : FollowersByText(GRow);
  for (std::size_t Row : Rows) {
    TGeneralization& V = *Facts_.Records[Row];
    // Under SameLevel, rows of another level stay open and can still be decided by the loop later.
    if (Rule_ == FromPartRule::SameLevel && V.Level != G.Level) continue;
    // Done is set first, so the run skips rows after GRow. Rows before it had stayed open and now
    // turn derivable too. G's conditions gain a reference to each marked row.
    Done_[Row] = 1;
    V.Derivable = 1;
    V.FromPart = 1;
    V.Step = G.Step;
    V.Depth = G.Depth;
    V.Conditions.Clear();
    G.Conditions.Append(new TGenRefNode(&V));
  }
}

// Truth of the candidates in the leading run of selected models, one bit per
// model, so that a generalisation's first falsifying model is a word scan.
class TSelectedTruth {
 public:
  TSelectedTruth(const TNodeList& Models, const TCandidateTable& Candidates);
  // Index of the first selected model that makes no part true; Count() when none.
  std::size_t FirstFalse(std::span<const int> Parts) const;
  std::size_t Count() const { return Count_; }

 private:
  std::size_t Count_ = 0;
  std::size_t Words_ = 0;
  std::vector<std::uint64_t> Bits_;  // candidate id major
};

// Only the leading run of models with Flag and Selected set counts: the first model failing either
// ends the run.
TSelectedTruth::TSelectedTruth(const TNodeList& Models, const TCandidateTable& Candidates) {
  std::vector<const TModelRecord*> Selected;
  for (TNode* Node : Models) {
    auto* M = As<TModelRecord>(Node);
    if (M->Flag == 0 || M->Selected == 0) break;
    Selected.push_back(M);
  }
  Count_ = Selected.size();
  // Rounds up: 70 models take 2 words.
  Words_ = (Count_ + 63) / 64;
  Bits_.assign(Candidates.Size() * Words_, 0);
  for (std::size_t I = 0; I < Count_; ++I) {
    for (TNode* Ref : Selected[I]->Gen->Items) {
      const int Id = Candidates.Find(As<TItemRefNode>(Ref)->Ref);
      if (Id >= 0)
        SetBit(&Bits_[static_cast<std::size_t>(Id) * Words_], static_cast<std::uint32_t>(I));
    }
  }
}

// For each word, the truth bits of all parts are ORed and masked to the models present. With 70
// models, the second word covers 6 bits (mask 0x3F). With no models, nothing is scanned and 0,
// which equals Count(), comes back.
std::size_t TSelectedTruth::FirstFalse(std::span<const int> Parts) const {
  for (std::size_t W = 0; W < Words_; ++W) {
    std::uint64_t True = 0;
    for (int Id : Parts) True |= Bits_[static_cast<std::size_t>(Id) * Words_ + W];
    const std::size_t InWord = std::min<std::size_t>(64, Count_ - W * 64);
    const std::uint64_t All = InWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << InWord) - 1;
    const std::uint64_t False = ~True & All;
    if (False) return LowestBit(W, False);
  }
  return Count_;
}

// The list's facts, made in the walk that also looks for stop placeholders;
// none when the list or the condition's Dabs or sets hold one. Start runs
// once the list is found free of them, before the facts are kept. When
// making them runs out of memory, the list is walked again so that a stop
// trace still stops instead of failing.
template <class F>
std::unique_ptr<const TGeneralizationFacts> FactsUnlessStopped(const TNodeList& Generalizations,
                                                               TConditionFunc& Condition, F&& Start) {
  // On running out of memory, Start still runs before the rethrow when no stop trace is present,
  // so the progress counts are set either way.
  std::unique_ptr<TGeneralizationFacts> Facts;
  try {
    Facts = std::make_unique<TGeneralizationFacts>(Generalizations);
  } catch (const std::bad_alloc&) {
    if (HoldsStoppedGeneralization(Generalizations) || Condition.HoldsStopTrace()) return nullptr;
    Start();
    throw;
  }
  if (Facts->HoldsStopPlaceholder || Condition.HoldsStopTrace()) return nullptr;
  Start();
  return Facts;
}

}  // namespace

FindDabForCandidate::FindDabForCandidate(CalculationContext& Context, const TNodeList& U,
                                         const TNodeList& Dabs)
    : Context_(Context), Dabs_(Dabs) {
  for (TNode* Ref : U) U_.insert(As<TRefNode>(Ref)->Ref);
}

// A single item gives 0 unless it is in U_. Below the top it gives 1, and at the top it gives a
// Dab number. A compound is nonzero only when every part is, and then the top level replaces the
// result by the first Dab number its items have. That number can be 0, which leaves the row to the
// model test.
std::int64_t FindDabForCandidate::operator()(const TNodeList& Components, bool Top) {
  if (Components.AtMostOne()) {
    Context_.State.ProgressDone = 1;
    if (Components.Empty() || !U_.count(ItemOf(Components)->Own)) return 0;
    return Top ? DabNumberOfReferences(Components) : 1;
  }
  std::int64_t R = 1;
  for (TNode* C : Components) {
    if (R == 0) break;
    R = (*this)(PartsOf(C), false);
  }
  if (R != 0 && Top) R = DabNumberOfReferences(Components);
  return R;
}

bool FindDabForCandidate::HoldsStopTrace() const { return HoldsStoppedDab(Dabs_); }

std::int64_t FindDabForCandidate::DabNumberOfReferences(const TNodeList& Components) {
  if (Components.AtMostOne()) {
    if (Components.Empty()) return 0;
    // The map comes from one full walk of the Dabs, made on first need and reused for every later
    // row.
    if (!Numbers_) {
      Numbers_ = std::make_unique<std::unordered_map<const TNamedValues*, std::int64_t>>(
          DabNumbersOfAbnormalities(Context_, Dabs_));
    }
    auto It = Numbers_->find(ItemOf(Components)->Own);
    return It == Numbers_->end() ? 0 : It->second;
  }
  for (TNode* C : Components) {
    if (const std::int64_t N = DabNumberOfReferences(PartsOf(C))) return N;
  }
  return 0;
}

FindChoiceSetForCandidate::FindChoiceSetForCandidate(const TNodeList& ChoiceSets)
    : StopTrace_(HoldsStoppedSet(ChoiceSets)) {
  for (TNode* Node : ChoiceSets) {
    auto* Set = As<TChoiceSet>(Node);
    Numbers_.push_back(Set->Number);
    std::unordered_set<const TNode*> Members;
    for (TNode* Ref : Set->Members) Members.insert(As<TRefNode>(Ref)->Ref);
    Members_.push_back(std::move(Members));
  }
}

bool FindChoiceSetForCandidate::SetContainsReferences(std::size_t Set,
                                                      const TNodeList& Components) const {
  if (Components.AtMostOne()) {
    return !Components.Empty() && Members_[Set].count(ItemOf(Components)->Own) > 0;
  }
  for (TNode* C : Components) {
    if (!SetContainsReferences(Set, PartsOf(C))) return false;
  }
  return true;
}

// The first set, in list order, holding every referenced item gives the number; 0 when none does.
std::int64_t FindChoiceSetForCandidate::operator()(const TNodeList& Components, bool) {
  for (std::size_t S = 0; S < Numbers_.size(); ++S) {
    if (SetContainsReferences(S, Components)) return Numbers_[S];
  }
  return 0;
}

// Returns the number of the first path holding A. Unless cbfulldab is set, the path's highest
// level must not exceed A's. Returns 0 when no path qualifies or the walk is stopped.
std::int64_t DabNumberOfAbnormality(CalculationContext& Context, const TNamedValues* A,
                                    const TNodeList& Dabs) {
  const bool Full = Context.Options.cbfulldab;
  std::int64_t Found = 0;
  WalkDabList(Context, Dabs, [&](const std::vector<const TNamedValues*>& Path, std::int64_t N) {
    if (std::find(Path.begin(), Path.end(), A) == Path.end()) return true;
    if (!Full && !Unsigned32LessEq(PathMaxLevel(Path), A->Level)) return true;
    Found = N;
    return false;
  });
  return Found;
}

// emplace keeps an existing entry, so each abnormality keeps the number of the first path that
// records it. Without cbfulldab, only abnormalities at the path's highest level are recorded.
std::unordered_map<const TNamedValues*, std::int64_t> DabNumbersOfAbnormalities(
    CalculationContext& Context, const TNodeList& Dabs) {
  const bool Full = Context.Options.cbfulldab;
  std::unordered_map<const TNamedValues*, std::int64_t> Numbers;
  WalkDabList(Context, Dabs, [&](const std::vector<const TNamedValues*>& Path, std::int64_t N) {
    const std::int32_t Max = PathMaxLevel(Path);
    for (const TNamedValues* A : Path) {
      if (Full || A->Level == Max) Numbers.emplace(A, N);  // the first path keeps it
    }
    return true;
  });
  return Numbers;
}

// The first call creates one group and appends it to G's conditions. Nested parts then add their
// items to that same group, each item once. A record without components gets no group.
void CollectCondition(TRefListNode* Group, TGeneralization& G) {
  if (!G.Components) return;
  if (!Group) {
    Group = new TRefListNode();
    G.Conditions.Append(Group);
  }
  const TNodeList& Components = G.Components->Items;
  if (Components.AtMostOne()) {
    if (!Components.Empty()) AddRefIfAbsent(ItemOf(Components)->Own, Group->Items);
    return;
  }
  for (TNode* C : Components) CollectCondition(Group, *As<TGenRefNode>(C)->Ref);
}

// True as soon as any item reached through the components is in the model's Gen list.
bool CandidateHoldsInModel(const TNodeList& Components, const TModelRecord& M) {
  if (Components.AtMostOne()) {
    if (Components.Empty()) return false;
    const TFormulaItem* Item = ItemOf(Components);
    for (TNode* Ref : M.Gen->Items) {
      if (As<TItemRefNode>(Ref)->Ref == Item) return true;
    }
    return false;
  }
  for (TNode* C : Components) {
    if (CandidateHoldsInModel(PartsOf(C), M)) return true;
  }
  return false;
}

// A single B is included by the same item or by text. A compound A includes B when one of its
// parts does. A compound B needs every part included.
bool ReferencesInclude(const TNodeList& A, const TNodeList& B) {
  if (B.AtMostOne()) {
    if (A.AtMostOne()) {
      const TFormulaItem* IA = ItemOf(A);
      const TFormulaItem* IB = ItemOf(B);
      return IA == IB || DisjunctsOccurIn(IA->Text, IB->Text);
    }
    for (TNode* C : A) {
      if (ReferencesInclude(PartsOf(C), B)) return true;
    }
    return false;
  }
  for (TNode* D : B) {
    if (!ReferencesInclude(A, PartsOf(D))) return false;
  }
  return true;
}

// A disjunction in F needs both sides found in T. Otherwise, F's first occurrence must not follow
// '~': for T "~p | q" and F "p", P is 2 and the preceding '~' gives false.
bool DisjunctsOccurIn(const std::string& T, const std::string& F) {
  if (MainOperatorCode(F) == kCodeDisjunction) {
    return DisjunctsOccurIn(T, LeftOperand(F)) && DisjunctsOccurIn(T, RightOperand(F));
  }
  const std::int64_t P = PosFrom(F, T);
  return P > 0 && (P == 1 || At(T, P - 1) != '~');
}

void DecideGeneralizations(CalculationContext& Context, const TNodeList& Models,
                           TNodeList& Generalizations, std::int64_t ModelTotal,
                           TConditionFunc& Condition) {
  // Without a rule, rows of any level are marked as following.
  DecideGeneralizations(Context, Models, Generalizations, ModelTotal, Condition,
                        FromPartRule::AnyLevel);
}

void DecideGeneralizations(CalculationContext& Context, const TNodeList& Models,
                           TNodeList& Generalizations, std::int64_t ModelTotal,
                           TConditionFunc& Condition, FromPartRule Rule) {
  TCalculationState& State = Context.State;
  const std::int32_t X = State.LevelBound;
  // With LevelBound 5 and ActiveLevel 3, Step is 3.
  const std::int32_t Step = X - State.ActiveLevel + 1;
  const std::unique_ptr<const TGeneralizationFacts> Facts = FactsUnlessStopped(
      Generalizations, Condition,
      [&] {
        // Item counts the rows of this list.
        State.ProgressItem = 0;
        State.ProgressItemTotal = CountNodes(Generalizations);
      });
  if (!Facts) {
    State.StopFlag = true;
    return;
  }
  const TSelectedTruth Truth(Models, Facts->Candidates);
  // A copy lets the run and the marker mark rows while Facts stays const.
  std::vector<std::uint8_t> Done = Facts->Done;
  TEquivalenceMarker Marker(*Facts, Rule, Done);
  for (std::size_t Row = 0; Row < Facts->Records.size() && !State.StopFlag; ++Row) {
    if (RefreshDue(State, Context.Clock)) Context.Steps.ShowStep(kCodeDeciding);
    ++State.ProgressItem;
    // Stop placeholders have no components and are never decided; derivable
    // records stay derivable.
    if (Done[Row]) continue;
    TGeneralization& G = *Facts->Records[Row];
    // Rows above the bound or already holding conditions are left untouched.
    if (!Unsigned32LessEq(G.Level, X) || !G.Conditions.Empty()) continue;
    const std::int64_t F = Condition(G.Components->Items, true);
    G.DabNumber = F;
    // A positive number makes a conditioned, non-derivable row at depth 1; it is not tested
    // against the models.
    if (F > 0) {
      CollectCondition(nullptr, G);
      G.Derivable = 0;
      G.FromPart = 0;
      G.Step = Step;
      G.Depth = 1;
      continue;
    }
    // Per-row progress counts models, with a total of at least 1.
    State.ProgressTotal = ModelTotal == 0 ? 1 : ModelTotal;
    const std::size_t FirstFalse = Truth.FirstFalse(Facts->Parts(Row));
    State.ProgressDone = static_cast<std::int64_t>(FirstFalse);
    if (RefreshDue(State, Context.Clock)) Context.Steps.ShowStep(kCodeDeciding);
    // A stop seen at refresh leaves the row open, just as a falsifying model does.
    if (State.StopFlag || FirstFalse < Truth.Count()) continue;  // stays open
    // With no falsifying model the row becomes derivable at step 0, and its followers are marked
    // next.
    Done[Row] = 1;
    G.Derivable = 1;
    G.FromPart = 0;
    G.Conditions.Clear();
    G.Step = 0;
    Marker.MarkEquivalentCandidates(Row);
  }
}
