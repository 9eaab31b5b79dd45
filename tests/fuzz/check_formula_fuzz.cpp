// CheckFormula on any bytes, with the other syntax operations, the printer
// and the symbol collection on what it accepts.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "nodes.h"
#include "printer.h"
#include "syntax.h"

namespace {

// Every collected name is a letter with its digits, stands in the formula,
// and is listed once; the counts are the lengths of the lists.
void CheckNames(const TNodeList& Names, std::int64_t Count, const std::string& F) {
  std::int64_t n = 0;
  for (TNode* a : Names) {
    const std::string& name = As<TStringNode>(a)->Text;
    Require(!name.empty() && F.find(name) != std::string::npos);
    for (TNode* b = Names.Next(a); b != nullptr; b = Names.Next(b))
      Require(As<TStringNode>(b)->Text != name);
    ++n;
  }
  Require(n == Count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string f = FuzzInput(Data, Size).Rest();
  // The syntax operations read any string without leaving it.
  for (const ByteSet* allowed : {&symbols::DataSymbolsPlain, &symbols::DataSymbolsArrows,
                                 &symbols::LogicSigns})
    CheckFormula(f, *allowed, true);
  MainOperatorCode(f);
  LeftOperand(f);
  RightOperand(f);
  UnaryOperand(f);
  SubformulaEnd(f, 1);
  SubstituteVariable(f, "b1");
  CountDisjuncts(f);
  if (!CheckFormula(f, symbols::DataSymbols, false)) return 0;

  // An accepted line is shown by the printer, as a Dab or generalisation
  // text is, and its names are collected.
  FormatFormula(14, f);
  ExpandAbnormalities("!" + f);
  ExpandAbnormalities(f);
  TNodeList formulas, predicates, constants;
  formulas.Append(new TStringNode(f));
  std::int64_t predicateCount = 0, constantCount = 0;
  CollectSymbols(formulas, predicates, constants, predicateCount, constantCount);
  CheckNames(predicates, predicateCount, f);
  CheckNames(constants, constantCount, f);
  return 0;
}
