#include "group_tree.h"

#include <algorithm>
#include <iterator>

namespace {

// The vector's spare room given back. The library's shrink_to_fit swallows a
// refused allocation, and with it the memory stop that the refusal started.
void GiveBackSpareRoom(TUnits& Units) {
  if (Units.capacity() == Units.size()) return;
  TUnits(std::make_move_iterator(Units.begin()), std::make_move_iterator(Units.end())).swap(Units);
}

std::int64_t UnitLength(const TUnit& U) { return U.IsGroup() ? U.Group->Length : 1; }

}  // namespace

TUnits TGroupTree::Parse(const std::string& Text, const TFinish& Finish) {
  // The units of every level still open, one after the other, and where each
  // open level starts; no recursion, so the depth of the nesting costs no
  // stack, and a group's units are copied once, when it closes.
  TUnits units;
  std::vector<std::size_t> starts;
  for (char c : Text) {
    if (c == '(') {
      starts.push_back(units.size());
    } else if (c == ')' && !starts.empty()) {
      const auto from = units.begin() + static_cast<std::ptrdiff_t>(starts.back());
      TUnits contents(from, units.end());
      units.erase(from, units.end());
      starts.pop_back();
      if (Finish) Finish(contents, false);
      units.push_back(Group(std::move(contents)));
    } else {
      units.push_back(TUnit{c, nullptr});
    }
  }
  // An unclosed "(" stays a byte, followed by what came after it.
  for (auto s = starts.rbegin(); s != starts.rend(); ++s)
    units.insert(units.begin() + static_cast<std::ptrdiff_t>(*s), TUnit{'(', nullptr});
  if (Finish) Finish(units, true);
  GiveBackSpareRoom(units);
  return units;
}

TUnit TGroupTree::Group(TUnits Units) {
  const std::int64_t length = std::min(Length(Units) + 2, kMaxTreeLength);
  groups_.push_back(TGroup{std::move(Units), length});
  return TUnit{'(', &groups_.back()};
}

std::int64_t TGroupTree::Length(const TUnits& Units) {
  std::int64_t n = 0;
  for (const TUnit& u : Units) n = std::min(n + UnitLength(u), kMaxTreeLength);
  return n;
}

std::string TGroupTree::Text(const TUnits& Units) {
  std::string out;
  // A saturated length is no size to reserve; the text is never that long.
  const std::int64_t length = Length(Units);
  if (length < kMaxTreeLength) out.reserve(static_cast<std::size_t>(length));
  // Each entry is a level and the next unit of it to write.
  std::vector<std::pair<const TUnits*, std::size_t>> stack{{&Units, 0}};
  while (!stack.empty()) {
    auto& [level, next] = stack.back();
    if (next == level->size()) {
      stack.pop_back();
      if (!stack.empty()) out += ')';
      continue;
    }
    const TUnit& u = (*level)[next++];
    out += u.Char;
    if (u.IsGroup()) stack.emplace_back(&u.Group->Units, 0);
  }
  return out;
}
