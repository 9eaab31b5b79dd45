// Data of a realistic shape for the benchmarks: a few objects, each with
// some predicates asserted, some denied and the rest open.
#pragma once

#include <string>
#include <vector>

// Object j asserts predicate i when (i + j) mod 3 is 0, denies it when 1 and
// leaves it open when 2.
inline std::vector<std::string> ObjectData(int Predicates, int Constants) {
  static const char* const predicates[] = {"P", "Q", "R", "S", "T"};
  static const char* const constants[] = {"a", "b", "c", "d"};
  std::vector<std::string> lines;
  for (int j = 0; j < Constants; ++j)
    for (int i = 0; i < Predicates; ++i) {
      const std::string atom = std::string(predicates[i]) + constants[j];
      if ((i + j) % 3 == 0) lines.push_back(atom);
      if ((i + j) % 3 == 1) lines.push_back("~" + atom);
    }
  return lines;
}
