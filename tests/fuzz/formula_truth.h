// A reader of the whole data notation, written apart from the program's own
// scanning, that turns formulas into trees over numbered atoms and evaluates
// them in every assignment. An atom is a ground atomic text (Pab, Q1a2, a=b,
// p1) once its bound variables are replaced; quantifiers range over the
// constants given. Texts that are no formula are not read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FormulaTruth {
 public:
  explicit FormulaTruth(std::vector<std::string> Domain) : domain_(std::move(Domain)) {}

  // The tree of Text (which may lack the outer pair of a binary compound);
  // absent when it is no formula.
  std::optional<int> Read(const std::string& Text) {
    for (const std::string& s : {Text, "(" + Text + ")"}) {
      text_ = &s;
      pos_ = 0;
      ok_ = true;
      bound_.clear();
      const int node = Formula();
      if (ok_ && pos_ == s.size()) return node;
    }
    return std::nullopt;
  }

  std::size_t AtomCount() const { return atoms_.size(); }
  // Whether a text was left unread for the size of its tree.
  bool TooLarge() const { return tooLarge_; }

  // The value of a tree when atom i has bit i of Model.
  bool Holds(int Node, std::uint64_t Model) const {
    const Tree& t = nodes_[static_cast<std::size_t>(Node)];
    switch (t.Kind) {
      case 'a': return (Model >> t.Atom) & 1;
      case '~': return !Holds(t.Kids[0], Model);
      case '&': case 'A':
        for (int k : t.Kids)
          if (!Holds(k, Model)) return false;
        return true;
      case '|': case 'E':
        for (int k : t.Kids)
          if (Holds(k, Model)) return true;
        return false;
      case '>': return !Holds(t.Kids[0], Model) || Holds(t.Kids[1], Model);
      default: return Holds(t.Kids[0], Model) == Holds(t.Kids[1], Model);  // '%'
    }
  }

 private:
  struct Tree {
    char Kind;  // 'a' atom, '~', '&', '|', '>', '%', 'A' all, 'E' some
    int Atom = 0;
    std::vector<int> Kids;
  };

  char Peek(std::size_t Ahead = 0) const {
    return pos_ + Ahead < text_->size() ? (*text_)[pos_ + Ahead] : '\0';
  }
  static bool Between(char C, char Lo, char Hi) { return C >= Lo && C <= Hi; }
  static bool Digit(char C) { return Between(C, '0', '9'); }

  int Fail() {
    ok_ = false;
    return 0;
  }

  int Add(Tree T) {
    // Nested quantifiers multiply the tree by the domain at every level.
    if (nodes_.size() >= kMaxNodes) {
      tooLarge_ = true;
      return Fail();
    }
    nodes_.push_back(std::move(T));
    return static_cast<int>(nodes_.size()) - 1;
  }

  int Formula() {
    if (!ok_) return 0;
    const char c = Peek();
    if (c == '~') {
      ++pos_;
      const int k = Formula();
      return Add({'~', 0, {k}});
    }
    if (c == '(' && (Peek(1) == '\x22' || Peek(1) == '$')) return Quantified();
    if (c == '(') return Binary();
    return Atomic();
  }

  int Binary() {
    ++pos_;
    const int a = Formula();
    char op = Peek();
    ++pos_;
    const int b = Formula();
    if (!ok_ || Peek() != ')') return Fail();
    ++pos_;
    switch (op) {
      case '&': break;
      case '\xDA': op = '|'; break;
      case '\xC9': op = '>'; break;
      case '\xBA': op = '%'; break;
      default: return Fail();
    }
    return Add({op, 0, {a, b}});
  }

  // A letter and its digits.
  std::string Name() {
    std::string n(1, Peek());
    ++pos_;
    while (Digit(Peek())) n += (*text_)[pos_++];
    return n;
  }

  int Quantified() {
    pos_ += 1;
    const char kind = Peek() == '\x22' ? 'A' : 'E';
    ++pos_;
    if (!Between(Peek(), 'x', 'z')) return Fail();
    const std::string variable = Name();
    if (Peek() != ')') return Fail();
    ++pos_;
    const std::size_t scope = pos_;
    const auto outer = bound_.find(variable);
    const std::optional<std::string> saved =
        outer == bound_.end() ? std::nullopt : std::optional<std::string>(outer->second);
    Tree t{kind, 0, {}};
    for (const std::string& c : domain_) {
      pos_ = scope;
      bound_[variable] = c;
      t.Kids.push_back(Formula());
    }
    if (saved) bound_[variable] = *saved; else bound_.erase(variable);
    return Add(std::move(t));
  }

  // A constant, or a bound variable as its constant.
  std::optional<std::string> Term() {
    const char c = Peek();
    if (Between(c, 'a', 'e')) return Name();
    if (!Between(c, 'x', 'z')) return std::nullopt;
    const auto b = bound_.find(Name());
    if (b == bound_.end()) return std::nullopt;
    return b->second;
  }

  int Atomic() {
    const char c = Peek();
    std::string key;
    if (Between(c, 'P', 'U')) {
      key = Name();
      int terms = 0;
      while (Between(Peek(), 'a', 'e') || Between(Peek(), 'x', 'z')) {
        const auto t = Term();
        if (!t) return Fail();
        key += *t + ",";
        ++terms;
      }
      if (terms == 0) return Fail();
    } else if (Between(c, 'p', 'u')) {
      key = Name();
    } else {
      const auto left = Term();
      if (!left || Peek() != '=') return Fail();
      ++pos_;
      const auto right = Term();
      if (!right) return Fail();
      key = *left + "=" + *right;
    }
    const auto found = atoms_.emplace(key, static_cast<int>(atoms_.size())).first;
    return Add({'a', found->second, {}});
  }

  static constexpr std::size_t kMaxNodes = 1 << 16;

  std::vector<std::string> domain_;
  std::map<std::string, int> atoms_;
  std::vector<Tree> nodes_;
  std::map<std::string, std::string> bound_;
  const std::string* text_ = nullptr;
  std::size_t pos_ = 0;
  bool ok_ = true;
  bool tooLarge_ = false;
};
