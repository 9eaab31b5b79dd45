#include "rewriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "logic_notation.h"
#include "nodes.h"
#include "reference_rewriting.h"
#include "syntax.h"

namespace {

using Texts = std::vector<std::string>;
using ::Readable;

std::string Readable(const Texts& texts) {
  std::string r = "[";
  for (const auto& t : texts) r += (r.size() > 1 ? ", " : "") + Readable(t);
  return r + "]";
}

TNodeList ListOf(const Texts& readable) {
  TNodeList list;
  for (const auto& t : readable) list.Append(new TStringNode(F(t)));
  return list;
}

Texts ReadableTexts(const TNodeList& list) {
  Texts out;
  for (TNode* n : list) out.push_back(Readable(As<TStringNode>(n)->Text));
  return out;
}

Texts Normalised(const Texts& readableData) {
  TNodeList data = ListOf(readableData);
  TNodeList simple = ListOf({"stale"});
  NormaliseData(simple, data);
  return ReadableTexts(simple);
}

// ---------------------------------------------------------------------------
// Operand scanning

TEST(OperandScan, FindsTheOperandsBesideAnOperator) {
  struct Row { const char* s; std::int64_t p, start, end; };
  for (auto [s, p, start, end] : std::vector<Row>{
           {"(Pa|Qb)", 4, 2, 6},
           {"((Pa|Qb)|Rc)", 9, 2, 11},  // a parenthesised group is one operand
           {"Pa|Qb", 3, 1, 5},          // reaching either end of the string
           {"~Pa|Qb", 4, 1, 6},
           {"((@x)Px>Qa)", 8, 2, 10},   // a quantifier prefix sits inside its own pair
           {"(Qa>(@x)Px)", 4, 2, 10},
           {"(p>q)", 3, 2, 4},          // sentential letters and identities are operands too
           {"(a=b>~Pa)", 5, 2, 8},
       }) {
    SCOPED_TRACE(s);
    EXPECT_EQ(OperandStart(F(s), p), start);
    EXPECT_EQ(OperandEnd(F(s), p), end);
  }
}

TEST(OperandScan, PositionsAtAndBeyondTheEnds) {
  const std::string s = F("(Pa|Qb)");
  EXPECT_EQ(OperandStart(s, 1), 1);
  EXPECT_EQ(OperandStart(s, 0), 0);
  EXPECT_EQ(OperandStart(s, -3), -3);
  EXPECT_EQ(OperandStart(s, 20), 20);
  EXPECT_EQ(OperandStart("", 1), 1);
  EXPECT_EQ(OperandEnd(s, 7), 7);
  EXPECT_EQ(OperandEnd(s, 30), 7);
  EXPECT_EQ(OperandEnd("", 0), 0);
  EXPECT_EQ(OperandEnd("Pa", -2), -2);
}

// ---------------------------------------------------------------------------
// String rewritings

TEST(StringRewriting, RewritesEachSignAway) {
  using Rewrite = void (*)(std::string&);
  struct Row { Rewrite f; const char* in; const char* out; };
  for (auto [f, in, out] : std::vector<Row>{
           {EliminateEquivalence, "(Pa%Qb)", "((Qb>Pa)&(Pa>Qb))"},
           {EliminateEquivalence, "~(Pa%Qb)", "~((Qb>Pa)&(Pa>Qb))"},
           // the conjunction has its own pair, also where the equivalence had none
           {EliminateEquivalence, "Pa%Qb", "((Qb>Pa)&(Pa>Qb))"},
           {EliminateEquivalence, "((Pa%Qb)&Rc)", "(((Qb>Pa)&(Pa>Qb))&Rc)"},
           {EliminateEquivalence, "((Pa%Qb)|Rc)", "(((Qb>Pa)&(Pa>Qb))|Rc)"},
           {EliminateEquivalence, "(Pa%(Qb%Rc))",
            "((((Rc>Qb)&(Qb>Rc))>Pa)&(Pa>((Rc>Qb)&(Qb>Rc))))"},
           {EliminateImplication, "(Pa>Qb)", "(Qb|~Pa)"},
           {EliminateImplication, "Pa>Qb", "Qb|~Pa"},
           {EliminateImplication, "((Pa&Qb)>Rc)", "(Rc|~(Pa&Qb))"},
           {EliminateImplication, "(p>q)", "(q|~p)"},  // letters are operands too
           {PushNegationOverOr, "~(Pa|Qb)", "~Pa&~Qb"},
           {PushNegationOverOr, "(Rc|~(Pa|Qb))", "(Rc|(~Pa&~Qb))"},
           {PushNegationOverOr, "~((Pa|Qb)|Rc)", "(~Pa&~Qb)&~Rc"},
           {PushNegationOverOr, "~(Pa|Qb)&Rc", "(~Pa&~Qb)&Rc"},
           {PushNegationOverOr, "(~Pa|Qb)", "(~Pa|Qb)"},
           {PushNegationOverOr, "(@x)~(Px|Qx)", "(@x)(~Px&~Qx)"},
           {RemoveDoubleNegation, "~~~Pa", "~Pa"},
           {RemoveDoubleNegation, "~~(Pa|~~Qb)", "(Pa|Qb)"},
       }) {
    std::string s = F(in);
    f(s);
    EXPECT_EQ(Readable(s), out) << "from " << in;
  }
}

// ---------------------------------------------------------------------------
// Clauses and literals

TEST(ClauseParts, SplitIntoClausesSplitsTopConjunctionsOnly) {
  struct Row { const char* in; Texts out; };
  for (const auto& [in, out] : std::vector<Row>{
           {"((Pa&Qb)|Rc)", {"(~(~Pa|~Qb)|Rc)"}},
           {"(Pa&(Qb&Rc))", {"Pa", "Qb", "Rc"}},
           {"~(Pa&Qb)", {"(~Pa|~Qb)"}},
           {"(@x)(Px&Qx)", {"(@x)~(~Px|~Qx)"}},
       }) {
    TNodeList work = ListOf({"kept"});
    SplitIntoClauses(F(in), work);
    Texts expected{"kept"};
    expected.insert(expected.end(), out.begin(), out.end());
    EXPECT_EQ(ReadableTexts(work), expected) << "from " << in;
  }
}

TEST(ClauseParts, SplitDisjunctionKeepsEveryDisjunct) {
  struct Row { const char* in; Texts out; };
  for (const auto& [in, out] : std::vector<Row>{
           {"((Pa|Qb)|Rc)", {"Pa", "Qb", "Rc"}},
           {"Pa|(Qb|~Rc)", {"Pa", "Qb", "~Rc"}},
           {"(~(~Pa|~Qb)|Rc)", {"~(~Pa|~Qb)", "Rc"}},
           // disjuncts that are no literals count as one literal each
           {"(@x)(Px|Qx)", {"(@x)(Px|Qx)"}},
           {"Pa|(@x)Px", {"Pa", "(@x)Px"}},
           {"a=b|p", {"a=b", "p"}},
           {"(Pa&Qb)|Rc", {"(Pa&Qb)", "Rc"}},  // a compound keeps its pair
       }) {
    TNodeList literals;
    SplitDisjunction(F(in), literals);
    EXPECT_EQ(ReadableTexts(literals), out) << "from " << in;
  }
}

TEST(ClauseParts, JoinDisjunctionNestsToTheLeft) {
  EXPECT_EQ(JoinDisjunction(ListOf({})), "");
  EXPECT_EQ(Readable(JoinDisjunction(ListOf({"Pa"}))), "Pa");
  EXPECT_EQ(Readable(JoinDisjunction(ListOf({"Pa", "Qb"}))), "Pa|Qb");
  EXPECT_EQ(Readable(JoinDisjunction(ListOf({"Pa", "Qb", "Rc"}))), "(Pa|Qb)|Rc");
  EXPECT_EQ(Readable(JoinDisjunction(ListOf({"Pa", "Qb", "Rc", "~Sd"}))), "((Pa|Qb)|Rc)|~Sd");
}

TEST(ClauseParts, ResolveUnitRemovesWhatContradictsTheClause) {
  struct Row { Texts k, d; bool removed; Texts after; };
  for (const auto& [k, d, removed, after] : std::vector<Row>{
           {{"Pa"}, {"~Pa", "Qb", "~Pa"}, true, {"Qb"}},
           {{"~Pa"}, {"Pa", "Qb"}, true, {"Qb"}},
           {{"Pa"}, {"Pa", "Qb"}, false, {"Pa", "Qb"}},
           {{"Pa"}, {"~Pa"}, true, {}},
           {{"~(Pa|Qb)"}, {"Qb", "Rc", "Pa"}, true, {"Rc"}},
           {{"~(Pa|Qb)"}, {"Pa", "Rc"}, false, {"Pa", "Rc"}},
           {{"Pa", "Qb"}, {"~(Pa|Qb)", "Rc"}, true, {"Rc"}},
           {{"Pa", "Qb"}, {"~Pa", "~Qb"}, false, {"~Pa", "~Qb"}},
           {{"(@x)Px"}, {"~(@x)Px", "Qa"}, true, {"Qa"}},
           {{}, {"Pa"}, false, {"Pa"}},
       }) {
    TNodeList kl = ListOf(k), dl = ListOf(d);
    EXPECT_EQ(ResolveUnit(kl, dl), removed) << Readable(k) << " against " << Readable(d);
    EXPECT_EQ(ReadableTexts(dl), after) << Readable(k) << " against " << Readable(d);
  }
}

TEST(ClauseParts, RemoveDuplicateStringsKeepsFirstOccurrences) {
  TNodeList list = ListOf({"Pa", "Pa", "Qb", "Pa", "Qb", "Qb", "Rc"});
  RemoveDuplicateStrings(list);
  EXPECT_EQ(ReadableTexts(list), (Texts{"Pa", "Qb", "Rc"}));
}

// ---------------------------------------------------------------------------
// NormaliseData: whole data sets

struct DataCase {
  const char* name;
  Texts data;
  Texts clauses;
};

void ExpectClauses(const std::vector<DataCase>& cases) {
  for (const auto& [name, data, clauses] : cases) EXPECT_EQ(Normalised(data), clauses) << name;
}

TEST(NormaliseData, ClauseFormExamples) {
  ExpectClauses({
      {"equivalence", {"(Pa%Qb)"}, {"Pa|~Qb", "Qb|~Pa"}},
      {"implication loses its pair", {"(Pa>Qb)"}, {"Qb|~Pa"}},
      {"negated disjunction", {"~(Pa|Qb)"}, {"~Pa", "~Qb"}},
      {"conjunction", {"(Pa&Qb)"}, {"Pa", "Qb"}},
      {"double negation", {"~~Pa"}, {"Pa"}},
      {"negated conjunction", {"~(Pa&Qb)"}, {"~Pa|~Qb"}},
      {"conjunction as antecedent", {"((Pa&Qb)>Rc)"}, {"Rc|(~Pa|~Qb)"}},
      {"unit resolution", {"Pa", "(~Pa|Qb)"}, {"Pa", "Qb"}},
      {"subsumption", {"Pa", "(Pa|Qb)"}, {"Pa"}},
      {"no empty clause", {"Pa", "~Pa"}, {"Pa", "~Pa"}},
      {"resolution in turn", {"~(Pa|Qb)", "((Pa|Qb)|Rc)"}, {"~Pa", "~Qb", "Rc"}},
      {"identical lines", {"Pa", "Pa", "Pa"}, {"Pa"}},
      {"empty data", {}, {}},
      {"equivalence under a bare conjunction", {"(Pa%Qb)&Rc"}, {"Pa|~Qb", "Qb|~Pa", "Rc"}},
  });
}

TEST(NormaliseData, EquivalenceInsideACompound) {
  ExpectClauses({
      {"with outer pair", {"((Pa%Qb)&Rc)"}, {"Pa|~Qb", "Qb|~Pa", "Rc"}},
      {"left disjunct", {"((Pa%Qb)|Rc)"}, {"~(~(Pa|~Qb)|~(Qb|~Pa))|Rc"}},
      {"bare line", {"Pa%Qb"}, {"Pa|~Qb", "Qb|~Pa"}},
  });
}

TEST(NormaliseData, DisjunctsThatAreNoLiterals) {
  ExpectClauses({
      {"quantified clause subsumes nothing", {"(@x)(Px|Qx)", "Pa", "Qb"}, {"(@x)(Px|Qx)", "Pa", "Qb"}},
      {"no resolution on part of a clause", {"(Pa|(@x)Px)", "(~Pa|Qb)"}, {"Pa|(@x)Px", "~Pa|Qb"}},
      {"quantified unit resolves", {"(@x)Px", "(~(@x)Px|Qa)"}, {"(@x)Px", "Qa"}},
      {"quantified unit subsumes", {"(@x)Px", "((@x)Px|Qa)"}, {"(@x)Px"}},
      {"sentential letter", {"p", "Pa"}, {"p", "Pa"}},
      {"identity", {"a=b", "(Pa|Qb)"}, {"a=b", "Pa|Qb"}},
  });
}

TEST(NormaliseData, ClausesCompareWithoutTheirPair) {
  ExpectClauses({
      {"identical disjunctions", {"(Pa|Qb)", "(Pa|Qb)"}, {"Pa|Qb"}},
      {"subsumed later", {"((Pa|Qb)|Rc)", "(Pa|Qb)"}, {"Pa|Qb"}},
      {"subsumed earlier", {"(Pa|Qb)", "((Pa|Qb)|Rc)"}, {"Pa|Qb"}},
  });
}

TEST(NormaliseData, LeavesTheDataAlone) {
  TNodeList data = ListOf({"(Pa%Qb)", "~~Rc"});
  TNodeList simple;
  NormaliseData(simple, data);
  EXPECT_EQ(ReadableTexts(data), (Texts{"(Pa%Qb)", "~~Rc"}));
  EXPECT_EQ(ReadableTexts(simple), (Texts{"Pa|~Qb", "Qb|~Pa", "Rc"}));
}

// ---------------------------------------------------------------------------
// Property: the clauses hold in exactly the models of the data; each is
// well-formed and stands once, without its outer pair.
//
// A model assigns truth to the nine atoms of P, Q, R over a, b, c, and to the
// odd atoms p, q, a=b, c=a and p1, which the rewriting treats as plain
// letters; a truth table holds one bit per model. The reader below is a
// separate little parser of the notation that evaluates a text to its table;
// quantifiers range over a, b and c. Read by their meaning, identities are no
// atoms: an identity between terms (constants or bound variables) holds in
// every model when both name one constant and in none otherwise.

constexpr int kAtoms = 14;
constexpr int kModels = 1 << kAtoms;
using Table = std::bitset<kModels>;

const std::array<Table, kAtoms>& AtomTables() {
  static const std::array<Table, kAtoms> tables = [] {
    std::array<Table, kAtoms> t{};
    for (int atom = 0; atom < kAtoms; ++atom)
      for (int m = 0; m < kModels; ++m) t[atom][m] = ((m >> atom) & 1) != 0;
    return t;
  }();
  return tables;
}

class Reader {
 public:
  Reader(const std::string& s, bool identitiesByMeaning)
      : s_(s), identitiesByMeaning_(identitiesByMeaning) {}

  // The table of a whole text, which may lack the outer pair of a binary compound.
  static std::optional<Table> Evaluate(const std::string& text, bool identitiesByMeaning = false) {
    for (const std::string& s : {text, "(" + text + ")"}) {
      Reader r(s, identitiesByMeaning);
      Table t = r.Formula();
      if (r.ok_ && r.pos_ == s.size()) return t;
    }
    return std::nullopt;
  }

 private:
  char Peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
  char Take() { return pos_ < s_.size() ? s_[pos_++] : (ok_ = false, '\0'); }
  Table Fail() { ok_ = false; return {}; }

  Table Formula() {
    if (!ok_) return {};
    const char c = Peek();
    if (c == '~') {
      Take();
      return ~Formula();
    }
    if (c == '(' && (Peek(1) == '\x22' || Peek(1) == '$')) return Quantified();
    if (c == '(') return Binary();
    if (c >= 'P' && c <= 'R') return Atom();
    return OddAtom();
  }

  Table OddAtom() {
    if (s_.compare(pos_, 2, "p1") == 0) {
      pos_ += 2;
      return AtomTables()[13];
    }
    if (identitiesByMeaning_ && Peek(1) == '=') return Identity();
    static constexpr const char* kOdd[] = {"p", "q", "a=b", "c=a"};
    for (int i = 0; i < 4; ++i) {
      const std::string odd = kOdd[i];
      if (s_.compare(pos_, odd.size(), odd) == 0) {
        pos_ += odd.size();
        return AtomTables()[static_cast<std::size_t>(9 + i)];
      }
    }
    return Fail();
  }

  // The constant a term names: a, b or c, or what a variable is bound to.
  int Term() {
    const char t = Take();
    if (t >= 'a' && t <= 'c') return t - 'a';
    if (t >= 'x' && t <= 'z') return bound_[t - 'x'];
    return -1;
  }

  Table Identity() {
    const int left = Term();
    Take();
    const int right = Term();
    if (left < 0 || right < 0) return Fail();
    Table t;
    if (left == right) t.set();
    return t;
  }

  Table Binary() {
    Take();
    const Table a = Formula();
    const char op = Take();
    const Table b = Formula();
    if (Take() != ')') return Fail();
    switch (op) {
      case '&': return a & b;
      case '\xDA': return a | b;
      case '\xC9': return ~a | b;
      case '\xBA': return ~(a ^ b);
      default: return Fail();
    }
  }

  Table Quantified() {
    Take();
    const bool universal = Take() == '\x22';
    const char v = Take();
    if (v < 'x' || v > 'z' || Take() != ')') return Fail();
    const std::size_t scope = pos_;
    int& binding = bound_[v - 'x'];
    const int outer = binding;
    Table r;
    if (universal) r.set();
    for (int c = 0; c < 3; ++c) {
      pos_ = scope;
      binding = c;
      const Table t = Formula();
      r = universal ? (r & t) : (r | t);
    }
    binding = outer;
    return r;
  }

  Table Atom() {
    const int predicate = Take() - 'P';
    const char t = Take();
    int constant = -1;
    if (t >= 'a' && t <= 'c') constant = t - 'a';
    if (t >= 'x' && t <= 'z') constant = bound_[t - 'x'];
    if (constant < 0) return Fail();
    return AtomTables()[predicate * 3 + constant];
  }

  const std::string& s_;
  const bool identitiesByMeaning_;
  std::size_t pos_ = 0;
  bool ok_ = true;
  std::array<int, 3> bound_{-1, -1, -1};
};

TEST(TruthTableReader, ReadsTheNotation) {
  const auto table = [](const char* s) { return Reader::Evaluate(F(s)); };
  ASSERT_TRUE(table("Pa") && table("~Pa") && table("Pa|Qb") && table("(@x)(Px>Qx)"));
  EXPECT_EQ(*table("(Pa%Qb)"), *table("((Pa>Qb)&(Qb>Pa))"));
  EXPECT_EQ(*table("~(Pa|Qb)"), *table("(~Pa&~Qb)"));
  EXPECT_EQ(*table("(@x)Px"), *table("((Pa&Pb)&Pc)"));
  EXPECT_EQ(*table("($x)~Px"), *table("~(@x)Px"));
  EXPECT_NE(*table("(Pa>Qb)"), *table("(Qb>Pa)"));
  EXPECT_EQ(table("Pa)").has_value(), false);
  EXPECT_EQ(table("Px").has_value(), false);
  EXPECT_EQ(table("(Pa&Qb&Rc)").has_value(), false);
  EXPECT_NE(*table("p1"), *table("p"));
  const auto meaning = [](const char* s) { return Reader::Evaluate(F(s), true); };
  Table none, all;
  all.set();
  EXPECT_EQ(*meaning("a=a"), all);
  EXPECT_EQ(*meaning("a=b"), none);
  EXPECT_EQ(*meaning("(@x)x=x"), all);
  EXPECT_EQ(*meaning("(@x)x=a"), none);
  EXPECT_EQ(*meaning("($x)b=x"), all);
  EXPECT_EQ(*meaning("(@x)(x=a|Px)"), *table("(Pb&Pc)"));
  EXPECT_EQ(meaning("x=a").has_value(), false);
}

::testing::AssertionResult ClausesKeepTheModels(const Texts& readableData,
                                                bool identitiesByMeaning = false) {
  Table data;
  data.set();
  for (const auto& line : readableData) {
    if (!CheckFormula(F(line), symbols::DataSymbols, false))
      return ::testing::AssertionFailure() << "test line not well-formed: " << line;
    const auto t = Reader::Evaluate(F(line), identitiesByMeaning);
    if (!t) return ::testing::AssertionFailure() << "test line not read: " << line;
    data &= *t;
  }
  const Texts clauses = Normalised(readableData);
  Table simple;
  simple.set();
  std::vector<std::string> seen;
  for (const auto& clause : clauses) {
    // Every clause stands once and without an outer pair.
    std::string bare = F(clause);
    StripOuterParens(bare);
    if (bare != F(clause) || std::find(seen.begin(), seen.end(), bare) != seen.end())
      return ::testing::AssertionFailure()
             << "clause " << clause << " has its pair or a twin, from " << Readable(readableData);
    seen.push_back(bare);
    const auto t = Reader::Evaluate(F(clause), identitiesByMeaning);
    if (!CheckFormula(F(clause), symbols::DataSymbols, false) || !t)
      return ::testing::AssertionFailure()
             << "clause " << clause << " not well-formed, from " << Readable(readableData);
    simple &= *t;
  }
  if (simple != data)
    return ::testing::AssertionFailure() << "clauses " << Readable(clauses)
                                         << " have other models than the data "
                                         << Readable(readableData);
  return ::testing::AssertionSuccess();
}

// Random data lines over P, Q, R and a, b, c, every binary compound in its
// pair; a line's own outer pair is sometimes left out.
class DataGenerator {
 public:
  // Odd atoms are sentential letters and identities: the closed identities
  // a=b and c=a, or, for identities read by their meaning, any identity of
  // a, b, c and (in a scope) x.
  DataGenerator(std::uint32_t seed, bool quantifiers, bool oddAtoms = false, int maxDepth = 3,
                bool identitiesByMeaning = false)
      : rng_(seed), quantifiers_(quantifiers), oddAtoms_(oddAtoms), maxDepth_(maxDepth),
        identitiesByMeaning_(identitiesByMeaning) {}

  Texts Data() {
    Texts lines(static_cast<std::size_t>(Pick(1, 4)));
    for (auto& line : lines) line = Line();
    return lines;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string Line() {
    std::string f = Formula(Pick(0, maxDepth_), false);
    const bool binary = f[0] == '(' && f[1] != '@' && f[1] != '$';
    if (binary && Pick(0, 1) == 0) f = f.substr(1, f.size() - 2);
    return f;
  }

  std::string Formula(int depth, bool inScope) {
    const int choice = Pick(0, 9);
    if (depth == 0 || choice < 2) return Atom(inScope);
    if (choice < 4) return "~" + Formula(depth - 1, inScope);
    if (choice == 4 && quantifiers_ && !inScope)
      return std::string("(") + (Pick(0, 1) ? "@" : "$") + "x)" + Formula(depth - 1, true);
    static constexpr char kOps[] = {'&', '|', '>', '%'};
    return "(" + Formula(depth - 1, inScope) + kOps[Pick(0, 3)] + Formula(depth - 1, inScope) + ")";
  }

  std::string Atom(bool inScope) {
    static constexpr const char* kOdd[] = {"p", "q", "a=b", "c=a"};
    if (oddAtoms_ && Pick(0, 3) == 0) return identitiesByMeaning_ ? OddAtom(inScope) : kOdd[Pick(0, 3)];
    std::string a(1, "PQR"[Pick(0, 2)]);
    a += (inScope && Pick(0, 1) == 0) ? 'x' : "abc"[Pick(0, 2)];
    return a;
  }

  std::string OddAtom(bool inScope) {
    static constexpr const char* kLetters[] = {"p", "q", "p1"};
    if (Pick(0, 1) == 0) return kLetters[Pick(0, 2)];
    const auto term = [&] { return (inScope && Pick(0, 1) == 0) ? 'x' : "abc"[Pick(0, 2)]; };
    const char left = term();
    return std::string{left, '=', term()};
  }

  std::mt19937 rng_;
  bool quantifiers_;
  bool oddAtoms_;
  int maxDepth_;
  bool identitiesByMeaning_;
};

TEST(NormaliseDataProperty, QuantifierFreeDataKeepTheirModels) {
  DataGenerator generate(20261214, false);
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(ClausesKeepTheModels(generate.Data())) << "case " << i;
}

TEST(NormaliseDataProperty, QuantifiedDataKeepTheirModels) {
  DataGenerator generate(7741, true);
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(ClausesKeepTheModels(generate.Data())) << "case " << i;
}

// Sentential letters and identities are rewritten like atoms.
TEST(NormaliseDataProperty, OddAtomsKeepTheirModels) {
  DataGenerator generate(3301, true, true);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(ClausesKeepTheModels(generate.Data())) << "case " << i;
}

// The same with identities read as the model search reads them, those of a
// bound variable among them, and an indexed letter.
TEST(NormaliseDataProperty, LettersAndIdentitiesKeepTheirModels) {
  for (const bool quantifiers : {false, true}) {
    DataGenerator generate(quantifiers ? 5113 : 5114, quantifiers, true, 4, true);
    for (int i = 0; i < 2000; ++i)
      ASSERT_TRUE(ClausesKeepTheModels(generate.Data(), true)) << "case " << i;
  }
  for (const Texts& data : std::vector<Texts>{
           {"(@x)(x=a|Px)", "~Pb"},
           {"(a=a>p)", "(p>~q)", "(q|p1)"},
           {"~(a=b|~p)", "(p%Qc)"},
           {"(($x)x=b&p)", "(@x)(~x=x|Qx)"},
       })
    EXPECT_TRUE(ClausesKeepTheModels(data, true));
}

// Data on which a rewriting that nests the equivalence wrongly, lets a
// non-literal clause subsume or resolve, or compares a clause with its pair
// against one without, loses or changes models.
TEST(NormaliseDataProperty, KnownPitfallsKeepTheirModels) {
  for (const Texts& data : std::vector<Texts>{
           {"((Pa%Qb)|Rc)"},
           {"((Pa%Qb)&Rc)"},
           {"(Rc|(Pa%Qb))"},
           {"~((Pa%Qb)|Rc)"},
           {"((Pa%Qb)>(Qb%Rc))"},
           {"(@x)(Px|Qx)", "Pa", "Qb"},
           {"(Pa|(@x)Px)", "(~Pa|Qb)"},
           {"(@x)(Px>Qx)", "~Qb", "(Pa|Rc)"},
           {"(Pa|Qb)", "(Pa|Qb)"},
           {"(Pa|Qb)", "((Pa|Qb)|Rc)", "~Rc"},
       })
    EXPECT_TRUE(ClausesKeepTheModels(data));
}

// ---------------------------------------------------------------------------
// The passes on the group tree against the passes that rewrote the whole text
// at every sign (reference_rewriting.h): byte for byte the same, pass by pass
// and for the whole rewriting, on every kind of line that check data lets
// through and on what each earlier pass makes of it.

using Rewrite = void (*)(std::string&);

struct PassPair {
  const char* name;
  Rewrite tree;
  Rewrite reference;
};

const PassPair kStringPasses[] = {
    {"equivalences", EliminateEquivalence, reference::EliminateEquivalence},
    {"implications", EliminateImplication, reference::EliminateImplication},
    {"negations", PushNegationOverOr, reference::PushNegationOverOr},
};

Texts SplitByTree(const std::string& f) {
  TNodeList work;
  SplitIntoClauses(f, work);
  return ReadableTexts(work);
}

Texts SplitByReference(const std::string& f) {
  TNodeList work;
  reference::SplitIntoClauses(f, work);
  return ReadableTexts(work);
}

// Runs the passes on each line in order, comparing each pass's output with
// the reference's on the same input, then the whole rewriting.
::testing::AssertionResult SameAsReference(const Texts& readableData) {
  for (const std::string& line : readableData) {
    std::string text = F(line);
    for (const PassPair& pass : kStringPasses) {
      std::string byTree = text;
      pass.tree(byTree);
      pass.reference(text);
      if (byTree != text)
        return ::testing::AssertionFailure() << pass.name << " of " << line << " from the tree: "
                                             << Readable(byTree) << ", reference: " << Readable(text);
    }
    if (SplitByTree(text) != SplitByReference(text))
      return ::testing::AssertionFailure() << "clauses of " << Readable(text) << " from the tree: "
                                           << Readable(SplitByTree(text))
                                           << ", reference: " << Readable(SplitByReference(text));
    std::string byTree = text, byReference = text;
    RemoveDoubleNegation(byTree);
    reference::RemoveDoubleNegation(byReference);
    if (byTree != byReference)
      return ::testing::AssertionFailure() << "double negations of " << Readable(text);
  }
  TNodeList data = ListOf(readableData);
  TNodeList byTree, byReference;
  NormaliseData(byTree, data);
  reference::NormaliseData(byReference, data);
  if (ReadableTexts(byTree) != ReadableTexts(byReference))
    return ::testing::AssertionFailure() << "clause form of " << Readable(readableData) << " from the tree: "
                                         << Readable(ReadableTexts(byTree)) << ", reference: "
                                         << Readable(ReadableTexts(byReference));
  return ::testing::AssertionSuccess();
}

TEST(TreePasses, MatchTheReferenceOnTheExamples) {
  for (const Texts& data : std::vector<Texts>{
           {"(Pa%Qb)"}, {"Pa%Qb"}, {"~(Pa%Qb)"}, {"((Pa%Qb)&Rc)"}, {"((Pa%Qb)|Rc)"},
           {"(Pa%(Qb%Rc))"}, {"((Pa%Qb)%(Qb%Rc))"}, {"(Pa%Qb)&Rc"}, {"(Pa>Qb)"}, {"Pa>Qb"},
           {"((Pa&Qb)>Rc)"}, {"(p>q)"}, {"(a=b>~Pa)"}, {"~(Pa|Qb)"}, {"(Rc|~(Pa|Qb))"},
           {"~((Pa|Qb)|Rc)"}, {"~(Pa|Qb)&Rc"}, {"~~((Pa|Qb)|Rc)"}, {"(@x)~(Px|Qx)"},
           {"(@x)(Px&Qx)"}, {"(@x)Px>Qa"}, {"((@x)Px>($y)Qy)"}, {"~~~Pa"}, {"~(Pa&Qb)"},
           {"(Pa&(Qb&Rc))"}, {"((Pa&Qb)|Rc)"}, {"~((Pa>Qb)>~(Rc%Sd))"},
       })
    EXPECT_TRUE(SameAsReference(data));
}

TEST(TreePasses, MatchTheReferenceOnRandomData) {
  struct Kind { std::uint32_t seed; bool quantifiers, oddAtoms; int depth, cases; };
  for (const Kind& k : {Kind{11, false, false, 3, 3000}, Kind{12, true, false, 4, 2000},
                        Kind{13, true, true, 4, 2000}, Kind{14, false, true, 6, 500}}) {
    DataGenerator generate(k.seed, k.quantifiers, k.oddAtoms, k.depth);
    for (int i = 0; i < k.cases; ++i) ASSERT_TRUE(SameAsReference(generate.Data())) << "case " << i;
  }
  // Identities of a bound variable and an indexed letter.
  DataGenerator generate(15, true, true, 4, true);
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(SameAsReference(generate.Data())) << "case " << i;
}

// Clause lists from a handful of literals over three atoms, so that clauses
// repeat, subsume and resolve one another, and change again after a pass of
// the same text: the last two passes must give the reference's clauses.
class ClauseListGenerator {
 public:
  explicit ClauseListGenerator(std::uint32_t seed) : rng_(seed) {}

  Texts Clauses() {
    Texts clauses(static_cast<std::size_t>(Pick(1, 12)));
    for (auto& c : clauses) c = Clause();
    return clauses;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string Literal() {
    static constexpr const char* kLiterals[] = {"Pa", "~Pa", "Qb", "~Qb", "Rc", "~Rc",
                                                "~(Pa|Qb)", "~(~Pa|Rc)", "(@x)Px", "~(@x)Px"};
    return kLiterals[Pick(0, 9)];
  }

  // One to three literals, nested either way, sometimes in a pair.
  std::string Clause() {
    std::string c = Literal();
    for (int n = Pick(0, 2); n > 0; --n)
      c = Pick(0, 1) ? "(" + c + "|" + Literal() + ")" : "(" + Literal() + "|" + c + ")";
    if (c[0] == '(' && c[1] != '@' && Pick(0, 1)) c = c.substr(1, c.size() - 2);
    return c;
  }

  std::mt19937 rng_;
};

TEST(SimplifyClauses, MatchTheReferenceOnRandomClauseLists) {
  ClauseListGenerator generate(5150);
  for (int i = 0; i < 20000; ++i) {
    const Texts clauses = generate.Clauses();
    TNodeList own = ListOf(clauses), byReference = ListOf(clauses);
    SimplifyClauses(own);
    reference::SimplifyClauses(byReference);
    ASSERT_EQ(ReadableTexts(own), ReadableTexts(byReference)) << Readable(clauses);
    RemoveDuplicateStrings(own);
    reference::RemoveDuplicateStrings(byReference);
    ASSERT_EQ(ReadableTexts(own), ReadableTexts(byReference)) << Readable(clauses);
  }
}

// A long conjunction of the same two atoms: each text takes one pass.
TEST(SimplifyClauses, ManyEqualClauses) {
  Texts clauses{"Pa"};
  for (int i = 0; i < 1000; ++i) clauses.push_back(i % 2 ? "Qa" : "(Qa|Pa)");
  clauses.push_back("~Qa|Rb");
  TNodeList own = ListOf(clauses), byReference = ListOf(clauses);
  SimplifyClauses(own);
  reference::SimplifyClauses(byReference);
  EXPECT_EQ(ReadableTexts(own), ReadableTexts(byReference));
  RemoveDuplicateStrings(own);
  EXPECT_EQ(ReadableTexts(own), (Texts{"Pa", "Qa", "Rb"}));
}

// ---------------------------------------------------------------------------
// Nested equivalences: the clause form doubles at every level.

std::string NestedEquivalences(int levels) {
  std::string s(static_cast<std::size_t>(levels), '(');
  s += "Pa";
  for (int i = 0; i < levels; ++i) s += F("%Qa)");
  return s;
}

TEST(ClauseFormLimit, NestedEquivalencesWithinTheLimitAreRewritten) {
  for (int levels : {1, 4, 8, 12}) {
    TNodeList data = ListOf({Readable(NestedEquivalences(levels))});
    TNodeList simple, byReference;
    EXPECT_EQ(NormaliseData(simple, data), 0u) << levels;
    reference::NormaliseData(byReference, data);
    EXPECT_EQ(ReadableTexts(simple), ReadableTexts(byReference)) << levels;
  }
}

// The refusal costs no more than reading the line: sixty levels, whose
// clause form would need more bytes than any memory holds, are refused as
// surely as sixteen.
TEST(ClauseFormLimit, NestedEquivalencesPastTheLimitAreRefused) {
  for (int levels : {16, 18, 40, 60}) {
    const std::string line = NestedEquivalences(levels);
    TNodeList data = ListOf({"Pa", "(Qa>Pa)", Readable(line), "Qa"});
    TNodeList simple = ListOf({"stale"});
    EXPECT_EQ(NormaliseData(simple, data), 3u) << levels;
    EXPECT_TRUE(simple.Empty()) << levels;
    std::string text = line;
    EXPECT_FALSE(EliminateEquivalence(text, kMaxClauseFormLength)) << levels;
    EXPECT_TRUE(text == line) << levels;  // left as it was
  }
  EXPECT_EQ(ClauseFormTooLargeMessage(3),
            "Data too large at line 3: the clause form passes " +
                std::to_string(kMaxClauseFormLength) + " characters");
}

// The allowance is shared by the whole data: lines that each fit may pass it together.
TEST(ClauseFormLimit, TheDataShareOneAllowance) {
  std::string text = NestedEquivalences(13);
  ASSERT_TRUE(EliminateEquivalence(text, kMaxClauseFormLength));
  const std::int64_t lines = kMaxClauseFormLength / Length(text) + 1;
  const Texts data(static_cast<std::size_t>(lines), Readable(NestedEquivalences(13)));
  TNodeList simple;
  EXPECT_EQ(NormaliseData(simple, ListOf(data)), static_cast<std::size_t>(lines));
  EXPECT_EQ(NormaliseData(simple, ListOf(Texts(data.begin(), data.end() - 1))), 0u);
}

}  // namespace
