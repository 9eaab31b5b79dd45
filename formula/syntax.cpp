// Formula syntax: scanning, operands, well-formedness and variable substitution.
//
// Every character access goes through At(), so a position outside 1..Length
// reads as the byte 0, which belongs to no symbol set: no operation reads
// outside its string, whatever it is given.
#include "syntax.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "walk_depth.h"

namespace symbols {

constinit const ByteSet BinaryConnectives{'&', 0xA1, 0xAB, 0xAE, 0xBA, 0xC0, 0xC9, 0xDA};
constinit const ByteSet SententialLetters = ByteSet{}.AddRange('p', 'u');
constinit const ByteSet QuantifierSigns{0x22, '$'};
constinit const ByteSet VariableLetters = ByteSet{}.AddRange('x', 'z');
constinit const ByteSet ConstantLetters = ByteSet{}.AddRange('a', 'e');
constinit const ByteSet IndexDigits = ByteSet{}.AddRange('0', '9');
constinit const ByteSet IdentitySign{'='};
constinit const ByteSet DataSymbols = ByteSet{0x22, '$', '&', '(', ')', '=', '~', 0xAC, 0xBA, 0xC9, 0xDA}
                                          .AddRange('0', '9')
                                          .AddRange('P', 'U')
                                          .AddRange('a', 'e')
                                          .AddRange('p', 'u')
                                          .AddRange('x', 'z');
constinit const ByteSet DataSymbolsPlain = ByteSet{0x22, '$', '&', '(', ')', '=', '~', 0xBA, 0xC9, 0xDA}
                                               .AddRange('P', 'U')
                                               .AddRange('a', 'e')
                                               .AddRange('p', 'u')
                                               .AddRange('x', 'z');
constinit const ByteSet DataSymbolsArrows = ByteSet{0x22, '$', '&', '(', ')', '=', '~', 0xBA, 0xC9, 0xDA, 0xAB, 0xAE}
                                                .AddRange('P', 'U')
                                                .AddRange('a', 'e')
                                                .AddRange('p', 'u')
                                                .AddRange('x', 'z');
constinit const ByteSet LogicSigns{0x22, '$', '&', '~', 0xAB, 0xAE, 0xBA, 0xC9, 0xDA, 0xE0};
constinit const ByteSet SymbolFontSigns{'$', '~', 0xBA, 0xC9, 0xDA};

}  // namespace symbols

namespace {

using namespace symbols;

bool InRange(unsigned char c, char lo, char hi) {
  return c >= static_cast<unsigned char>(lo) && c <= static_cast<unsigned char>(hi);
}

bool IsPredicateLetter(unsigned char c) { return InRange(c, 'P', 'U'); }

// Deletes every index digit from S.
void DeleteDigits(std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (char c : S)
    if (!IndexDigits.Contains(static_cast<unsigned char>(c))) out += c;
  S = std::move(out);
}

// Replaces the first occurrence of From by To while From occurs.
void ReplaceWhile(std::string& S, const std::string& From, const std::string& To) {
  for (auto p = S.find(From); p != std::string::npos; p = S.find(From))
    S.replace(p, From.size(), To);
}

std::int32_t MainOperatorPosIn(std::string_view S, std::uint8_t DepthStart) {
  const std::int64_t len = Length(S);
  // Term strings. One of 3+ characters made only of variables, constants and
  // digits with no "=" falls through to the ordinary scan, which (with no
  // parentheses, connectives or quantifier signs) ends at position 1, as for
  // an atom.
  if (len >= 3) {
    bool term = true;
    for (std::int64_t i = 1; i <= len && term; ++i) {
      unsigned char c = At(S, i);
      term = IdentitySign.Contains(c) || VariableLetters.Contains(c) ||
             ConstantLetters.Contains(c) || IndexDigits.Contains(c);
    }
    if (term) {
      const std::size_t eq = S.find('=');
      if (eq != std::string_view::npos) return static_cast<std::int32_t>(eq + 1);
    }
  }
  // Step 2, scan from the end. For the empty string i starts at 0 and the
  // "i <= 1" stop answers 0.
  std::int64_t depth = DepthStart;
  for (std::int64_t i = len;; --i) {
    unsigned char c = At(S, i);
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    if ((depth == 0 && BinaryConnectives.Contains(c)) || i <= 1 ||
        (i == 2 && QuantifierSigns.Contains(c)))
      return static_cast<std::int32_t>(i);
  }
}

bool IsWffIn(std::string_view S);

bool IsBinaryWffIn(std::string_view S) {
  const std::int64_t i = MainOperatorPosIn(S, 1);
  const unsigned char op = At(S, i);
  if (i <= 2 || !BinaryConnectives.Contains(op) || At(S, 1) != '(') return false;
  if (op == 0xAE) {
    if (SliceView(S, 1, i - 1).find('\xAE') != std::string_view::npos ||
        SliceView(S, i + 1, Length(S)).find('\xAE') != std::string_view::npos)
      return false;
  }
  return IsWffIn(SliceView(S, 2, i - 1)) && IsWffIn(SliceView(S, i + 1, Length(S) - 1));
}

bool IsWffIn(std::string_view S) {
  const TWalkLevel level;
  // IsWff("~" X) is IsWff(X) or IsBinaryWff("~" X), and the latter is always
  // false (its first character is not "("), so leading "~" are skipped.
  std::size_t k = 0;
  while (k < S.size() && S[k] == '~') ++k;
  if (k == S.size()) return false;  // empty, or only "~"
  S.remove_prefix(k);
  if (S.size() == 1 && SententialLetters.Contains(At(S, 1))) return true;
  return IsBinaryWffIn(S);
}

// The text of S from 1-based position J to the end of the digit run after it.
std::string TokenAt(const std::string& S, std::int64_t J) {
  return Slice(S, J, J + CountIndexDigits(S, J));
}

}  // namespace

std::int32_t CountIndexDigits(std::string_view S, std::int64_t P) {
  if (P >= Length(S)) return 0;  // no character after P (and no overflow of P + 1)
  std::int32_t n = 0;
  // P+1 < 1 reads as byte 0, so a negative P gives 0 at once.
  for (std::int64_t i = P + 1; IndexDigits.Contains(At(S, i)); ++i) ++n;
  return n;
}

std::int32_t MainOperatorPos(const std::string& S, std::uint8_t DepthStart) {
  return MainOperatorPosIn(S, DepthStart);
}

bool HasOuterParens(const std::string& S) {
  if (S.empty()) return false;
  return At(S, MainOperatorPos(S, 0)) == '(';
}

void StripOuterParens(std::string& S) {
  if (HasOuterParens(S)) S = S.substr(1, S.size() - 2);
}

void AddOuterParens(std::string& S) {
  if (!S.empty() && BinaryConnectives.Contains(At(S, MainOperatorPos(S, 0)))) S = "(" + S + ")";
}

namespace {

std::uint8_t CodeOf(unsigned char c) {
  switch (c) {
    case '~': return kCodeNegation;
    case 0xC9: return kCodeImplication;
    case '&': return kCodeConjunction;
    case 0xDA: return kCodeDisjunction;
    case 0xBA: return kCodeEquivalence;
    case 0xBF: return kCodeNegationBF;
    case 0xE0: return kCodeNegationE0;
    case 0xA1: return kCodeConjunctionA1;
    case 0xC0: return kCodeConjunctionC0;
    case 0xAE: return kCodeArrowAE;
    case 0xAB: return kCodeArrowAB;
    case 0x22: return kCodeUniversal;
    case '$': return kCodeExistential;
    case '=': return kCodeIdentity;
    case 0xAC: return kCodeNegationAC;
    case '!': return kCodeAbnormality;
    default: return IsPredicateLetter(c) ? kCodeAtom : kCodeNone;
  }
}

// Parts of one text, each a range [From, To] of its positions, read as the
// string operations read the text the range holds. The partner of every
// parenthesis is found once, so that whether a range is one parenthesised
// group is known without scanning it: reading a chain level by level then
// costs what the right operands hold, not the whole text at every level.
class TRangeReader {
 public:
  explicit TRangeReader(std::string_view Text) : Text_(Text), Partner_(Text.size() + 2, 0) {
    std::vector<std::int64_t> open;
    for (std::int64_t i = 1; i <= Length(Text); ++i) {
      if (At(Text, i) == '(') {
        open.push_back(i);
      } else if (At(Text, i) == ')' && !open.empty()) {
        Partner_[static_cast<std::size_t>(open.back())] = i;
        open.pop_back();
      }
    }
  }

  struct TRange {
    std::int64_t From, To;
    std::int64_t Size() const { return To - From + 1; }
  };

  std::string_view View(TRange R) const { return SliceView(Text_, R.From, R.To); }
  std::string Copy(TRange R) const { return std::string(View(R)); }

  // MainOperatorPos of the range's text, as a position in the whole text.
  std::int64_t MainOperator(TRange R, std::uint8_t DepthStart) const {
    if (R.Size() <= 0) return R.From - 1;
    return R.From - 1 + MainOperatorPosIn(View(R), DepthStart);
  }

  bool HasOuterParens(TRange R) const {
    if (R.Size() <= 0) return false;
    // A group that closes at the range's end: the scan from the end stays
    // below depth 0 until the first byte, unless a quantifier sign stands second.
    if (At(Text_, R.From) == '(' && Partner_[static_cast<std::size_t>(R.From)] == R.To)
      return !(R.Size() >= 2 && QuantifierSigns.Contains(At(Text_, R.From + 1)));
    return At(Text_, MainOperator(R, 0)) == '(';
  }

  TRange Stripped(TRange R) const { return HasOuterParens(R) ? TRange{R.From + 1, R.To - 1} : R; }

  std::uint8_t Code(TRange R) const {
    if (R.Size() <= 0) return kCodeNone;
    return CodeOf(At(Text_, MainOperator(R, HasOuterParens(R) ? 1 : 0)));
  }

  // LeftOperand and RightOperand of the range's text.
  std::pair<TRange, TRange> Operands(TRange R) const {
    const TRange t = Stripped(R);
    const std::int64_t p = MainOperator(t, 0);
    return {Stripped(TRange{t.From, p - 1}), Stripped(TRange{p + 1, t.To})};
  }

 private:
  std::string_view Text_;
  std::vector<std::int64_t> Partner_;
};

}  // namespace

std::vector<std::string> ChainOperands(const std::string& S, std::uint8_t Code, bool StripEachLevel) {
  const TRangeReader reader(S);
  using TRange = TRangeReader::TRange;
  std::vector<std::string> rights;
  TRange x{1, Length(S)};
  for (;;) {
    const TRange level = StripEachLevel ? reader.Stripped(x) : x;
    if (reader.Code(level) != Code) break;
    const auto [left, right] = reader.Operands(level);
    rights.push_back(reader.Copy(right));
    x = left;
  }
  std::vector<std::string> operands{reader.Copy(x)};
  operands.insert(operands.end(), std::make_move_iterator(rights.rbegin()),
                  std::make_move_iterator(rights.rend()));
  return operands;
}

std::uint8_t MainOperatorCode(const std::string& S) {
  if (S.empty()) return kCodeNone;
  return CodeOf(At(S, MainOperatorPos(S, HasOuterParens(S) ? 1 : 0)));
}

std::string LeftOperand(const std::string& S) {
  std::string T = S;
  StripOuterParens(T);
  std::int64_t p = MainOperatorPos(T, 0);
  std::string R = Slice(T, 1, p - 1);
  StripOuterParens(R);
  return R;
}

std::string RightOperand(const std::string& S) {
  std::string T = S;
  StripOuterParens(T);
  std::int64_t p = MainOperatorPos(T, 0);
  std::string R = Slice(T, p + 1, Length(T));
  StripOuterParens(R);
  return R;
}

namespace {

std::string_view StrippedView(std::string_view S) {
  if (S.empty() || At(S, MainOperatorPosIn(S, 0)) != '(') return S;
  return S.substr(1, S.size() - 2);
}

}  // namespace

std::pair<std::string_view, std::string_view> OperandViews(std::string_view S) {
  const std::string_view T = StrippedView(S);
  const std::int64_t p = MainOperatorPosIn(T, 0);
  return {StrippedView(SliceView(T, 1, p - 1)), StrippedView(SliceView(T, p + 1, Length(T)))};
}

std::string UnaryOperand(const std::string& S) {
  std::string R = Slice(S, 2, Length(S));
  StripOuterParens(R);
  return R;
}

TNegationRun::TNegationRun(const std::string& Formula) : Text_(&Formula), Stripped_(Formula) {
  StripOuterParens(Stripped_);
  Code_ = MainOperatorCode(Stripped_);
}

void TNegationRun::Next() {
  Operand_ = UnaryOperand(Stripped_);
  Text_ = &Operand_;
  Stripped_ = Operand_;
  StripOuterParens(Stripped_);
  Code_ = MainOperatorCode(Stripped_);
  Negated_ = !Negated_;
}

std::int32_t SubformulaEnd(const std::string& S, std::int64_t P) { return SubformulaEndIn(S, P); }

std::int32_t SubformulaEndIn(std::string_view S, std::int64_t P) {
  const std::int64_t len = Length(S);
  // Step 1: skip "~" and quantifier prefixes "(" Q v digits ")".
  do {
    if (P <= len && At(S, P) == '~') ++P;
    if (P < len - 2 && QuantifierSigns.Contains(At(S, P + 1))) P += CountIndexDigits(S, P + 2) + 4;
  } while ((P < len && At(S, P) == '~') || (P < len - 2 && QuantifierSigns.Contains(At(S, P + 1))));
  // Step 2. Also covers P < 1 (no character there, hence "anything else").
  if (P > len || P < 1) return 0;
  unsigned char c = At(S, P);
  if (c == '(') {
    std::int64_t depth = 1;
    for (std::int64_t j = P + 1; j <= len; ++j) {
      unsigned char d = At(S, j);
      if (d == '(') ++depth;
      else if (d == ')' && --depth == 0) return static_cast<std::int32_t>(j);
    }
    return 0;
  }
  if (IsPredicateLetter(c)) {
    if (P == len) return 0;
    std::int64_t d = CountIndexDigits(S, P);
    unsigned char t = At(S, P + d + 1);
    if (!VariableLetters.Contains(t) && !ConstantLetters.Contains(t)) return 0;
    while (P < len) {
      unsigned char n = At(S, P + 1);
      if (!IndexDigits.Contains(n) && !VariableLetters.Contains(n) && !ConstantLetters.Contains(n)) break;
      ++P;
    }
    return static_cast<std::int32_t>(P);
  }
  if (ConstantLetters.Contains(c) || VariableLetters.Contains(c)) {
    std::int64_t d1 = CountIndexDigits(S, P);
    if (At(S, P + d1 + 1) != '=') return 0;
    std::int64_t d2 = CountIndexDigits(S, P + d1 + 2);
    // The second term is not examined, so when the "=" is
    // the last character the answer is Length + 1 (no character is read there).
    return static_cast<std::int32_t>(P + d1 + 2 + d2);
  }
  if (SententialLetters.Contains(c)) return static_cast<std::int32_t>(P + CountIndexDigits(S, P));
  return 0;
}

bool IsWff(const std::string& S) { return IsWffIn(S); }

bool IsBinaryWff(const std::string& S) { return IsBinaryWffIn(S); }

bool CheckFormula(const std::string& F, const ByteSet& Allowed, bool NoOuterParens) {
  std::string S = F;

  // Step 1: digit placement.
  if (IndexDigits.Contains(At(S, 1))) return false;
  for (std::int64_t i = 2; i <= Length(S); ++i) {
    if (!IndexDigits.Contains(At(S, i))) continue;
    unsigned char b = At(S, i - 1);
    if (!IndexDigits.Contains(b) && !IsPredicateLetter(b) && !ConstantLetters.Contains(b) &&
        !SententialLetters.Contains(b) && !VariableLetters.Contains(b))
      return false;
  }

  // Step 2: symbols, then the normalisation to a skeleton.
  for (char& ch : S) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (!Allowed.Contains(c)) return false;
    if (c == '$') c = 0x22;
    else if (InRange(c, 'Q', 'U')) c = 'P';
    else if (InRange(c, 'b', 'e')) c = 'a';
    else if (InRange(c, 'q', 'u')) c = 'p';
    else if (c == 0xA1 || c == 0xBA || c == 0xC0 || c == 0xC9 || c == 0xDA) c = '&';
    else if (c == 0xAB) c = 0xAE;
    else if (c == 0xAC || c == 0xBF || c == 0xE0) c = '~';
    ch = static_cast<char>(c);
  }

  // Step 3: predicate-logic reduction.
  if (Allowed == DataSymbols || Allowed == DataSymbolsPlain || Allowed == DataSymbolsArrows) {
    // 3.1: quantifiers, right to left.
    std::int64_t i = Length(S);
    while (i > 1) {
      if (At(S, i) != 0x22) {
        --i;
        continue;
      }
      if (Length(S) < i + 2 || At(S, i - 1) != '(' || !VariableLetters.Contains(At(S, i + 1)))
        return false;
      const std::int64_t d = CountIndexDigits(S, i + 1);
      if (At(S, i + 2 + d) != ')') return false;
      const std::int64_t start = i + 3 + d;
      std::int64_t e = SubformulaEnd(S, start);
      if (e == 0) return false;
      const std::string V = Slice(S, i + 1, i + 1 + d);
      for (std::int64_t j = start; j <= e; ++j) {
        if (!VariableLetters.Contains(At(S, j))) continue;
        const std::string token = TokenAt(S, j);
        if (token != V) continue;
        S.replace(static_cast<std::size_t>(j - 1), token.size(), "a");
        e -= Length(token) - 1;
      }
      S.erase(static_cast<std::size_t>(i - 2), static_cast<std::size_t>(d + 4));
      // The scan continues at the same i (which may now be past the end:
      // At reads "no character" there and the scan moves left).
    }
    // 3.2
    DeleteDigits(S);
    // 3.3
    ReplaceWhile(S, "a=a", "p");
    ReplaceWhile(S, "aa", "a");
    ReplaceWhile(S, "Pa", "p");
  }

  // Step 4.
  DeleteDigits(S);
  // Step 5.
  if (!NoOuterParens) AddOuterParens(S);
  // Step 6.
  return IsWff(S);
}

bool IsSententialLetter(const std::string& S) {
  return SententialLetters.Contains(At(S, 1)) && CountIndexDigits(S, 1) == Length(S) - 1;
}

namespace {

// The variable token (letter and index digits) that a quantifier prefix
// "(" Q v digits ")" at position J binds; empty when no prefix starts there.
std::string_view PrefixVariable(std::string_view S, std::int64_t J) {
  if (At(S, J) != '(' || !QuantifierSigns.Contains(At(S, J + 1)) ||
      !VariableLetters.Contains(At(S, J + 2)))
    return {};
  std::int64_t end = J + 2;
  while (IndexDigits.Contains(At(S, end + 1))) ++end;
  if (At(S, end + 1) != ')') return {};
  return SliceView(S, J + 2, end);
}

// Length of the variable token starting at J (a variable letter), its index
// digits included.
std::int64_t VariableTokenLength(std::string_view S, std::int64_t J) {
  std::int64_t n = 1;
  while (IndexDigits.Contains(At(S, J + n))) ++n;
  return n;
}

// Walks Scope once, calling Free(position, length) for each free occurrence
// of the variable V and Copy(from, to) for the runs in between. A prefix
// that binds V again hides its whole scope: the walk jumps over it, so the
// work is linear in Scope.
template <class FreeFn, class CopyFn>
void WalkFreeOccurrences(std::string_view Scope, std::string_view V, FreeFn&& Free, CopyFn&& Copy) {
  const std::int64_t len = Length(Scope);
  std::int64_t run = 1;  // start of the run not yet handed to Copy
  for (std::int64_t j = 1; j <= len;) {
    const unsigned char c = At(Scope, j);
    if (c == '(' && !V.empty() && PrefixVariable(Scope, j) == V) {
      const std::int64_t body = j + Length(V) + 3;
      const std::int64_t end = SubformulaEndIn(Scope, body);
      // Without a scope the prefix binds nothing: the walk goes on after it.
      j = end == 0 ? body : std::min(end, len) + 1;
      continue;
    }
    if (!VariableLetters.Contains(c)) {
      ++j;
      continue;
    }
    const std::int64_t n = VariableTokenLength(Scope, j);
    if (SliceView(Scope, j, j + n - 1) == V) {
      Copy(run, j - 1);
      Free(j, n);
      run = j + n;
    }
    j += n;
  }
  Copy(run, len);
}

}  // namespace

std::string ReplaceFreeVariable(const std::string& Scope, const std::string& V,
                                const std::string& Term, std::int64_t* Replaced) {
  std::string R;
  R.reserve(Scope.size());
  std::int64_t count = 0;
  WalkFreeOccurrences(
      Scope, V,
      [&](std::int64_t, std::int64_t) {
        R += Term;
        ++count;
      },
      [&](std::int64_t From, std::int64_t To) { R += SliceView(Scope, From, To); });
  if (Replaced) *Replaced = count;
  return R;
}

std::string SubstituteVariable(const std::string& F, const std::string& Term,
                               std::int64_t* Replaced) {
  if (Replaced) *Replaced = 0;
  const std::uint8_t code = MainOperatorCode(F);
  if (code != kCodeUniversal && code != kCodeExistential) return F;
  // A quantified formula may lack its ")" (e.g. "(\x22x"): then V is empty,
  // nothing is deleted and nothing matches.
  const std::int64_t close = PosFrom(")", F);
  const std::string V = Slice(F, 3, close - 1);
  std::string T = Slice(F, close + 1, Length(F));
  StripOuterParens(T);
  return ReplaceFreeVariable(T, V, Term, Replaced);
}
