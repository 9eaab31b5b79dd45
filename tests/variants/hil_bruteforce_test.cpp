// Whole calculations of the HIL- and HIL builds against a checker written
// from their definitions: one Dab list, the minimal transversals of every
// model's abnormalities of all levels, searched once; per bound X the
// unreliable set of the Dabs within X; per level and step the reliable,
// normal and minimally abnormal models filtered by level, the choice sets,
// the model counts and the decisions of the generalisations. The checker
// works on plain bit sets and reads of the implementation only its results,
// the numbering of its abnormalities and the order of its lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>

#include "hil_variant_support.h"

namespace {

using Mask = std::uint64_t;

// ---------------------------------------------------------------------------
// Data: literals and disjunctions of two or three of them.

struct Literal {
  char Predicate, Constant;
  bool Negated;
};
using Clause = std::vector<Literal>;

std::string ClauseText(const Clause& c) {
  auto lit = [](const Literal& l) {
    return std::string(l.Negated ? "~" : "") + l.Predicate + l.Constant;
  };
  std::string s = lit(c[0]);
  for (std::size_t i = 1; i < c.size(); ++i) s = "(" + s + "\xDA" + lit(c[i]) + ")";
  return s;
}

std::vector<Clause> RandomData(std::mt19937& rng) {
  const int predicates = std::uniform_int_distribution<int>(1, 3)(rng);
  const int constants = std::uniform_int_distribution<int>(1, 3)(rng);
  const int lines = std::uniform_int_distribution<int>(1, 4)(rng);
  std::vector<Clause> data;
  for (int i = 0; i < lines; ++i) {
    const int size = rng() % 10 < 6 ? 1 : (rng() % 4 ? 2 : 3);
    Clause c;
    for (int k = 0; k < size; ++k)
      c.push_back({static_cast<char>('P' + rng() % predicates),
                   static_cast<char>('a' + rng() % constants), rng() % 2 == 0});
    data.push_back(c);
  }
  return data;
}

// ---------------------------------------------------------------------------
// The world: models as atom masks (bit set = atom false), abnormalities as
// literal masks (bit 2i: predicate i, 2i+1: its negation), numbered as the
// implementation numbers them (read from its abnormality list).

struct World {
  std::vector<char> Predicates, Constants;
  std::vector<Mask> Models;        // ascending model numbers
  std::vector<Mask> Abnormalities;  // literal masks; index = Number - 1
  int LevelCount = 1;

  int P() const { return static_cast<int>(Predicates.size()); }
  int C() const { return Constants.empty() ? 1 : static_cast<int>(Constants.size()); }
  bool AtomTrue(Mask M, int Pred, int Const) const { return ((M >> (Pred * C() + Const)) & 1u) == 0; }
  bool MatrixTrue(Mask Lits, Mask M, int Const) const {
    for (int i = 0; i < P(); ++i) {
      if ((Lits >> (2 * i)) & 1u && AtomTrue(M, i, Const)) return true;
      if ((Lits >> (2 * i + 1)) & 1u && !AtomTrue(M, i, Const)) return true;
    }
    return false;
  }
  bool UniversalTrue(Mask Lits, Mask M) const {
    for (int j = 0; j < C(); ++j)
      if (!MatrixTrue(Lits, M, j)) return false;
    return true;
  }
  bool AbnormalityTrue(Mask Lits, Mask M) const {
    bool t = false, f = false;
    for (int j = 0; j < C(); ++j) (MatrixTrue(Lits, M, j) ? t : f) = true;
    return t && f;
  }
  static int LevelOfLits(Mask Lits) {
    int n = 0;
    for (int i = 0; i < 32; ++i) n += ((Lits >> (2 * i)) & 3u) ? 1 : 0;
    return n;
  }
  int Level(int Id) const { return LevelOfLits(Abnormalities[static_cast<std::size_t>(Id)]); }
  Mask LiteralsOf(const std::string& Text) const {
    Mask m = 0;
    for (std::size_t k = 0; k < Text.size(); ++k) {
      const auto it = std::find(Predicates.begin(), Predicates.end(), Text[k]);
      if (it == Predicates.end()) continue;
      const int i = static_cast<int>(it - Predicates.begin());
      m |= Mask{1} << (2 * i + (k > 0 && Text[k - 1] == '~' ? 1 : 0));
    }
    return m;
  }
  int IdOf(Mask Lits) const {
    for (std::size_t i = 0; i < Abnormalities.size(); ++i)
      if (Abnormalities[i] == Lits) return static_cast<int>(i);
    return -1;
  }
  // Abnormalities true in M, all levels.
  Mask Abnormal(Mask M) const {
    Mask a = 0;
    for (std::size_t i = 0; i < Abnormalities.size(); ++i)
      if (AbnormalityTrue(Abnormalities[i], M)) a |= Mask{1} << i;
    return a;
  }
  Mask OfLevel(Mask Ids, int L) const {
    Mask r = 0;
    for (int i = 0; i < 64; ++i)
      if ((Ids >> i) & 1u && Level(i) == L) r |= Mask{1} << i;
    return r;
  }
  Mask UpTo(Mask Ids, int L) const {
    Mask r = 0;
    for (int i = 0; i < 64; ++i)
      if ((Ids >> i) & 1u && Level(i) <= L) r |= Mask{1} << i;
    return r;
  }
  int MaxLevel(Mask Ids) const {
    int m = 0;
    for (int i = 0; i < 64; ++i)
      if ((Ids >> i) & 1u) m = std::max(m, Level(i));
    return m;
  }
};

World MakeWorld(const std::vector<Clause>& Data, const ResultLists& R) {
  World w;
  for (const Clause& c : Data)
    for (const Literal& l : c) {
      if (std::find(w.Predicates.begin(), w.Predicates.end(), l.Predicate) == w.Predicates.end())
        w.Predicates.push_back(l.Predicate);
      if (std::find(w.Constants.begin(), w.Constants.end(), l.Constant) == w.Constants.end())
        w.Constants.push_back(l.Constant);
    }
  w.LevelCount = std::max(1, w.P());
  for (Mask m = 0; m < (Mask{1} << (w.P() * w.C())); ++m) {
    bool all = true;
    for (const Clause& c : Data) {
      bool any = false;
      for (const Literal& l : c) {
        const int i = static_cast<int>(std::find(w.Predicates.begin(), w.Predicates.end(), l.Predicate) -
                                       w.Predicates.begin());
        const int j = static_cast<int>(std::find(w.Constants.begin(), w.Constants.end(), l.Constant) -
                                       w.Constants.begin());
        any = any || (w.AtomTrue(m, i, j) != l.Negated);
      }
      all = all && any;
    }
    if (all) w.Models.push_back(m);
  }
  for (TNamedValues* a : Nodes<TNamedValues>(R.AbnormalityList)) w.Abnormalities.push_back(w.LiteralsOf(a->Text));
  return w;
}

// ---------------------------------------------------------------------------
// Definitions.

std::set<Mask> MinimalTransversals(const std::vector<Mask>& Parts) {
  std::set<Mask> out;
  if (Parts.empty()) return out;
  for (Mask p : Parts)
    if (p == 0) return out;
  std::set<Mask> current{0};
  for (Mask p : Parts) {
    std::set<Mask> next;
    for (Mask t : current) {
      if (t & p) {
        next.insert(t);
        continue;
      }
      for (Mask rest = p; rest; rest &= rest - 1) next.insert(t | (rest & -rest));
    }
    current.clear();
    for (Mask t : next) {
      bool minimal = true;
      for (Mask s : next)
        if (s != t && (s & t) == s) minimal = false;
      if (minimal) current.insert(t);
    }
  }
  return current;
}

// The unreliable set at bound X: of every Dab within X, all abnormalities
// (full Dabs) or those of its highest level.
Mask UnreliableAt(const World& W, const std::set<Mask>& Dabs, int X, bool Full) {
  Mask u = 0;
  for (Mask d : Dabs) {
    const int top = W.MaxLevel(d);
    if (top > X) continue;
    u |= Full ? d : W.OfLevel(d, top);
  }
  return u;
}

struct Gen {
  std::vector<Mask> Parts;
  int Level = 0;
  enum State { Open, Blocked, Derived } S = Open;
  bool FromPart = false;
  int Step = 0;
  std::int64_t Number = 0;
};

Mask OwnAbnormality(const World& W, Mask Lits) {
  if (World::LevelOfLits(Lits) == 1 && (Lits & 0xAAAAAAAAAAAAAAAAull)) Lits >>= 1;
  return Mask{1} << W.IdOf(Lits);
}

bool Follows(const std::vector<Mask>& A, const std::vector<Mask>& B) {
  for (Mask b : B) {
    bool some = false;
    for (Mask a : A) some = some || (b & ~a) == 0;
    if (!some) return false;
  }
  return true;
}

bool GenTrueIn(const World& W, const Gen& G, Mask Model) {
  for (Mask p : G.Parts)
    if (W.UniversalTrue(p, Model)) return true;
  return false;
}

template <class Blocker>
void Decide(const World& W, std::vector<Gen>& Gens, int X, int Step,
            const std::vector<Mask>& Selected, bool SameLevelOnly, Blocker&& Number) {
  for (std::size_t g = 0; g < Gens.size(); ++g) {
    Gen& G = Gens[g];
    if (G.S != Gen::Open || G.Level > X) continue;
    if (const std::int64_t n = Number(G); n > 0) {
      G.S = Gen::Blocked;
      G.Step = Step;
      G.Number = n;
      continue;
    }
    bool holds = true;
    for (Mask m : Selected) holds = holds && GenTrueIn(W, G, m);
    if (!holds) continue;
    G.S = Gen::Derived;
    G.Step = Step;
    for (std::size_t v = g + 1; v < Gens.size(); ++v) {
      if (Gens[v].S == Gen::Derived || !Follows(Gens[v].Parts, G.Parts)) continue;
      if (SameLevelOnly && Gens[v].Level != G.Level) continue;
      Gens[v].S = Gen::Derived;
      Gens[v].FromPart = true;
      Gens[v].Step = Step;
    }
  }
}

// ---------------------------------------------------------------------------
// Reading results.

Mask RefsMask(const World& W, const TNodeList& Refs) {
  Mask m = 0;
  for (TRefNode* r : Nodes<TRefNode>(Refs))
    m |= Mask{1} << W.IdOf(W.LiteralsOf(As<TNamedValues>(r->Ref)->Text));
  return m;
}

std::vector<Mask> PartsOf(const World& W, const TGeneralization& G) {
  std::vector<Mask> parts;
  for (TNode* c : G.Components->Items) {
    if (auto* item = dynamic_cast<TItemRefNode*>(c)) {
      parts.push_back(W.LiteralsOf(item->Ref->Text));
    } else {
      const TGeneralization* plain = As<TGenRefNode>(c)->Ref;
      parts.push_back(W.LiteralsOf(As<TItemRefNode>(plain->Components->Items.First())->Ref->Text));
    }
  }
  return parts;
}

std::string Show(Mask M) {
  std::string s;
  for (int i = 0; i < 64; ++i)
    if ((M >> i) & 1u) s += (s.empty() ? "" : ",") + std::to_string(i + 1);
  return "{" + s + "}";
}

// One strategy's models of a level: their order in the list and which are
// selected; the list is sorted with the selected first after every step.
struct LevelModels {
  std::vector<std::size_t> Order;  // indices into World::Models
  std::vector<bool> Selected;      // by index
  explicit LevelModels(std::size_t N) : Selected(N, true) {
    for (std::size_t i = 0; i < N; ++i) Order.push_back(i);
  }
  std::vector<Mask> Chosen(const World& W) const {
    std::vector<Mask> v;
    for (std::size_t i : Order)
      if (Selected[i]) v.push_back(W.Models[i]);
    return v;
  }
  void Partition() {
    std::stable_partition(Order.begin(), Order.end(), [&](std::size_t i) { return Selected[i]; });
  }
  // The level's model count of the strategy: the models still selected.
  std::int64_t Count() const { return std::count(Selected.begin(), Selected.end(), true); }
};

struct Checker {
  HilBuild B;
  const World& W;
  const Method& M;
  const ResultLists& R;
  std::string Where;
  std::vector<Mask> Abn;  // per model, all levels

  bool Minus() const { return B == HilBuild::HilMinus; }
  bool UseDabs() const { return M.MAD || !M.MADVisible; }
  bool Searched() const { return Minus() || M.Rel || UseDabs(); }
  bool StepCalculated(int X, int Y) const {
    const int L = W.LevelCount;
    return M.Between || (M.First && Y == 1) || (M.IL && X == L && Y == L);
  }
  bool LevelCalculated(int Y) const { return StepCalculated(W.LevelCount, Y); }
  // Whether a Reliability step of pass X has built U by step Y: at level 1,
  // or at every level without the first-level option.
  bool ReliabilityBuiltU(int X, int Y) const {
    if (!M.Rel) return false;
    for (int y = 1; y <= Y; ++y)
      if (StepCalculated(X, y) && (y == 1 || !M.First)) return true;
    return false;
  }
  // Where none did, the Minimal Abnormality step builds U itself (HIL: only
  // when it works with Dabs) and selects the reliable models first.
  bool MinimalAbnormalityBuildsU(int X, int Y) const {
    return !ReliabilityBuiltU(X, Y) && (Minus() || UseDabs());
  }

  // The reliable selection at bound X.
  void SelectReliable(LevelModels& Lm, int X, Mask U, bool First) const {
    for (std::size_t i = 0; i < W.Models.size(); ++i) {
      bool reliable;
      if (Minus()) {
        // Re-marked: unreliable for an abnormality of level X outside U;
        // with an empty U after a level's first step, for any up to X.
        reliable = (U == 0 && !First) ? W.UpTo(Abn[i], X) == 0 : (W.OfLevel(Abn[i], X) & ~U) == 0;
      } else {
        if (!Lm.Selected[i]) continue;
        reliable = (W.UpTo(Abn[i], X) & ~U) == 0;
      }
      Lm.Selected[i] = reliable;
    }
  }

  // N counts as a proper subset of M in the minimal-model phase at bound X.
  bool Below(Mask N, Mask Mm, int X, Mask U) const {
    if (!Minus()) {
      const Mask n = W.UpTo(N, X), m = W.UpTo(Mm, X);
      return (n & ~m) == 0 && n != m;
    }
    if (!M.FullDabs) {
      // M's part is read from its level-X entries; N may have none below X.
      if (W.UpTo(N, X - 1)) return false;
      const Mask n = W.OfLevel(N, X), m = W.OfLevel(Mm, X);
      return (n & ~m) == 0 && n != m;
    }
    // Full Dabs: N's part lies within M's, and M has an abnormality that N
    // lacks and U does not hold.
    const Mask n = W.UpTo(N, X), m = W.UpTo(Mm, X);
    return (n & ~m) == 0 && (m & ~n & ~U) != 0;
  }

  void MinimalModels(LevelModels& Lm, int X, Mask U, std::vector<Mask>& Sets) const {
    for (std::size_t i : Lm.Order) {
      if (!Lm.Selected[i]) continue;
      bool below = false;
      for (std::size_t j : Lm.Order)
        if (j != i && Lm.Selected[j] && Below(Abn[j], Abn[i], X, U)) below = true;
      if (below) {
        Lm.Selected[i] = false;
        continue;
      }
      const Mask part = W.UpTo(Abn[i], X);
      if (part && std::find(Sets.begin(), Sets.end(), part) == Sets.end()) Sets.push_back(part);
    }
  }

  std::int64_t DabNumber(const std::vector<Mask>& Order, Mask U, const Gen& G) const {
    for (Mask p : G.Parts)
      if (!(OwnAbnormality(W, p) & U)) return 0;
    for (Mask p : G.Parts) {
      const Mask a = OwnAbnormality(W, p);
      const int level = W.Level(std::countr_zero(a));
      for (std::size_t i = 0; i < Order.size(); ++i)
        if ((Order[i] & a) && (M.FullDabs || W.MaxLevel(Order[i]) <= level))
          return static_cast<std::int64_t>(i + 1);
    }
    return 0;
  }

  std::vector<Gen> GensOf(const TListNode* Level) const {
    std::vector<Gen> v;
    for (TGeneralization* g : Nodes<TGeneralization>(Level->Items)) {
      Gen G;
      G.Parts = PartsOf(W, *g);
      for (Mask p : G.Parts) G.Level = std::max(G.Level, World::LevelOfLits(p));
      v.push_back(G);
    }
    return v;
  }

  void CompareGens(const std::vector<Gen>& Expected, const TListNode* Level,
                   const std::string& Strategy) const {
    const auto got = Nodes<TGeneralization>(Level->Items);
    ASSERT_EQ(got.size(), Expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Gen& e = Expected[i];
      const TGeneralization& g = *got[i];
      const std::string at = Where + " " + Strategy + " gen " + std::to_string(i + 1) + " " +
                             ReadableText(g.Text);
      EXPECT_EQ(g.Derivable, e.S == Gen::Derived ? 1 : 0) << at;
      EXPECT_EQ(g.FromPart, e.FromPart ? 1 : 0) << at;
      if (e.S == Gen::Blocked) {
        EXPECT_EQ(g.Step, e.Step) << at;
        EXPECT_EQ(g.DabNumber, e.Number) << at;
      } else if (e.S == Gen::Derived) {
        EXPECT_TRUE(g.Step == e.Step || g.Step == 10000) << at << " step " << g.Step;
      } else {
        EXPECT_EQ(g.Step, 0) << at;
      }
    }
  }

  void CheckLevel(int Y, const std::set<Mask>& Dabs, const std::vector<Mask>& DabOrder) {
    const int L = W.LevelCount;
    const std::size_t y = static_cast<std::size_t>(Y - 1);
    const TListNode* relGens = Nodes<TListNode>(R.RelGeneralizationLists)[y];
    const TListNode* maGens = Nodes<TListNode>(R.MAGeneralizationLists)[y];
    const TListNode* maDabs = Nodes<TListNode>(R.MADabLists)[y];
    const TListNode* maSets = Nodes<TListNode>(R.MASetLists)[y];
    const TListNode* maSetCounts = Nodes<TListNode>(R.MASetCounts)[y];
    const std::int64_t relCount = Nodes<TNumberNode>(R.RelModelCounts)[y]->Value;
    const std::int64_t maCount = Nodes<TNumberNode>(R.MAModelCounts)[y]->Value;
    if (!LevelCalculated(Y)) {
      EXPECT_EQ(CountNodes(relGens->Items), 2) << Where;
      return;
    }
    const int steps = L - Y + 1;
    std::vector<Gen> relG = GensOf(relGens), maG = GensOf(maGens);
    LevelModels rel(W.Models.size()), ma(W.Models.size());
    const std::int64_t all = static_cast<std::int64_t>(W.Models.size());
    std::int64_t relN = all, maN = all;
    const auto maSetSteps = Nodes<TListNode>(maSets->Items);
    const auto maSetCountSteps = Nodes<TCountNode>(maSetCounts->Items);
    if (M.MA) {
      ASSERT_EQ(static_cast<int>(maSetSteps.size()), steps) << Where;
      for (TListNode* d : Nodes<TListNode>(maDabs->Items)) EXPECT_TRUE(d->Items.Empty()) << Where;
    }
    for (int s = 1; s <= steps; ++s) {
      const int X = Y + s - 1;
      const bool first = X == Y;
      const std::string at = Where + " level " + std::to_string(Y) + " step " + std::to_string(s);
      const Mask UX = UnreliableAt(W, Dabs, X, M.FullDabs);
      const bool maBuildsU = MinimalAbnormalityBuildsU(X, Y);
      const Mask relU = ReliabilityBuiltU(X, Y) ? UX : 0;

      if (M.Rel) {
        SelectReliable(rel, X, relU, first);
        relN = rel.Count();
        rel.Partition();
        Decide(W, relG, X, s, rel.Chosen(W), Minus(),
               [&](const Gen& G) { return DabNumber(DabOrder, relU, G); });
      }
      if (!M.MA) continue;

      const Mask U = ReliabilityBuiltU(X, Y) || maBuildsU ? UX : 0;
      if (maBuildsU) SelectReliable(ma, X, U, first);
      std::vector<Mask> sets;
      const bool normal = Minus() ? U == 0 : (U == 0 && M.MAD && M.MADVisible);
      if (normal) {
        for (std::size_t i = 0; i < W.Models.size(); ++i) {
          if (!Minus() && !ma.Selected[i]) continue;
          const Mask bad = Minus() || !M.FullDabs ? W.OfLevel(Abn[i], X) : W.UpTo(Abn[i], X);
          ma.Selected[i] = bad == 0;
        }
      } else {
        MinimalModels(ma, X, U, sets);
      }
      maN = ma.Count();
      ma.Partition();

      std::vector<Mask> gotSets;
      std::int64_t number = 0;
      for (TChoiceSet* cs : Nodes<TChoiceSet>(maSetSteps[static_cast<std::size_t>(s - 1)]->Items)) {
        EXPECT_EQ(cs->Number, ++number) << at;
        gotSets.push_back(RefsMask(W, cs->Members));
      }
      EXPECT_EQ(gotSets, sets) << at << " choice sets, U " << Show(U);
      EXPECT_EQ(*maSetCountSteps[static_cast<std::size_t>(s - 1)]->Count,
                static_cast<std::int64_t>(sets.size()))
          << at;
      Decide(W, maG, X, s, ma.Chosen(W), Minus(), [&](const Gen& G) -> std::int64_t {
        for (std::size_t i = 0; i < sets.size(); ++i) {
          bool allIn = true;
          for (Mask p : G.Parts) allIn = allIn && (OwnAbnormality(W, p) & sets[i]);
          if (allIn) return static_cast<std::int64_t>(i + 1);
        }
        return 0;
      });
    }
    EXPECT_EQ(relCount, relN) << Where << " level " << Y << " rel models";
    EXPECT_EQ(maCount, maN) << Where << " level " << Y << " ma models";
    CompareGens(relG, relGens, "rel");
    CompareGens(maG, maGens, "ma");
  }

  void Run() {
    ASSERT_EQ(R.ModelCount, static_cast<std::int64_t>(W.Models.size())) << Where;
    if (W.Models.empty()) return;
    for (Mask m : W.Models) Abn.push_back(W.Abnormal(m));
    ASSERT_EQ(CountNodes(R.RelDabLists), 1) << Where;
    std::set<Mask> dabs;
    std::int64_t count = 0;
    if (Searched()) {
      dabs = MinimalTransversals(Abn);
      count = std::max<std::int64_t>(1, static_cast<std::int64_t>(dabs.size()));
    }
    std::vector<Mask> order;
    std::set<Mask> got;
    for (const auto& path : DabPathsInOrder(As<TListNode>(R.RelDabLists.First())->Items)) {
      Mask d = 0;
      for (TNamedValues* a : path) d |= Mask{1} << W.IdOf(W.LiteralsOf(a->Text));
      order.push_back(d);
      got.insert(d);
    }
    EXPECT_EQ(got, dabs) << Where << " Dabs";
    EXPECT_EQ(*As<TCountNode>(R.RelDabCounts.First())->Count, count) << Where;
    EXPECT_EQ(R.DabCount, count) << Where;
    for (int Y = 1; Y <= W.LevelCount; ++Y) {
      CheckLevel(Y, dabs, order);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
};

std::vector<Method> ConsistentMethods() {
  std::vector<Method> v;
  for (int levels = 0; levels < 8; ++levels) {
    const bool first = levels & 1, between = levels & 2, il = levels & 4;
    if (!first && !il) continue;
    for (int strategies = 1; strategies < 4; ++strategies)
      for (int dabs = 0; dabs < 6; ++dabs) {
        Method m;
        m.First = first;
        m.Between = between;
        m.IL = il;
        m.Rel = strategies & 1;
        m.MA = strategies & 2;
        m.FullDabs = dabs < 2;
        m.MAD = dabs % 2;
        m.MADVisible = dabs < 2 || dabs >= 4;
        v.push_back(m);
      }
  }
  return v;
}

std::string Describe(const Method& m) {
  std::string s;
  for (bool b : {m.First, m.Between, m.IL, m.Rel, m.MA, m.FullDabs, m.MAD, m.MADVisible})
    s += b ? '1' : '0';
  return s;
}

TEST(HilWholeCalculation, AgreesWithTheDefinitionsOnRandomData) {
  const std::vector<Method> methods = ConsistentMethods();
  const int dataSets = kUnderSanitizer ? 20 : 150;
  const int perDataSet = kUnderSanitizer ? 9 : 36;
  std::mt19937 rng(4104);
  std::size_t next = 0;
  for (int d = 0; d < dataSets; ++d) {
    const std::vector<Clause> data = RandomData(rng);
    std::vector<std::string> lines;
    std::string text;
    for (const Clause& c : data) {
      lines.push_back(ClauseText(c));
      text += ReadableText(lines.back()) + " ";
    }
    for (int k = 0; k < perDataSet; ++k) {
      const Method& m = methods[next++ % methods.size()];
      for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
        auto c = CalculatedAs(b, lines, m);
        ASSERT_TRUE(c) << text;
        ASSERT_FALSE(c->State.StopFlag);
        const World world = MakeWorld(data, c->Results);
        Checker checker{b, world, m, c->Results,
                        std::string(NameOf(b)) + " data " + text + "method " + Describe(m), {}};
        checker.Run();
        if (HasFailure()) return;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Cases that the literal rules got wrong, as qvcalc runs them: the method in
// settings-file order (cbxil1, cbAllexil, cbIL, cbminimalabnormality,
// cbreliability, five display options, cbfulldab, cbmad, ...), cbmad shown
// exactly when cbfulldab is checked unless said otherwise.

Method MethodOf(const char* Digits, bool MadHidden = false) {
  auto on = [&](int I) { return Digits[I] == '1'; };
  Method m;
  m.First = on(0);
  m.Between = on(1);
  m.IL = on(2);
  m.MA = on(3);
  m.Rel = on(4);
  m.FullDabs = on(9);
  m.MAD = on(10);
  m.MADVisible = m.FullDabs && !MadHidden;
  return m;
}

// "~Pa" or "(Qc|Pa)": one literal or a disjunction of literals.
Clause ClauseOf(const std::string& Readable) {
  Clause c;
  for (std::size_t k = 0; k < Readable.size(); ++k) {
    if (Readable[k] < 'P' || Readable[k] > 'U') continue;
    c.push_back({Readable[k], Readable[k + 1], k > 0 && Readable[k - 1] == '~'});
  }
  return c;
}

bool HasLineStarting(const std::string& Report, const std::string& Start) {
  return Report.find("\n" + Start) != std::string::npos || Report.rfind(Start, 0) == 0;
}

struct LiteralRuleCase {
  const char* Name;
  HilBuild B;
  std::vector<const char*> Data;  // as typed (qvcalc --ascii)
  // The same models as clauses, for the checker (a universal spelt out per
  // constant); empty: Data itself.
  std::vector<const char*> Clauses;
  Method M;
  std::vector<const char*> Lines;  // report lines (starts) that must be there
};

TEST(HilWholeCalculation, CasesTheLiteralRulesGotWrong) {
  const LiteralRuleCase cases[] = {
      // Only IL: no Reliability step builds U, so the Minimal Abnormality
      // step builds it; before, it kept the normal models (none) and derived
      // every generalisation, (@x)Px among them.
      {"HIL- only IL and Minimal Abnormality",
       HilBuild::HilMinus,
       {"Pb", "~Pa", "Qa"},
       {},
       MethodOf("0011011111010"),
       {"ma level 2 models 2", "ma level 2 step 1 setcount 2",
        "ma level 2 step 1 set 1 !Px,!(Px|~Qx),!(~Px|~Qx)",
        "ma level 2 step 1 set 2 !Px,!Qx,!(Px|~Qx),!(~Px|Qx)",
        "ma level 2 gen 1 derivable 0 frompart 0 dabnumber 1 step 1 depth 1 level 1 text (@x)Px "}},
      // The model with !Px, which no minimal Dab's highest level holds, is
      // unreliable; before, it was kept with a choice set of its own.
      {"HIL only IL and Minimal Abnormality, cbmad hidden",
       HilBuild::Hil,
       {"Qa", "Pb", "~Qb"},
       {},
       MethodOf("0011011110010", true),
       {"ma level 2 models 1", "ma level 2 step 1 setcount 1",
        "ma level 2 step 1 set 1 !Qx,!(Qx|~Px),!(~Qx|~Px)",
        "ma level 2 gen 3 derivable 1 frompart 0 dabnumber 0 step 1 depth 1 level 1 text (@x)Px "}},
      // The counts are the models selected after the last step of level 1:
      // before, 6 for both strategies.
      {"HIL- counts, first level",
       HilBuild::HilMinus,
       {"~Pb", "Ra", "(@x)(Rx>Px)", "(Qc|Pa)"},
       {"~Pb", "Ra", "(~Rb|Pb)", "(~Ra|Pa)", "(~Rc|Pc)", "(Qc|Pa)"},
       MethodOf("1001111111010"),
       {"rel level 1 models 16", "ma level 1 models 4"}},
      // Before, 1: the count of the first step kept against the second's 2.
      {"HIL- counts, Reliability",
       HilBuild::HilMinus,
       {"Rb", "~Ra", "Qb"},
       {},
       MethodOf("1010111111010"),
       {"rel level 1 models 2", "rel level 2 models 2"}},
      // Every part keeps its model: what one part has more than another is
      // unreliable, also where it follows the other's last abnormality.
      // Before, 7 models and 6 sets.
      {"HIL- full Dabs, an unreliable extra at the end",
       HilBuild::HilMinus,
       {"~Pc", "Qb", "Pa"},
       {},
       MethodOf("0011111111110"),
       {"ma level 2 models 8", "ma level 2 step 1 setcount 7"}},
  };
  for (const LiteralRuleCase& c : cases) {
    const std::vector<const char*>& clauses = c.Clauses.empty() ? c.Data : c.Clauses;
    std::vector<std::string> typed, lines;
    std::vector<Clause> data;
    for (const char* l : c.Data) typed.push_back(BytesFromReadable(l));
    for (const char* l : clauses) {
      data.push_back(ClauseOf(l));
      lines.push_back(ClauseText(data.back()));
    }
    for (const auto* run : {&typed, &lines}) {
      auto calc = CalculatedAs(c.B, *run, c.M);
      ASSERT_TRUE(calc) << c.Name;
      const std::string report = HilReport(*calc);
      for (const char* want : c.Lines)
        EXPECT_TRUE(HasLineStarting(report, want)) << c.Name << ": no line " << want << "\n"
                                                   << report;
    }
    auto calc = CalculatedAs(c.B, lines, c.M);
    const World world = MakeWorld(data, calc->Results);
    Checker checker{c.B, world, c.M, calc->Results, std::string(c.Name), {}};
    checker.Run();
  }
}

}  // namespace
