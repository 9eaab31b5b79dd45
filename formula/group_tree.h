// A formula text as a tree of its parenthesised groups. The clause-form
// passes rewrite one level of the tree at a time: a group is a single unit of
// its level, so an operand made of groups is found without reading them, and
// a copied operand shares its groups instead of copying their text. Every
// pass is then linear in its text.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct TGroup;

// One byte of a level, or one whole group "(" ... ")" of it.
struct TUnit {
  char Char = 0;  // the byte; "(" for a group
  const TGroup* Group = nullptr;
  bool IsGroup() const { return Group != nullptr; }
  bool Is(char C) const { return Group == nullptr && Char == C; }
};
using TUnits = std::vector<TUnit>;

// Lengths stop growing here, far beyond any text that is built.
inline constexpr std::int64_t kMaxTreeLength = std::int64_t{1} << 60;

struct TGroup {
  TUnits Units;         // what stands between the pair
  std::int64_t Length;  // bytes of the whole group, its pair included
};

class TGroupTree {
 public:
  // Called for every level once its own groups are built: each group's
  // contents, innermost first, then the whole text (Top).
  using TFinish = std::function<void(TUnits& Units, bool Top)>;

  // The top level of Text. A parenthesis without its partner stays a byte.
  TUnits Parse(const std::string& Text, const TFinish& Finish = nullptr);
  // A group unit holding Units. Groups live as long as the tree.
  TUnit Group(TUnits Units);

  static std::int64_t Length(const TUnits& Units);
  static std::string Text(const TUnits& Units);

 private:
  std::deque<TGroup> groups_;
};
