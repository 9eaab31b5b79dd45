// How deep the recursive walks over formula texts and clause forms go. Every
// function that recurses over a formula (the syntax check, the instance
// count, the rewriting passes, the printers, the implication form of a
// candidate, the clause compiler, the evaluators, the disjunction build's
// containment test) holds a TWalkLevel while it runs, so the deepest
// recursion of this thread can be compared with the NestingDepth that check
// data bounds.
// A level costs an increment, a compare and a decrement of a thread-local
// counter: nothing beside the string copies every level makes.
#pragma once

#include <cstdint>

struct TWalkDepth {
  std::uint32_t Current = 0;
  std::uint32_t Deepest = 0;
};

inline constinit thread_local TWalkDepth WalkDepth;

// One level of a recursive walk, for as long as the object lives.
class TWalkLevel {
 public:
  TWalkLevel() noexcept {
    if (++WalkDepth.Current > WalkDepth.Deepest) WalkDepth.Deepest = WalkDepth.Current;
  }
  ~TWalkLevel() { --WalkDepth.Current; }
  TWalkLevel(const TWalkLevel&) = delete;
  TWalkLevel& operator=(const TWalkLevel&) = delete;
};

// The most levels open at once on this thread since the last reset.
inline std::uint32_t DeepestWalk() { return WalkDepth.Deepest; }
inline void ResetDeepestWalk() { WalkDepth.Deepest = WalkDepth.Current; }
