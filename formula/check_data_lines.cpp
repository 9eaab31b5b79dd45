#include "check_data_lines.h"

#include <algorithm>

#include "instance_work.h"
#include "nesting_depth.h"
#include "nodes.h"
#include "printer.h"
#include "rewriting.h"
#include "syntax.h"

namespace {

// The second negation sign is read as negation by the check alone; the
// rewriting and the evaluators know only "~", so an accepted line is kept
// with "~" in its place and gives exactly what the same line with "~" gives,
// in every view and result.
std::string AcceptedLine(std::string Line) {
  std::replace(Line.begin(), Line.end(), kSecondNegation, kNegation);
  return Line;
}

// The refusal of the first formula whose instances over the constants of
// the data pass the bound; empty when there is none. The model search adds
// the constant "a" to data without constants, so there is always one.
std::string InstancesRefusal(const TNodeList& Data, const std::vector<std::size_t>& LineNumbers) {
  TNodeList predicates, constants;
  std::int64_t predicateCount = 0, constantCount = 0;
  CollectSymbols(Data, predicates, constants, predicateCount, constantCount);
  const auto c = static_cast<std::uint64_t>(constantCount > 0 ? constantCount : 1);
  std::size_t k = 0;
  for (TNode* n : Data) {
    // Without a quantifier a line is written out as it stands; what its
    // equivalences double, the clause form's length bounds.
    const std::string& text = As<TStringNode>(n)->Text;
    if (text.find_first_of("\x22$") != std::string::npos) {
      const std::uint64_t work = InstanceWork(text, c);
      if (work > kMaxInstanceWork) return TooManyInstancesMessage(LineNumbers[k], work, c);
    }
    ++k;
  }
  return {};
}

}  // namespace

std::string CheckDataLines(const std::vector<std::string>& Lines, TNodeList& Data, TNodeList& Simple) {
  Data.Clear();
  Simple.Clear();
  std::vector<std::size_t> lineNumbers;  // of each formula of Data
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (Lines[i].empty()) continue;
    if (const std::size_t depth = NestingDepth(Lines[i]); depth > kMaxNestingDepth)
      return NestingTooDeepMessage(i + 1, depth);
    if (!CheckFormula(Lines[i], symbols::DataSymbols, false))
      return "Formula on line " + std::to_string(i + 1) + " not well-formed";
    lineNumbers.push_back(i + 1);
  }
  for (const std::string& line : Lines)
    if (!line.empty()) Data.Append(new TStringNode(AcceptedLine(line)));
  if (std::string refusal = InstancesRefusal(Data, lineNumbers); !refusal.empty()) {
    Data.Clear();
    return refusal;
  }
  if (const std::size_t tooLarge = NormaliseData(Simple, Data)) {
    Data.Clear();
    return ClauseFormTooLargeMessage(lineNumbers[tooLarge - 1]);
  }
  return {};
}
