// Deep data lines of every shape, for the test of the nesting bound and the
// benchmark of long lines: a chain of one shape nested a given number of
// levels (as NestingDepth counts them), and long lines made of such chains
// joined in a balanced tree. Atoms run over the predicates P, Q, R and the
// constants a, b, so that a line has at most 64 models.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace deep_lines {

enum class TShape {
  Conjunctions,         // (((Pa&Qa)&Ra)&...)
  DisjunctionsLeft,     // (((Pa|Qa)|Ra)|...)
  DisjunctionsRight,    // (Pa|(Qa|(Ra|...)))
  Implications,         // (Pa>(Qa>(Ra>...)))
  Equivalences,         // (Pa%(Qa%(...))) over a chain of disjunctions
  Negations,            // ~~~...~Pa
  NegatedDisjunctions,  // ~(~(~(Pa|Qa)|Ra)|...)
  Quantifiers,          // (@x)($y)(@x)($y)...(Px>Qy)
  NumberedQuantifiers,  // (@x1)($y23)(@x1)($y23)...(Px1>Qy23)
  Mixed,                // every connective and quantifier in turn
};

inline constexpr std::array kShapes{
    TShape::Conjunctions, TShape::DisjunctionsLeft,     TShape::DisjunctionsRight,
    TShape::Implications, TShape::Equivalences,         TShape::Negations,
    TShape::NegatedDisjunctions, TShape::Quantifiers,   TShape::NumberedQuantifiers,
    TShape::Mixed};

inline const char* ShapeName(TShape Shape) {
  switch (Shape) {
    case TShape::Conjunctions: return "conjunctions";
    case TShape::DisjunctionsLeft: return "disjunctions-left";
    case TShape::DisjunctionsRight: return "disjunctions-right";
    case TShape::Implications: return "implications";
    case TShape::Equivalences: return "equivalences";
    case TShape::Negations: return "negations";
    case TShape::NegatedDisjunctions: return "negated-disjunctions";
    case TShape::Quantifiers: return "quantifiers";
    case TShape::NumberedQuantifiers: return "numbered-quantifiers";
    case TShape::Mixed: return "mixed";
  }
  return "";
}

inline constexpr char kOr = '\xDA';
inline constexpr char kImplies = '\xC9';
inline constexpr char kIff = '\xBA';
inline constexpr char kAll = '\x22';

// The K-th atom of the cycle Pa, Qa, Ra, Pb, Qb, Rb, ...
inline std::string Atom(std::size_t K) {
  return std::string(1, "PQR"[K % 3]) + "ab"[(K / 3) % 2];
}

// A chain nested around its innermost part: Open[i] and Close[i] are the
// text before and after level i+1, each level one more than the last.
struct TChain {
  std::vector<std::string> Open, Close;
  std::string Inner;

  std::string Text() const {
    std::size_t size = Inner.size();
    for (std::size_t i = 0; i < Open.size(); ++i) size += Open[i].size() + Close[i].size();
    std::string out;
    out.reserve(size);
    for (const std::string& o : Open) out += o;
    out += Inner;
    for (std::size_t i = Close.size(); i-- > 0;) out += Close[i];
    return out;
  }
  void Wrap(std::string Before, std::string After) {
    Open.push_back(std::move(Before));
    Close.push_back(std::move(After));
  }
};

// The levels of a left-nested chain are all opened at its start.
inline std::string LeftNested(std::size_t Depth, char Sign, std::size_t Seed) {
  std::string out(Depth, '(');
  out += Atom(Seed);
  for (std::size_t i = 1; i <= Depth; ++i) out += Sign + Atom(Seed + i) + ")";
  return out;
}

// One chain of Shape, Depth levels deep (Depth >= 2); Seed varies its atoms.
inline std::string DeepChain(TShape Shape, std::size_t Depth, std::size_t Seed = 0) {
  TChain c;
  switch (Shape) {
    case TShape::Conjunctions:
      return LeftNested(Depth, '&', Seed);
    case TShape::DisjunctionsLeft:
      return LeftNested(Depth, kOr, Seed);
    case TShape::DisjunctionsRight:
    case TShape::Implications: {
      const char sign = Shape == TShape::Implications ? kImplies : kOr;
      for (std::size_t i = 1; i < Depth; ++i) c.Wrap("(" + Atom(Seed + i) + sign, ")");
      c.Inner = "(" + Atom(Seed) + sign + Atom(Seed + Depth) + ")";
      return c.Text();
    }
    case TShape::Equivalences: {
      // Every equivalence doubles what it holds: two of them, over a chain.
      const std::size_t iffs = Depth < 4 ? Depth / 2 : 2;
      for (std::size_t i = 0; i < iffs; ++i) c.Wrap("(" + Atom(Seed + i) + kIff, ")");
      c.Inner = DeepChain(TShape::DisjunctionsRight, Depth - iffs, Seed + iffs);
      return c.Text();
    }
    case TShape::Negations:
      return std::string(Depth, '~') + Atom(Seed);
    case TShape::NegatedDisjunctions: {
      // Each "~(" opens two levels.
      std::string out = (Depth % 2 ? "~" : "") + std::string();
      for (std::size_t i = 0; i < Depth / 2; ++i) out += "~(";
      out += Atom(Seed);
      for (std::size_t i = 1; i <= Depth / 2; ++i) out += kOr + Atom(Seed + i) + ")";
      return out;
    }
    case TShape::Quantifiers:
    case TShape::NumberedQuantifiers: {
      // A variable's index digits belong to its prefix, which is one level.
      const bool numbered = Shape == TShape::NumberedQuantifiers;
      const std::string x = numbered ? "x1" : "x", y = numbered ? "y23" : "y";
      for (std::size_t i = 1; i < Depth; ++i)
        c.Wrap(std::string("(") + (i % 2 ? kAll : '$') + (i % 2 ? x : y) + ")", "");
      c.Inner = std::string("(") + "PQR"[Seed % 3] + x + kImplies + "PQR"[(Seed + 1) % 3] + y + ")";
      return c.Text();
    }
    case TShape::Mixed: {
      // Five wraps in turn, each one level but the quantifier's, which
      // takes two: its variable is used in the disjunction right inside it.
      // Every fifth quantifier stays, the others are negations: each one
      // doubles the work of what it holds.
      std::size_t levels = 1;  // the innermost equivalence
      for (std::size_t i = 1; levels < Depth; ++i) {
        const std::string a = Atom(Seed + i);
        ++levels;
        switch (i % 5) {
          case 0: c.Wrap("(" + a + kOr, ")"); break;
          case 1: c.Wrap("~", ""); break;
          case 2: c.Wrap("(" + a + "&", ")"); break;
          case 3:
            if (levels == Depth || i % 25 != 3) {
              c.Wrap("~", "");
            } else {
              c.Wrap(std::string("(") + kAll + "x)(Px" + kOr, ")");
              ++levels;
            }
            break;
          default: c.Wrap("(", kImplies + a + ")"); break;
        }
      }
      c.Inner = "(" + Atom(Seed) + kIff + Atom(Seed + 1) + ")";
      return c.Text();
    }
  }
  return {};
}

// Chains of Shape joined by Sign in a balanced tree until the line holds
// about Bytes bytes, no deeper than Depth levels.
inline std::string LongLine(TShape Shape, std::size_t Depth, std::size_t Bytes, char Sign = '&') {
  const std::size_t one = DeepChain(Shape, Depth).size();
  std::size_t pieces = Bytes / one > 0 ? Bytes / one : 1;
  std::size_t joins = 0;
  while ((std::size_t{1} << joins) < pieces) ++joins;
  std::vector<std::string> level;
  const std::size_t chainDepth = Depth > joins + 2 ? Depth - joins : 2;
  for (std::size_t i = 0; i < pieces; ++i) level.push_back(DeepChain(Shape, chainDepth, i));
  while (level.size() > 1) {
    std::vector<std::string> next;
    for (std::size_t i = 0; i + 1 < level.size(); i += 2)
      next.push_back("(" + level[i] + Sign + level[i + 1] + ")");
    if (level.size() % 2) next.push_back(std::move(level.back()));
    level = std::move(next);
  }
  return level.front();
}

}  // namespace deep_lines
