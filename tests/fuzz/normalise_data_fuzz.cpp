// Check data's lines through CheckDataLines, and on the clause form it makes
// the properties of the rewriting test: every clause well-formed, without
// its outer pair and without a twin, the clauses true in exactly the models
// of the data, and (for small data) byte for byte the clause form of the
// reference passes that rewrote the whole text at every sign.
#include <cstdint>
#include <string>
#include <vector>

#include "check_data_lines.h"
#include "formula_truth.h"
#include "fuzz_input.h"
#include "nodes.h"
#include "printer.h"
#include "reference_rewriting.h"
#include "syntax.h"

namespace {

constexpr std::size_t kMaxModelAtoms = 16;
constexpr std::size_t kMaxTableBytes = 1 << 14;
constexpr std::size_t kMaxReferenceBytes = 1 << 11;

std::vector<std::string> Texts(const TNodeList& List) {
  std::vector<std::string> out;
  for (TNode* n : List) out.push_back(As<TStringNode>(n)->Text);
  return out;
}

std::size_t Bytes(const std::vector<std::string>& Texts) {
  std::size_t n = 0;
  for (const std::string& t : Texts) n += t.size();
  return n;
}

void CheckClauseShapes(const std::vector<std::string>& Clauses) {
  for (std::size_t i = 0; i < Clauses.size(); ++i) {
    Require(CheckFormula(Clauses[i], symbols::DataSymbols, false));
    std::string bare = Clauses[i];
    StripOuterParens(bare);
    Require(bare == Clauses[i]);
    for (std::size_t j = i + 1; j < Clauses.size(); ++j) Require(Clauses[j] != Clauses[i]);
  }
}

// The clauses hold in exactly the models of the data; quantifiers range over
// the data's constants.
void CheckModels(const TNodeList& Data, const std::vector<std::string>& Clauses) {
  TNodeList predicates, constants;
  std::int64_t predicateCount = 0, constantCount = 0;
  CollectSymbols(Data, predicates, constants, predicateCount, constantCount);
  std::vector<std::string> domain = Texts(constants);
  if (domain.empty()) domain.push_back("a");
  FormulaTruth truth(domain);
  std::vector<int> data, clauses;
  for (const std::string& line : Texts(Data)) {
    const auto tree = truth.Read(line);
    if (!tree && truth.TooLarge()) return;
    Require(tree.has_value());  // an accepted line the reader cannot read
    data.push_back(*tree);
  }
  for (const std::string& clause : Clauses) {
    const auto tree = truth.Read(clause);
    if (!tree && truth.TooLarge()) return;
    Require(tree.has_value());
    clauses.push_back(*tree);
  }
  if (truth.AtomCount() > kMaxModelAtoms) return;
  const auto all = [&](const std::vector<int>& Trees, std::uint64_t Model) {
    for (int t : Trees)
      if (!truth.Holds(t, Model)) return false;
    return true;
  };
  for (std::uint64_t m = 0; m < (std::uint64_t{1} << truth.AtomCount()); ++m)
    Require(all(data, m) == all(clauses, m));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::vector<std::string> lines = FuzzInput(Data, Size).Lines();
  TNodeList data, simple;
  if (!CheckDataLines(lines, data, simple).empty()) {
    Require(data.Empty() && simple.Empty());
    return 0;
  }
  const std::vector<std::string> clauses = Texts(simple);
  CheckClauseShapes(clauses);
  if (Bytes(clauses) <= kMaxTableBytes) CheckModels(data, clauses);
  if (Bytes(clauses) <= kMaxReferenceBytes) {
    TNodeList byReference;
    reference::NormaliseData(byReference, data);
    Require(Texts(byReference) == clauses);
  }
  return 0;
}
