// qvcalc: check data and a headless calculation from the command line,
// printed in the line-oriented form of PrintCalculation. See tests/README.md.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculation_report.h"
#include "headless_calculation.h"
#ifdef QV_WITH_VARIANTS
#include "hil_variant.h"
#include "hilm_variant.h"
#endif

namespace {

struct OptionName {
  const char* Name;
  bool TCalculationOptions::*Field;
};

constexpr OptionName kOptionNames[] = {
    {"cbxil1", &TCalculationOptions::cbxil1},
    {"cbAllexil", &TCalculationOptions::cbAllexil},
    {"cbIL", &TCalculationOptions::cbIL},
    {"cbminimalabnormality", &TCalculationOptions::cbminimalabnormality},
    {"cbreliability", &TCalculationOptions::cbreliability},
    {"cbcheckmodels", &TCalculationOptions::cbcheckmodels},
    {"cbsort", &TCalculationOptions::cbsort},
    {"cbhide", &TCalculationOptions::cbhide},
    {"cbsplit", &TCalculationOptions::cbsplit},
    {"cbfulldab", &TCalculationOptions::cbfulldab},
    {"cbmad", &TCalculationOptions::cbmad},
    {"cbstructuur", &TCalculationOptions::cbstructuur},
    {"cbsu", &TCalculationOptions::cbsu},
};

int Usage() {
  std::cerr << "usage: qvcalc [--build cil|hilm|hil] [--ascii] [--raw] [--options 13 digits]\n"
               "              [--set NAME=0|1]... [--mad-visible|--mad-hidden] [--codes] FILE|-\n";
  return 2;
}

// The build whose logic the calculation follows.
struct Build {
  const CalculationVariant* Variant;
  const StepCodeTable* Steps;
  bool SingleDabList;
};

bool BuildNamed(const std::string& Name, Build& Out) {
  if (Name == "cil") {
    Out = {&CilVariant(), &CilStepCodes(), false};
    return true;
  }
#ifdef QV_WITH_VARIANTS
  if (Name == "hilm") {
    Out = {&HilMinusVariant(), &HilMinusStepCodes(), true};
    return true;
  }
  if (Name == "hil") {
    Out = {&HilVariant(), &HilStepCodes(), true};
    return true;
  }
#endif
  return false;
}

bool SetNamed(TCalculationOptions& Options, const std::string& Assignment) {
  const auto eq = Assignment.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = Assignment.substr(0, eq), value = Assignment.substr(eq + 1);
  if (value != "0" && value != "1") return false;
  for (const OptionName& o : kOptionNames)
    if (name == o.Name) {
      Options.*o.Field = value == "1";
      return true;
    }
  return false;
}

bool SetAll(TCalculationOptions& Options, const std::string& Digits) {
  if (Digits.size() != std::size(kOptionNames)) return false;
  for (std::size_t i = 0; i < Digits.size(); ++i) {
    if (Digits[i] != '0' && Digits[i] != '1') return false;
    Options.*kOptionNames[i].Field = Digits[i] == '1';
  }
  return true;
}

std::vector<std::string> ReadLines(std::istream& In, bool Readable) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(In, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(Readable ? BytesFromReadable(line) : line);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  TCalculationOptions options;
  bool readableIn = false, codes = false;
  int madVisible = -1;  // -1: as the method dialog leaves it, shown exactly with full Dabs
  ReportOptions report;
  Build build{&CilVariant(), &CilStepCodes(), false};
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ascii") readableIn = true;
    else if (a == "--raw") report.Readable = false;
    else if (a == "--codes") codes = true;
    else if (a == "--build" && i + 1 < argc) {
      if (!BuildNamed(argv[++i], build)) return Usage();
    }
    else if (a == "--mad-visible") madVisible = 1;
    else if (a == "--mad-hidden") madVisible = 0;
    else if (a == "--options" && i + 1 < argc) {
      if (!SetAll(options, argv[++i])) return Usage();
    } else if (a == "--set" && i + 1 < argc) {
      if (!SetNamed(options, argv[++i])) return Usage();
    } else if (file.empty() && (a == "-" || a[0] != '-')) file = a;
    else return Usage();
  }
  if (file.empty()) return Usage();
  options.cbmadVisible = madVisible < 0 ? options.cbfulldab : madVisible == 1;

  std::vector<std::string> lines;
  if (file == "-") {
    lines = ReadLines(std::cin, readableIn);
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "qvcalc: cannot read " << file << "\n";
      return 2;
    }
    lines = ReadLines(in, readableIn);
  }

  report.SingleDabList = build.SingleDabList;
  HeadlessCalculation calc(options, *build.Variant, *build.Steps);
  if (!calc.CheckData(lines)) {
    for (const std::string& m : calc.Messages.Shown) std::cout << "message " << m << "\n";
    return 1;
  }
  calc.Calculate();
  for (const std::string& m : calc.Messages.Shown) std::cout << "message " << m << "\n";
  PrintCalculation(std::cout, calc.Results, report);
  if (codes) {
    std::cout << "codes";
    for (const RecordedStep& s : calc.View.Steps()) std::cout << " " << s.Code;
    std::cout << "\n";
  }
  return 0;
}
