// Whole calculations against a checker written from the definitions: for
// random data of literals and small disjunctions over up to three predicates
// and three constants, and the consistent method options, every level and
// step must show the minimal Dabs, the counts, the models left, the choice
// sets and the derivable and blocked generalisations that the definitions
// give. The checker works on plain bit sets and never reads the
// implementation's intermediate lists, only its results and the order of its
// generalisation and Dab lists (which fix the numbers it records).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <random>
#include <set>

#include "calculation_test_support.h"

namespace {

using Mask = std::uint64_t;

// ---------------------------------------------------------------------------
// Data: literals Pa, ~Qb and disjunctions of two or three of them.

struct Literal {
  char Predicate;  // 'P', 'Q', 'R'
  char Constant;   // 'a', 'b', 'c'
  bool Negated;
};
using Clause = std::vector<Literal>;  // a disjunction

std::string LiteralText(const Literal& l) {
  return std::string(l.Negated ? "~" : "") + l.Predicate + l.Constant;
}

std::string ClauseText(const Clause& c) {
  std::string s = LiteralText(c[0]);
  for (std::size_t i = 1; i < c.size(); ++i) s = "(" + s + "\xDA" + LiteralText(c[i]) + ")";
  return s;
}

std::vector<Clause> RandomData(std::mt19937& rng) {
  const int predicates = std::uniform_int_distribution<int>(1, 3)(rng);
  const int constants = std::uniform_int_distribution<int>(1, 3)(rng);
  const int lines = std::uniform_int_distribution<int>(1, 4)(rng);
  std::vector<Clause> data;
  for (int i = 0; i < lines; ++i) {
    const int size = std::uniform_int_distribution<int>(1, 10)(rng) <= 6 ? 1 : (rng() % 4 ? 2 : 3);
    Clause c;
    for (int k = 0; k < size; ++k)
      c.push_back({static_cast<char>('P' + rng() % predicates),
                   static_cast<char>('a' + rng() % constants), rng() % 2 == 0});
    data.push_back(c);
  }
  return data;
}

// ---------------------------------------------------------------------------
// The checker's world: predicates and constants in order of first occurrence,
// models as atom bit masks (bit set = atom false), abnormalities and
// candidates as literal masks (bit 2i: predicate i, bit 2i+1: its negation).

struct World {
  std::vector<char> Predicates, Constants;
  std::vector<Mask> Models;  // model numbers, ascending
  std::vector<Mask> Abnormalities;  // literal masks, id = index
  int LevelCount = 1;

  int P() const { return static_cast<int>(Predicates.size()); }
  int C() const { return Constants.empty() ? 1 : static_cast<int>(Constants.size()); }

  bool AtomTrue(Mask Model, int Pred, int Const) const {
    return ((Model >> (Pred * C() + Const)) & 1u) == 0;
  }
  // The matrix over x, as a literal mask, at one constant.
  bool MatrixTrue(Mask Lits, Mask Model, int Const) const {
    for (int i = 0; i < P(); ++i) {
      if ((Lits >> (2 * i)) & 1u && AtomTrue(Model, i, Const)) return true;
      if ((Lits >> (2 * i + 1)) & 1u && !AtomTrue(Model, i, Const)) return true;
    }
    return false;
  }
  bool UniversalTrue(Mask Lits, Mask Model) const {
    for (int j = 0; j < C(); ++j)
      if (!MatrixTrue(Lits, Model, j)) return false;
    return true;
  }
  // True of some constant and false of another.
  bool AbnormalityTrue(Mask Lits, Mask Model) const {
    bool someTrue = false, someFalse = false;
    for (int j = 0; j < C(); ++j) (MatrixTrue(Lits, Model, j) ? someTrue : someFalse) = true;
    return someTrue && someFalse;
  }
  static int LevelOf(Mask Lits) {
    int n = 0;
    for (int i = 0; i < 32; ++i) n += ((Lits >> (2 * i)) & 3u) ? 1 : 0;
    return n;
  }
  int AbnLevel(int Id) const { return LevelOf(Abnormalities[static_cast<std::size_t>(Id)]); }
  int IdOfAbnormality(Mask Lits) const {
    for (std::size_t i = 0; i < Abnormalities.size(); ++i)
      if (Abnormalities[i] == Lits) return static_cast<int>(i);
    return -1;
  }
  // Literal mask of a matrix text (with or without the "!").
  Mask LiteralsOf(const std::string& Text) const {
    Mask m = 0;
    for (std::size_t k = 0; k < Text.size(); ++k) {
      const auto it = std::find(Predicates.begin(), Predicates.end(), Text[k]);
      if (it == Predicates.end()) continue;
      const int i = static_cast<int>(it - Predicates.begin());
      const bool negated = k > 0 && Text[k - 1] == '~';
      m |= Mask{1} << (2 * i + (negated ? 1 : 0));
    }
    return m;
  }
  // The abnormalities true in a model up to level X.
  Mask AbnormalPart(Mask Model, int X) const {
    Mask part = 0;
    for (std::size_t i = 0; i < Abnormalities.size(); ++i)
      if (LevelOf(Abnormalities[i]) <= X && AbnormalityTrue(Abnormalities[i], Model))
        part |= Mask{1} << i;
    return part;
  }
};

World MakeWorld(const std::vector<Clause>& Data) {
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
        const int i = static_cast<int>(
            std::find(w.Predicates.begin(), w.Predicates.end(), l.Predicate) - w.Predicates.begin());
        const int j = static_cast<int>(
            std::find(w.Constants.begin(), w.Constants.end(), l.Constant) - w.Constants.begin());
        any = any || (w.AtomTrue(m, i, j) != l.Negated);
      }
      all = all && any;
    }
    if (all) w.Models.push_back(m);
  }
  // Every non-empty sign pattern over distinct predicates but the negated
  // single literals.
  for (Mask preds = 1; preds < (Mask{1} << w.P()); ++preds)
    for (Mask signs = 0; signs < (Mask{1} << w.P()); ++signs) {
      if (signs & ~preds) continue;
      if (std::popcount(preds) == 1 && signs) continue;
      Mask lits = 0;
      for (int i = 0; i < w.P(); ++i)
        if ((preds >> i) & 1u) lits |= Mask{1} << (2 * i + ((signs >> i) & 1u));
      w.Abnormalities.push_back(lits);
    }
  return w;
}

// ---------------------------------------------------------------------------
// Set definitions.

// The minimal sets that meet every part; none when a part is empty or there
// are no parts.
std::set<Mask> MinimalTransversals(const std::vector<Mask>& AllParts) {
  std::set<Mask> out;
  if (AllParts.empty()) return out;
  // Only the parts without a proper subset among the parts matter.
  std::vector<Mask> parts;
  for (Mask p : AllParts) {
    if (p == 0) return out;
    bool minimal = true;
    for (Mask q : AllParts)
      if ((q & p) == q && q != p) minimal = false;
    if (minimal && std::find(parts.begin(), parts.end(), p) == parts.end()) parts.push_back(p);
  }
  auto meetsAll = [&](Mask t) {
    for (Mask p : parts)
      if (!(p & t)) return false;
    return true;
  };
  // Branch on an element of every part not yet met; every minimal
  // transversal is reached, and only the minimal ones are kept.
  std::set<std::pair<std::size_t, Mask>> seen;
  std::vector<std::pair<std::size_t, Mask>> stack{{0, 0}};
  while (!stack.empty()) {
    auto [i, t] = stack.back();
    stack.pop_back();
    if (!seen.insert({i, t}).second) continue;
    while (i < parts.size() && (parts[i] & t)) ++i;
    if (i == parts.size()) {
      bool minimal = true;
      for (Mask rest = t; rest && minimal; rest &= rest - 1)
        if (meetsAll(t & ~(rest & -rest))) minimal = false;
      if (minimal) out.insert(t);
      continue;
    }
    for (Mask rest = parts[i]; rest; rest &= rest - 1)
      stack.push_back({i + 1, t | (rest & -rest)});
  }
  return out;
}

// Abnormalities of the Dabs: all (full Dabs) or those of each Dab's highest level.
Mask UnreliableSet(const World& W, const std::set<Mask>& Dabs, bool Full) {
  Mask u = 0;
  for (Mask d : Dabs) {
    if (Full) {
      u |= d;
      continue;
    }
    int top = 0;
    for (int i = 0; i < 64; ++i)
      if ((d >> i) & 1u) top = std::max(top, W.AbnLevel(i));
    for (int i = 0; i < 64; ++i)
      if ((d >> i) & 1u && W.AbnLevel(i) == top) u |= Mask{1} << i;
  }
  return u;
}

// ---------------------------------------------------------------------------
// The generalisations as the checker sees them.

struct Gen {
  std::vector<Mask> Parts;  // literal masks of the plain components
  int Level = 0;
  // Expected state.
  enum State { Open, Blocked, Derived } S = Open;
  bool FromPart = false;
  int Step = 0;
  std::int64_t Number = 0;
};

Mask OwnAbnormality(const World& W, Mask Lits) {
  // A negated single literal takes the abnormality of its atom.
  if (World::LevelOf(Lits) == 1 && (Lits & 0xAAAAAAAAAAAAAAAAull)) Lits >>= 1;
  return Mask{1} << W.IdOfAbnormality(Lits);
}

// A follows from B: every part of B has a part of A that contains its literals.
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

// One decision run over the level's list at bound X, step s.
template <class Blocker>
void Decide(const World& W, std::vector<Gen>& Gens, int X, int Step,
            const std::vector<Mask>& Selected, Blocker&& BlockingNumber) {
  for (std::size_t g = 0; g < Gens.size(); ++g) {
    Gen& G = Gens[g];
    if (G.S != Gen::Open || G.Level > X) continue;
    const std::int64_t n = BlockingNumber(G);
    if (n > 0) {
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
    for (std::size_t v = g + 1; v < Gens.size(); ++v)
      if (Gens[v].S != Gen::Derived && Follows(Gens[v].Parts, G.Parts)) {
        Gens[v].S = Gen::Derived;
        Gens[v].FromPart = true;
        Gens[v].Step = Step;
      }
  }
}

// ---------------------------------------------------------------------------
// Reading the implementation's results.

Mask DabMask(const World& W, const std::vector<TNamedValues*>& Path) {
  Mask m = 0;
  for (const TNamedValues* a : Path) m |= Mask{1} << W.IdOfAbnormality(W.LiteralsOf(a->Text));
  return m;
}

Mask RefsMask(const World& W, const TNodeList& Refs) {
  Mask m = 0;
  for (TRefNode* r : Nodes<TRefNode>(Refs))
    m |= Mask{1} << W.IdOfAbnormality(W.LiteralsOf(As<TNamedValues>(r->Ref)->Text));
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
    if ((M >> i) & 1u) s += (s.empty() ? "" : ",") + std::to_string(i);
  return "{" + s + "}";
}
std::string Show(const std::set<Mask>& S) {
  std::string s;
  for (Mask m : S) s += Show(m);
  return s;
}

struct Checker {
  const World& W;
  const Method& M;
  const ResultLists& R;
  std::string Where;
  std::int64_t MaxDabCount = 0;

  bool UseDabs() const { return M.MAD || !M.MADVisible; }
  bool LevelCalculated(int Y) const {
    const int L = W.LevelCount;
    return M.Between || (M.First && Y == 1) || (M.IL && Y == L);
  }
  bool LevelWanted(int Y, bool Rel) const {
    const int L = W.LevelCount;
    if (Y == 1 && !M.First) return false;
    if (Y > 1 && Y < L && !M.Between) return false;
    if (Y == L && !M.IL) return false;
    return Rel ? M.Rel : M.MA;
  }

  std::set<Mask> DabSet(const TListNode* Step, std::vector<Mask>* Order) const {
    std::set<Mask> s;
    for (const auto& path : DabPathsInOrder(Step->Items)) {
      s.insert(DabMask(W, path));
      if (Order) Order->push_back(DabMask(W, path));
    }
    return s;
  }

  std::vector<Gen> GensOf(const TListNode* Level) const {
    std::vector<Gen> v;
    for (TGeneralization* g : Nodes<TGeneralization>(Level->Items)) {
      Gen G;
      G.Parts = PartsOf(W, *g);
      int level = 0;
      for (Mask p : G.Parts) level = std::max(level, World::LevelOf(p));
      G.Level = level;
      EXPECT_EQ(static_cast<int>(g->Level), level) << Where;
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
        EXPECT_EQ(g.Depth, 1) << at;
        EXPECT_EQ(g.DabNumber, e.Number) << at;
        Mask own = 0;
        for (Mask p : e.Parts) own |= OwnAbnormality(W, p);
        ASSERT_EQ(CountNodes(g.Conditions), 1) << at;
        EXPECT_EQ(RefsMask(W, As<TRefListNode>(g.Conditions.First())->Items), own) << at;
      } else if (e.S == Gen::Derived) {
        EXPECT_TRUE(g.Step == e.Step || g.Step == 10000) << at << " step " << g.Step;
      } else {
        EXPECT_EQ(g.Step, 0) << at;
        EXPECT_EQ(g.DabNumber, 0) << at;
        EXPECT_TRUE(g.Conditions.Empty()) << at;
      }
    }
  }

  void CheckLevel(int Y) {
    const int L = W.LevelCount;
    const auto nth = [Y](const TNodeList& l) { return Nodes<TListNode>(l)[static_cast<std::size_t>(Y - 1)]; };
    const TListNode* relDabs = nth(R.RelDabLists);
    const TListNode* relCounts = nth(R.RelDabCounts);
    const TListNode* maDabs = nth(R.MADabLists);
    const TListNode* maCounts = nth(R.MADabCounts);
    const TListNode* maSets = nth(R.MASetLists);
    const TListNode* maSetCounts = nth(R.MASetCounts);
    const TListNode* relGens = nth(R.RelGeneralizationLists);
    const TListNode* maGens = nth(R.MAGeneralizationLists);
    const std::int64_t relModels =
        Nodes<TNumberNode>(R.RelModelCounts)[static_cast<std::size_t>(Y - 1)]->Value;
    const std::int64_t maModels =
        Nodes<TNumberNode>(R.MAModelCounts)[static_cast<std::size_t>(Y - 1)]->Value;
    const int steps = L - Y + 1;
    ASSERT_EQ(CountNodes(relDabs->Items), steps) << Where;
    if (!LevelCalculated(Y)) {
      EXPECT_EQ(CountNodes(relGens->Items), 2) << Where;
      return;
    }
    ASSERT_EQ(CountNodes(relGens->Items) == 0, !LevelWanted(Y, true)) << Where;
    ASSERT_EQ(CountNodes(maGens->Items) == 0, !LevelWanted(Y, false)) << Where;

    std::vector<Gen> relG = GensOf(relGens), maG = GensOf(maGens);
    std::vector<Mask> relSel = W.Models, maSel = W.Models;
    const auto relDabSteps = Nodes<TListNode>(relDabs->Items);
    const auto relCountSteps = Nodes<TCountNode>(relCounts->Items);
    const auto maDabSteps = Nodes<TListNode>(maDabs->Items);
    const auto maCountSteps = Nodes<TCountNode>(maCounts->Items);
    const auto maSetSteps = Nodes<TListNode>(maSets->Items);
    const auto maSetCountSteps = Nodes<TCountNode>(maSetCounts->Items);
    if (M.MA) {
      ASSERT_EQ(static_cast<int>(maDabSteps.size()), steps) << Where;
      ASSERT_EQ(static_cast<int>(maSetSteps.size()), steps) << Where;
    } else {
      EXPECT_TRUE(maDabSteps.empty() && maSetSteps.empty()) << Where;
    }

    for (int s = 1; s <= steps; ++s) {
      const int X = Y + s - 1;
      const std::string at = Where + " level " + std::to_string(Y) + " step " + std::to_string(s);
      const std::size_t k = static_cast<std::size_t>(s - 1);
      auto parts = [&](const std::vector<Mask>& Sel) {
        std::vector<Mask> p;
        for (Mask m : Sel) p.push_back(W.AbnormalPart(m, X));
        return p;
      };
      auto reliableAmong = [&](const std::vector<Mask>& Sel, Mask U) {
        std::vector<Mask> kept;
        for (Mask m : Sel)
          if ((W.AbnormalPart(m, X) & ~U) == 0) kept.push_back(m);
        return kept;
      };
      auto dabNumber = [&](const std::vector<Mask>& Order, Mask U, const Gen& G) -> std::int64_t {
        for (Mask p : G.Parts)
          if (!(OwnAbnormality(W, p) & U)) return 0;
        for (Mask p : G.Parts) {
          const Mask a = OwnAbnormality(W, p);
          const int level = W.AbnLevel(std::countr_zero(a));
          for (std::size_t i = 0; i < Order.size(); ++i) {
            if (!(Order[i] & a)) continue;
            bool low = true;
            for (int b = 0; b < 64; ++b)
              if ((Order[i] >> b) & 1u && W.AbnLevel(b) > level) low = false;
            if (M.FullDabs || low) return static_cast<std::int64_t>(i + 1);
          }
        }
        return 0;
      };

      // Reliability.
      std::set<Mask> relD;
      Mask relU = 0;
      std::int64_t relCount = 0;
      if (M.Rel) {
        relD = MinimalTransversals(parts(relSel));
        std::vector<Mask> order;
        EXPECT_EQ(DabSet(relDabSteps[k], &order), relD) << at << " rel Dabs " << Show(relD);
        relCount = std::max<std::int64_t>(1, static_cast<std::int64_t>(relD.size()));
        EXPECT_EQ(*relCountSteps[k]->Count, relCount) << at;
        MaxDabCount = std::max(MaxDabCount, relCount);
        relU = UnreliableSet(W, relD, M.FullDabs);
        relSel = reliableAmong(relSel, relU);
        Decide(W, relG, X, s, relSel, [&](const Gen& G) { return dabNumber(order, relU, G); });
      } else {
        EXPECT_TRUE(relDabSteps[k]->Items.Empty()) << at;
        EXPECT_EQ(*relCountSteps[k]->Count, 0) << at;
      }

      // Minimal Abnormality.
      if (!M.MA) continue;
      Mask U = relU;
      std::set<Mask> maD;
      std::int64_t maCount = 0;
      if (UseDabs()) {
        if (X == Y && M.Rel) {
          maD = relD;
          maCount = relCount;
        } else {
          maD = MinimalTransversals(parts(maSel));
          maCount = std::max<std::int64_t>(1, static_cast<std::int64_t>(maD.size()));
          U = UnreliableSet(W, maD, M.FullDabs);
        }
        MaxDabCount = std::max(MaxDabCount, maCount);
        maSel = reliableAmong(maSel, U);
      }
      EXPECT_EQ(DabSet(maDabSteps[k], nullptr), maD) << at << " ma Dabs " << Show(maD);
      EXPECT_EQ(*maCountSteps[k]->Count, maCount) << at;

      std::vector<Mask> sets;
      if (UseDabs() && U == 0 && M.MAD && M.MADVisible) {
        std::vector<Mask> kept;
        for (Mask m : maSel) {
          const Mask part = W.AbnormalPart(m, X);
          bool keep = true;
          if (M.FullDabs) {
            keep = part == 0;
          } else {
            for (int b = 0; b < 64; ++b)
              if ((part >> b) & 1u && W.AbnLevel(b) >= X) keep = false;
          }
          if (keep) kept.push_back(m);
        }
        maSel = kept;
      } else {
        const std::vector<Mask> p = parts(maSel);
        std::vector<Mask> kept;
        for (std::size_t i = 0; i < maSel.size(); ++i) {
          bool minimal = true;
          for (Mask q : p)
            if ((q & p[i]) == q && q != p[i]) minimal = false;
          if (!minimal) continue;
          kept.push_back(maSel[i]);
          if (p[i] && std::find(sets.begin(), sets.end(), p[i]) == sets.end()) sets.push_back(p[i]);
        }
        maSel = kept;
      }
      std::vector<Mask> gotSets;
      std::int64_t number = 0;
      for (TChoiceSet* cs : Nodes<TChoiceSet>(maSetSteps[k]->Items)) {
        EXPECT_EQ(cs->Number, ++number) << at;
        gotSets.push_back(RefsMask(W, cs->Members));
      }
      EXPECT_EQ(gotSets, sets) << at << " choice sets";
      EXPECT_EQ(*maSetCountSteps[k]->Count, static_cast<std::int64_t>(sets.size())) << at;
      Decide(W, maG, X, s, maSel, [&](const Gen& G) -> std::int64_t {
        for (std::size_t i = 0; i < sets.size(); ++i) {
          bool all = true;
          for (Mask p : G.Parts) all = all && (OwnAbnormality(W, p) & sets[i]);
          if (all) return static_cast<std::int64_t>(i + 1);
        }
        return 0;
      });
    }
    EXPECT_EQ(relModels, M.Rel ? static_cast<std::int64_t>(relSel.size()) : R.ModelCount) << Where;
    EXPECT_EQ(maModels, M.MA ? static_cast<std::int64_t>(maSel.size()) : R.ModelCount) << Where;
    CompareGens(relG, relGens, "rel");
    CompareGens(maG, maGens, "ma");
  }

  void Run() {
    ASSERT_EQ(R.ModelCount, static_cast<std::int64_t>(W.Models.size())) << Where;
    if (W.Models.empty()) {
      EXPECT_TRUE(R.RelDabLists.Empty());
      return;
    }
    ASSERT_EQ(CountNodes(R.AbnormalityList), static_cast<std::int64_t>(W.Abnormalities.size()));
    for (int Y = 1; Y <= W.LevelCount; ++Y) {
      CheckLevel(Y);
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(R.DabCount, MaxDabCount) << Where;
  }
};

// Every combination the method dialog can leave: a strategy at least, the
// first level or IL, the levels between also without the first level (as a
// settings file can leave them), and cbmad shown with full Dabs or as the
// form shows it.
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

TEST(WholeCalculation, AgreesWithTheDefinitionsOnRandomData) {
  const std::vector<Method> methods = ConsistentMethods();
  ASSERT_EQ(methods.size(), 108u);
  const int dataSets = kUnderSanitizer ? 30 : 250;
  // Methods per data set, in rotation: all of them without a sanitizer.
  const int perDataSet = kUnderSanitizer ? 18 : static_cast<int>(methods.size());
  std::mt19937 rng(20261214);
  std::size_t next = 0;
  for (int d = 0; d < dataSets; ++d) {
    const std::vector<Clause> data = RandomData(rng);
    std::vector<std::string> lines;
    std::string text;
    for (const Clause& c : data) {
      lines.push_back(ClauseText(c));
      text += ReadableText(lines.back()) + " ";
    }
    const World world = MakeWorld(data);
    for (int k = 0; k < perDataSet; ++k) {
      const Method& m = methods[next++ % methods.size()];
      auto c = Calculated(lines, m);
      ASSERT_TRUE(c) << text;
      ASSERT_FALSE(c->State.StopFlag);
      Checker checker{world, m, c->Results, "data " + text + "method " + Describe(m)};
      checker.Run();
      if (HasFailure()) return;
    }
  }
}

// Every method on a few fixed data sets of three predicates.
TEST(WholeCalculation, AgreesWithTheDefinitionsForEveryMethod) {
  const std::vector<std::vector<Clause>> sets{
      {{{'P', 'a', false}}, {{'Q', 'a', true}, {'R', 'a', false}}, {{'P', 'b', false}, {'Q', 'b', false}}, {{'R', 'b', true}}},
      {{{'P', 'a', false}, {'Q', 'b', false}}, {{'P', 'b', true}}, {{'R', 'c', false}}},
  };
  for (const auto& data : sets) {
    std::vector<std::string> lines;
    for (const Clause& c : data) lines.push_back(ClauseText(c));
    const World world = MakeWorld(data);
    for (const Method& m : ConsistentMethods()) {
      if (kUnderSanitizer && (m.First + m.Between + m.IL) % 2) continue;
      auto c = Calculated(lines, m);
      Checker checker{world, m, c->Results, "fixed data, method " + Describe(m)};
      checker.Run();
      if (HasFailure()) return;
    }
  }
}

}  // namespace
