// What the checkers of whole calculations (calculation_bruteforce_test.cpp
// for CIL, variants/hil_bruteforce_test.cpp for HIL- and HIL) share: random
// data of literals and small disjunctions, the world of their models and
// abnormalities on plain bit sets, the set definitions (minimal
// transversals, unreliable set, Dab and choice-set numbers), the decisions of
// the generalisations, the readers of the implementation's results and the
// method options a dialog can leave. Nothing here reads the implementation's
// intermediate lists.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "calculation_test_support.h"

namespace bruteforce {

using Mask = std::uint64_t;

// ---------------------------------------------------------------------------
// Data: literals Pa, ~Qb and disjunctions of two or three of them.

struct Literal {
  char Predicate;  // 'P', 'Q', 'R', ...
  char Constant;   // 'a', 'b', 'c'
  bool Negated;
};
using Clause = std::vector<Literal>;  // a disjunction

inline std::string LiteralText(const Literal& l) {
  return std::string(l.Negated ? "~" : "") + l.Predicate + l.Constant;
}

inline std::string ClauseText(const Clause& c) {
  std::string s = LiteralText(c[0]);
  for (std::size_t i = 1; i < c.size(); ++i) s = "(" + s + "\xDA" + LiteralText(c[i]) + ")";
  return s;
}

// One to four lines over up to three predicates and three constants, most of
// them single literals.
inline std::vector<Clause> RandomData(std::mt19937& rng) {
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

// The data lines as check data takes them, and in Text their readable form
// for failure messages.
inline std::vector<std::string> DataLines(const std::vector<Clause>& Data, std::string& Text) {
  std::vector<std::string> lines;
  for (const Clause& c : Data) {
    lines.push_back(ClauseText(c));
    Text += ReadableText(lines.back()) + " ";
  }
  return lines;
}

// ---------------------------------------------------------------------------
// The world: predicates and constants in order of first occurrence, models
// as atom bit masks (bit set = atom false), abnormalities and candidates as
// literal masks (bit 2i: predicate i, bit 2i+1: its negation); a set of
// abnormalities is a mask of their ids.

struct World {
  std::vector<char> Predicates, Constants;
  std::vector<Mask> Models;         // model numbers, ascending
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
  // The level of a literal mask: its number of predicates.
  static int LevelOf(Mask Lits) {
    int n = 0;
    for (int i = 0; i < 32; ++i) n += ((Lits >> (2 * i)) & 3u) ? 1 : 0;
    return n;
  }
  int Level(int Id) const { return LevelOf(Abnormalities[static_cast<std::size_t>(Id)]); }
  int IdOf(Mask Lits) const {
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
  Mask Abnormal(Mask Model, int X = INT_MAX) const {
    Mask part = 0;
    for (std::size_t i = 0; i < Abnormalities.size(); ++i)
      if (LevelOf(Abnormalities[i]) <= X && AbnormalityTrue(Abnormalities[i], Model))
        part |= Mask{1} << i;
    return part;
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

// The predicates, constants, levels and models of the data; no abnormalities yet.
inline World WorldOfModels(const std::vector<Clause>& Data) {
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
  return w;
}

// ---------------------------------------------------------------------------
// Set definitions.

// The minimal sets that meet every part; none when a part is empty or there
// are no parts.
inline std::set<Mask> MinimalTransversals(const std::vector<Mask>& AllParts) {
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

// The unreliable set of the Dabs within bound X: of every such Dab all its
// abnormalities (full Dabs) or those of its highest level.
inline Mask UnreliableSet(const World& W, const std::set<Mask>& Dabs, bool Full,
                          int X = INT_MAX) {
  Mask u = 0;
  for (Mask d : Dabs) {
    const int top = W.MaxLevel(d);
    if (top > X) continue;
    u |= Full ? d : W.OfLevel(d, top);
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

// A negated single literal takes the abnormality of its atom.
inline Mask OwnAbnormality(const World& W, Mask Lits) {
  if (World::LevelOf(Lits) == 1 && (Lits & 0xAAAAAAAAAAAAAAAAull)) Lits >>= 1;
  return Mask{1} << W.IdOf(Lits);
}

// A follows from B: every part of B has a part of A that contains its literals.
inline bool Follows(const std::vector<Mask>& A, const std::vector<Mask>& B) {
  for (Mask b : B) {
    bool some = false;
    for (Mask a : A) some = some || (b & ~a) == 0;
    if (!some) return false;
  }
  return true;
}

inline bool GenTrueIn(const World& W, const Gen& G, Mask Model) {
  for (Mask p : G.Parts)
    if (W.UniversalTrue(p, Model)) return true;
  return false;
}

// One decision run over the level's list at bound X, step Step: an open
// generalisation within X is blocked by the number Blocker gives (> 0), else
// derived when it holds in every selected model, and then every later one
// that follows from it is derived from that part (with SameLevelOnly, only
// those of its own level).
template <class Blocker>
void Decide(const World& W, std::vector<Gen>& Gens, int X, int Step,
            const std::vector<Mask>& Selected, bool SameLevelOnly, Blocker&& BlockingNumber) {
  for (std::size_t g = 0; g < Gens.size(); ++g) {
    Gen& G = Gens[g];
    if (G.S != Gen::Open || G.Level > X) continue;
    if (const std::int64_t n = BlockingNumber(G); n > 0) {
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

// The number of the Dab (from 1, in Order) that blocks G under U, or 0: every
// part's own abnormality must be in U; the first Dab holding one of them,
// without abnormalities above that one's level unless full Dabs are used.
inline std::int64_t DabNumber(const World& W, const std::vector<Mask>& Order, Mask U,
                              const Gen& G, bool FullDabs) {
  for (Mask p : G.Parts)
    if (!(OwnAbnormality(W, p) & U)) return 0;
  for (Mask p : G.Parts) {
    const Mask a = OwnAbnormality(W, p);
    const int level = W.Level(std::countr_zero(a));
    for (std::size_t i = 0; i < Order.size(); ++i)
      if ((Order[i] & a) && (FullDabs || W.MaxLevel(Order[i]) <= level))
        return static_cast<std::int64_t>(i + 1);
  }
  return 0;
}

// The number of the first choice set (from 1) that holds the own abnormality
// of every part of G, or 0.
inline std::int64_t SetNumber(const World& W, const std::vector<Mask>& Sets, const Gen& G) {
  for (std::size_t i = 0; i < Sets.size(); ++i) {
    bool all = true;
    for (Mask p : G.Parts) all = all && (OwnAbnormality(W, p) & Sets[i]);
    if (all) return static_cast<std::int64_t>(i + 1);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Reading the implementation's results.

inline Mask RefsMask(const World& W, const TNodeList& Refs) {
  Mask m = 0;
  for (TRefNode* r : Nodes<TRefNode>(Refs))
    m |= Mask{1} << W.IdOf(W.LiteralsOf(As<TNamedValues>(r->Ref)->Text));
  return m;
}

// The Dabs of a step holder, in the order of their numbers.
inline std::vector<Mask> DabsInOrder(const World& W, const TListNode& Step) {
  std::vector<Mask> order;
  for (const auto& path : DabPathsInOrder(Step.Items)) {
    Mask d = 0;
    for (const TNamedValues* a : path) d |= Mask{1} << W.IdOf(W.LiteralsOf(a->Text));
    order.push_back(d);
  }
  return order;
}

// The choice sets of a step holder, numbered from 1 in their order.
inline std::vector<Mask> ChoiceSets(const World& W, const TListNode& Step, const std::string& At) {
  std::vector<Mask> sets;
  std::int64_t number = 0;
  for (TChoiceSet* cs : Nodes<TChoiceSet>(Step.Items)) {
    EXPECT_EQ(cs->Number, ++number) << At;
    sets.push_back(RefsMask(W, cs->Members));
  }
  return sets;
}

inline std::vector<Mask> PartsOf(const World& W, const TGeneralization& G) {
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

// The generalisations of a level holder, open, with the level of their
// highest part (which the implementation must have recorded).
inline std::vector<Gen> GensOf(const World& W, const TListNode& Level, const std::string& Where) {
  std::vector<Gen> v;
  for (TGeneralization* g : Nodes<TGeneralization>(Level.Items)) {
    Gen G;
    G.Parts = PartsOf(W, *g);
    for (Mask p : G.Parts) G.Level = std::max(G.Level, World::LevelOf(p));
    EXPECT_EQ(static_cast<int>(g->Level), G.Level) << Where;
    v.push_back(G);
  }
  return v;
}

// The decisions recorded in a level holder against the expected ones: a
// blocked generalisation names its step, depth 1, its Dab or set number and
// one condition, the own abnormalities of its parts; a derived one its step
// (or 10000 where it was derived from a part at the end); an open one none.
inline void CompareGens(const World& W, const std::vector<Gen>& Expected, const TListNode& Level,
                        const std::string& Where) {
  const auto got = Nodes<TGeneralization>(Level.Items);
  ASSERT_EQ(got.size(), Expected.size()) << Where;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Gen& e = Expected[i];
    const TGeneralization& g = *got[i];
    const std::string at = Where + " gen " + std::to_string(i + 1) + " " + ReadableText(g.Text);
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

// A set of abnormalities by their numbers (id + 1), for failure messages.
inline std::string Show(Mask M) {
  std::string s;
  for (int i = 0; i < 64; ++i)
    if ((M >> i) & 1u) s += (s.empty() ? "" : ",") + std::to_string(i + 1);
  return "{" + s + "}";
}
inline std::string Show(const std::set<Mask>& S) {
  std::string s;
  for (Mask m : S) s += Show(m);
  return s;
}

// ---------------------------------------------------------------------------
// The methods.

// Every combination the method dialog can leave: a strategy at least, the
// first level or IL, the levels between also without the first level (as a
// settings file can leave them), and the cbmad box shown with full Dabs,
// hidden without them, or shown without them as the dialog starts.
inline std::vector<Method> ConsistentMethods() {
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

// The method as eight digits: First, Between, IL, Rel, MA, FullDabs, MAD, MADVisible.
inline std::string Describe(const Method& m) {
  std::string s;
  for (bool b : {m.First, m.Between, m.IL, m.Rel, m.MA, m.FullDabs, m.MAD, m.MADVisible})
    s += b ? '1' : '0';
  return s;
}

}  // namespace bruteforce
