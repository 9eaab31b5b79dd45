/*
 * Computes bit-mask facts for generalisation rows. A shared predicate table gives each predicate a
 * bit index, and literal masks are scanned from matrix texts. Candidate items get dense ids
 * through slots kept by item index. TGeneralizationFacts flattens each row's plain parts into one
 * array of those ids, so Follows compares masks instead of texts.
 */
#include "generalization_facts.h"

#include "bytes.h"
#include "stop_traces.h"

namespace {

bool IsPredicateLetter(unsigned char C) { return C >= 'P' && C <= 'U'; }
bool IsDigit(unsigned char C) { return C >= '0' && C <= '9'; }

}  // namespace

int TPredicateBits::IndexOf(const std::string& Name) {
  auto It = Index_.find(Name);
  // A name already seen keeps its index even after the table filled; only the 33rd and later
  // distinct names get -1 and set the flag.
  if (It != Index_.end()) return It->second;
  if (static_cast<int>(Index_.size()) >= kMaxPredicates) {
    Overflowed_ = true;
    return -1;
  }
  const int I = static_cast<int>(Index_.size());
  Index_.emplace(Name, I);
  return I;
}

TLiteralMask LiteralMaskOf(const std::string& Text, TPredicateBits& Bits) {
  TLiteralMask Mask;
  const std::int64_t N = Length(Text);
  // Positions are 1-based. A predicate letter starts a name that runs over the digits after it: in
  // ~Q12 the name at Q is Q12, and the "~" before it sets bit 2i+1. P then jumps to the last
  // digit. A name with no index adds no bit.
  for (std::int64_t P = 1; P <= N; ++P) {
    if (!IsPredicateLetter(At(Text, P))) continue;
    std::int64_t E = P + 1;
    while (IsDigit(At(Text, E))) ++E;
    const int I = Bits.IndexOf(Slice(Text, P, E - 1));
    if (I >= 0) {
      const bool Negative = At(Text, P - 1) == '~';
      Mask.Literals |= std::uint64_t{1} << (2 * I + (Negative ? 1 : 0));
      Mask.Predicates |= std::uint64_t{1} << I;
    }
    P = E - 1;
  }
  return Mask;
}

void PlainItemsOf(const TGeneralization& G, std::vector<TFormulaItem*>& Out) {
  if (!G.Components) return;
  const TNodeList& Items = G.Components->Items;
  // One component is a reference to a candidate item; several are references to plain
  // generalisations, each giving its one item.
  if (Items.AtMostOne()) {
    if (!Items.Empty()) Out.push_back(As<TItemRefNode>(Items.First())->Ref);
    return;
  }
  for (TNode* Node : Items) PlainItemsOf(*As<TGenRefNode>(Node)->Ref, Out);
}

int& TItemSlots::operator[](const TFormulaItem* Item) {
  const std::int64_t I = Item->Index;
  // Indexes from 1 below 2^24 use the vectors, and the first item met with an index owns its slot.
  // An item sharing an owned index, or with an index outside that range, uses the map.
  if (I > 0 && I < (std::int64_t{1} << 24)) {
    const auto U = static_cast<std::size_t>(I);
    if (U >= IndexItem_.size()) {
      IndexItem_.resize(U + 1, nullptr);
      IndexValue_.resize(U + 1, Unset_);
    }
    if (!IndexItem_[U]) IndexItem_[U] = Item;
    if (IndexItem_[U] == Item) return IndexValue_[U];
  }
  return ByItem_.try_emplace(Item, Unset_).first->second;
}

const int* TItemSlots::Find(const TFormulaItem* Item) const {
  const std::int64_t I = Item->Index;
  if (I > 0 && static_cast<std::uint64_t>(I) < IndexItem_.size() &&
      IndexItem_[static_cast<std::size_t>(I)] == Item)
    return &IndexValue_[static_cast<std::size_t>(I)];
  auto It = ByItem_.find(Item);
  return It == ByItem_.end() ? nullptr : &It->second;
}

int TCandidateTable::IdOf(TFormulaItem* Item) {
  int& Id = Ids_[Item];
  // Ids are given in order of first sight, from 0, and each item's mask is scanned once.
  if (Id < 0) {
    Id = static_cast<int>(Items_.size());
    Items_.push_back(Item);
    Masks_.push_back(LiteralMaskOf(Item->Text, Bits_));
  }
  return Id;
}

int TCandidateTable::Find(const TFormulaItem* Item) const {
  const int* Id = Ids_.Find(Item);
  return Id ? *Id : -1;
}

TGeneralizationFacts::TGeneralizationFacts(const TNodeList& Generalizations) {
  std::vector<TFormulaItem*> Items;
  for (TNode* Node : Generalizations) {
    auto* G = As<TGeneralization>(Node);
    Records.push_back(G);
    PartStart.push_back(PartIds.size());
    // Done holds for placeholders and derivable rows; HoldsStopPlaceholder is set only by a
    // placeholder with the stop text.
    if (!G->Components && G->Text == kStoppedText) HoldsStopPlaceholder = true;
    Done.push_back(!G->Components || G->Derivable != 0 ? 1 : 0);
    // A derivable record stays derivable: nothing reads its parts.
    if (G->Derivable != 0) continue;
    Items.clear();
    PlainItemsOf(*G, Items);
    for (TFormulaItem* Item : Items) PartIds.push_back(Candidates.IdOf(Item));
  }
  // A closing entry, so that Parts works for the last row: PartStart has one entry more than
  // Records.
  PartStart.push_back(PartIds.size());
}

bool TGeneralizationFacts::Follows(std::size_t A, std::size_t B) const {
  // Each part of B needs a part of A that is the same candidate or whose literals include its
  // literals; when B has no parts the result is true.
  for (int D : Parts(B)) {
    const std::uint64_t Need = Candidates.Literals(D);
    bool Found = false;
    for (int C : Parts(A)) {
      if (C == D || LiteralsInclude(Candidates.Literals(C), Need)) {
        Found = true;
        break;
      }
    }
    if (!Found) return false;
  }
  return true;
}
