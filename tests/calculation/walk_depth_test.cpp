// How deep the recursive walks go (formula/walk_depth.h) against the depth
// that check data bounds (NestingDepth of the line): check data, every walk
// over the line and every walk over its clause form, on random well-formed
// lines of every connective, both quantifiers over plain and numbered
// variables, identities, sentential letters and runs of prefixes, nested up
// to the bound and at it. The small-stack test runs lines of a few shapes at
// the bound; this one shows that no line check data accepts makes a walk
// recurse deeper than those do.
//
// The bound is NestingDepth + 2 + E + A: one call for the walk's first
// level, one for the outer pair that a line may leave out (the syntax check
// adds it, NestingDepth does not count it), E for the equivalences nested in
// one another (the clause form writes each one's sides inside a conjunction
// inside an implication, a group more than the line; each doubles what it
// holds, so the clause form's size limit lets at most 15 through) and A for the signs a walk writes before the text itself (the
// abnormality sign of the truth lists is no data sign). Negations
// cost no level: every walk reads a run of them in a loop (TNegationRun),
// since the clause form writes negations the line did not hold.
//
// The bound alone passes a walk that counts no level at all: on trees of
// disjunctions, which the walks that recurse only down disjunctions follow
// to the bottom, each of those is shown to count as deep as the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "calculation_report.h"
#include "check_data_lines.h"
#include "formula_walks.h"
#include "instance_work.h"
#include "nesting_depth.h"
#include "nodes.h"
#include "syntax.h"
#include "under_sanitizer.h"
#include "walk_depth.h"

namespace {

// Random closed formulas nested exactly as deep as asked (as NestingDepth
// counts them): a binary compound puts the depth to one side, chosen at
// random, and a shallow formula on the other.
class DeepFormulaMaker {
 public:
  // With DisjunctionsOnly, trees of disjunctions over literals.
  DeepFormulaMaker(std::uint64_t Seed, std::vector<std::string> Constants,
                   bool DisjunctionsOnly = false)
      : rng_(Seed), constants_(std::move(Constants)), disjunctionsOnly_(DisjunctionsOnly) {}

  // Without its outer pair (when its main operator is binary) one level
  // less deep.
  std::string Make(std::size_t Depth, bool OuterPair) {
    equivalences_ = 0;
    bound_.clear();
    std::string f = Formula(Depth);
    if (!OuterPair && HasOuterParens(f)) {
      const std::uint8_t code = MainOperatorCode(f);
      if (code >= kCodeImplication && code <= kCodeEquivalence) StripOuterParens(f);
    }
    return f;
  }

 private:
  std::size_t Pick(std::size_t N) { return static_cast<std::size_t>(rng_() % N); }

  // A variable's digits belong to its name: x and x1 are two variables.
  static constexpr std::array kVariables{"x", "x1", "y", "y23", "z", "z7"};

  // A constant, or often a variable that a prefix around binds.
  std::string Term() {
    if (!bound_.empty() && Pick(3) > 0) return bound_[Pick(bound_.size())];
    return constants_[Pick(constants_.size())];
  }

  std::string Atomic() {
    switch (Pick(5)) {
      case 0: return Term() + "=" + Term();
      case 1: return std::array{"p", "q1"}[Pick(2)];
      default: return std::array{"P", "Q", "R1"}[Pick(3)] + Term();
    }
  }

  std::string Formula(std::size_t Depth) {
    if (Depth == 0) return Atomic();
    if (disjunctionsOnly_) return Depth == 1 && Pick(2) ? "~" + Atomic() : Binary(Depth);
    switch (Pick(8)) {
      case 0:
      case 1: return "~" + Formula(Depth - 1);
      case 2:
      case 3: return Prefixes(Depth);
      default: return Binary(Depth);
    }
  }

  // A run of prefixes, one level each; a variable may be bound again.
  std::string Prefixes(std::size_t Depth) {
    const std::size_t run = 1 + Pick(std::min<std::size_t>(Depth, 6));
    const std::size_t before = bound_.size();
    std::string out;
    for (std::size_t i = 0; i < run; ++i) {
      const std::string v = kVariables[Pick(kVariables.size())];
      out += std::string("(") + (Pick(2) ? kUniversal : kExistential) + v + ")";
      bound_.push_back(v);
    }
    out += Formula(Depth - run);
    bound_.resize(before);
    return out;
  }

  // Equivalences double what they hold in the clause form: a few a line.
  std::string Binary(std::size_t Depth) {
    static constexpr std::array kSigns{kConjunction, kDisjunction, kImplication, kEquivalence};
    char sign = disjunctionsOnly_ ? kDisjunction : kSigns[Pick(kSigns.size())];
    if (sign == kEquivalence && ++equivalences_ > 6) sign = kConjunction;
    std::string deep = Formula(Depth - 1);
    std::string shallow = Formula(Pick(std::min<std::size_t>(Depth, 3)));
    if (Pick(2)) std::swap(deep, shallow);
    return "(" + deep + sign + shallow + ")";
  }

  std::mt19937_64 rng_;
  std::vector<std::string> constants_;
  std::vector<std::string> bound_;
  int equivalences_ = 0;
  bool disjunctionsOnly_;
};

// The most equivalences nested in one another in Text.
std::size_t NestedEquivalences(const std::string& Text) {
  struct TOpen {
    bool Equivalence = false;
    std::size_t Inside = 0;  // the most nested in what it holds
  };
  std::vector<TOpen> open{TOpen{}};
  for (const char c : Text) {
    if (c == '(') {
      open.emplace_back();
    } else if (c == ')' && open.size() > 1) {
      const TOpen closed = open.back();
      open.pop_back();
      open.back().Inside = std::max(open.back().Inside, closed.Inside + (closed.Equivalence ? 1 : 0));
    } else if (c == kEquivalence) {
      open.back().Equivalence = true;
    }
  }
  return open.front().Inside + (open.front().Equivalence ? 1 : 0);
}

TNodeList Names(const std::vector<std::string>& Texts) {
  TNodeList list;
  for (const std::string& t : Texts) list.Append(new TStringNode(t));
  return list;
}

template <class Fn>
std::size_t Deepest(Fn&& Walk) {
  ResetDeepestWalk();
  Walk();
  return DeepestWalk();
}

// The walks that compile or evaluate write the quantifiers out over the
// constants and read the text again at every level: a text whose instances
// times its length pass this is left to the others, which recurse as they
// do (the instance count follows the compiler's steps).
constexpr std::uint64_t kMaxEvaluatedBytes = std::uint64_t{1} << 20;

// Runs every walk over Text and expects each within Bound plus the levels
// it adds; answers the deepest.
std::size_t ExpectWalksWithin(const std::string& Text, std::size_t Bound,
                              const formula_walks::TNames& Names, const std::string& Line) {
  std::size_t deepestSeen = 0;
  const bool evaluate = InstanceWork(Text, static_cast<std::uint64_t>(Names.ConstantCount())) <=
                        kMaxEvaluatedBytes / std::max<std::size_t>(Text.size(), 1);
  for (const formula_walks::TWalk& w : formula_walks::kWalks) {
    if (!evaluate && w.Evaluates) continue;
    const std::size_t deepest = Deepest([&] { w.Run(Text, Names); });
    deepestSeen = std::max(deepestSeen, deepest);
    EXPECT_LE(deepest, Bound + w.AddedLevels)
        << w.Name << " over " << ReadableText(Text) << "\nof the line " << ReadableText(Line);
  }
  return deepestSeen;
}

TEST(WalkDepth, NoWalkRecursesDeeperThanTheLineNests) {
  std::mt19937_64 sizes(2503);
  const int rounds = kUnderSanitizer ? 60 : 400;
  int accepted = 0, atTheBound = 0, asDeepAsTheLine = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::vector<std::string> constants =
        sizes() % 3 ? std::vector<std::string>{"a"} : std::vector<std::string>{"a", "b1"};
    DeepFormulaMaker maker(sizes(), constants);
    const std::size_t target = sizes() % 4 == 0 ? kMaxNestingDepth : 1 + sizes() % kMaxNestingDepth;
    const std::string line = maker.Make(target, sizes() % 5 != 0);
    const std::size_t depth = NestingDepth(line);
    ASSERT_LE(depth, target) << ReadableText(line);
    const std::size_t lineBound = depth + 2;
    const std::size_t clauseBound = lineBound + NestedEquivalences(line);

    TNodeList data, simple;
    std::string refusal;
    const std::size_t checked = Deepest([&] { refusal = CheckDataLines({line}, data, simple); });
    EXPECT_LE(checked, clauseBound) << ReadableText(line);
    if (!refusal.empty()) {
      // Only for its size: the maker writes well-formed lines within the bound.
      EXPECT_TRUE(refusal.find("too many instances") != std::string::npos ||
                  refusal.find("Data too large") != std::string::npos)
          << refusal << "\n" << ReadableText(line);
      continue;
    }
    ++accepted;
    if (depth == kMaxNestingDepth) ++atTheBound;
    const TNodeList predicates = Names({"P", "Q", "R1"});
    const TNodeList constantNames = Names(constants);
    const formula_walks::TNames names{predicates, constantNames};
    std::size_t deepest = ExpectWalksWithin(line, lineBound, names, line);
    for (TNode* n : simple)
      deepest = std::max(deepest, ExpectWalksWithin(As<TStringNode>(n)->Text, clauseBound, names, line));
    if (deepest >= depth) ++asDeepAsTheLine;
  }
  EXPECT_GE(accepted, rounds * 3 / 4);
  EXPECT_GE(atTheBound, rounds / 10);
  // The bound is no looser than it says: the walks go as deep as a line
  // that holds no negation on its deepest path (a quarter of them).
  EXPECT_GE(asDeepAsTheLine, accepted / 8);
}

// Trees of disjunctions over literals, nested up to the bound and at it,
// some without their outer pair. The walks that recurse down disjunctions
// (and stop at anything else) follow every path of such a tree: each goes at
// least as deep as the line and no deeper than depth + 2, so one that
// recursed without counting its levels fails here, which the bound alone
// cannot show.
TEST(WalkDepth, WalksDownDisjunctionsCountEveryLevel) {
  const std::vector<std::string> downDisjunctions{"disjuncts", "implication form", "containment"};
  std::vector<const formula_walks::TWalk*> walks;
  for (const std::string& name : downDisjunctions) {
    const auto w = std::find_if(formula_walks::kWalks.begin(), formula_walks::kWalks.end(),
                                [&name](const formula_walks::TWalk& W) { return W.Name == name; });
    ASSERT_NE(w, formula_walks::kWalks.end()) << name;
    walks.push_back(&*w);
  }
  std::mt19937_64 sizes(4409);
  const TNodeList predicates = Names({"P", "Q", "R1"});
  const TNodeList constants = Names({"a", "b1"});
  const formula_walks::TNames names{predicates, constants};
  const int rounds = kUnderSanitizer ? 40 : 200;
  for (int round = 0; round < rounds; ++round) {
    DeepFormulaMaker maker(sizes(), {"a", "b1"}, true);
    const std::size_t target = round % 4 == 0 ? kMaxNestingDepth : 1 + sizes() % kMaxNestingDepth;
    const std::string line = maker.Make(target, round % 5 != 0);
    const std::size_t depth = NestingDepth(line);
    ASSERT_LE(depth, target) << ReadableText(line);
    for (const formula_walks::TWalk* w : walks) {
      const std::size_t deepest = Deepest([&] { w->Run(line, names); });
      EXPECT_GE(deepest, depth) << w->Name << " over " << ReadableText(line);
      EXPECT_LE(deepest, depth + 2) << w->Name << " over " << ReadableText(line);
    }
  }
}

// Lines whose clause forms nest deeper than they do: the rewriting writes a
// negation before each antecedent, and denies a conjunction inside a
// disjunction as ~(~A|~B). The walks over those clause forms read the
// negations in loops; recursing on them went twice as deep as the line.
TEST(WalkDepth, NegationsThatTheClauseFormWritesCostNoLevel) {
  std::string implications = "Pa", conjunctions = "Pa";
  for (std::size_t i = 1; i < kMaxNestingDepth; ++i) {
    implications = "(" + implications + kImplication + (i % 2 ? "Qa" : "Ra") + ")";
    conjunctions = "(" + std::string(i % 2 ? "Qa" : "Ra") + (i % 2 ? kDisjunction : kConjunction) +
                   conjunctions + ")";
  }
  const TNodeList predicates = Names({"P", "Q", "R"});
  const TNodeList constants = Names({"a"});
  const formula_walks::TNames names{predicates, constants};
  for (const std::string& line : {implications, conjunctions}) {
    const std::size_t depth = NestingDepth(line);
    ASSERT_EQ(depth, kMaxNestingDepth - 1);
    TNodeList data, simple;
    ASSERT_EQ(CheckDataLines({line}, data, simple), "");
    std::size_t deepestClause = 0, deepestSeen = 0;
    for (TNode* n : simple) {
      const std::string& clause = As<TStringNode>(n)->Text;
      deepestClause = std::max(deepestClause, NestingDepth(clause));
      deepestSeen = std::max(deepestSeen, ExpectWalksWithin(clause, depth + 2, names, line));
    }
    EXPECT_GT(deepestClause, depth * 3 / 2) << ReadableText(line);
    EXPECT_GE(deepestSeen, depth);
  }
}

}  // namespace
