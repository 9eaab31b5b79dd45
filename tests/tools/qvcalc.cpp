// qvcalc: check data and a headless calculation from the command line,
// printed in the line-oriented form of PrintCalculation. See tests/README.md.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "build_profile.h"
#include "calculation_report.h"
#include "headless_calculation.h"
#include "html_export_pages.h"
#ifdef QV_WITH_VARIANTS
#include "hil_build_profiles.h"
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
               "              [--set NAME=0|1]... [--mad-visible|--mad-hidden] [--codes]\n"
               "              [--html PAGE.html] FILE|-\n";
  return 2;
}

// The build whose logic the calculation follows and whose texts the pages carry.
const BuildProfile* BuildNamed(const std::string& Name) {
  if (Name == "cil") return &CilBuildProfile();
#ifdef QV_WITH_VARIANTS
  if (Name == "hilm") return &HilMinusBuildProfile();
  if (Name == "hil") return &HilBuildProfile();
#endif
  return nullptr;
}

// The folder of this program, where the logo of the pages lies as it lies
// beside the windowed programs.
std::filesystem::path OwnFolder(const char* Argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::absolute(Argv0, error) : self).parent_path();
}

// The pages the Save button writes for the file name Page after this
// calculation in a program just started with the same options.
int SavePages(HeadlessCalculation& Calc, const BuildProfile& Build, const std::string& Page,
              const char* Argv0) {
  if (!HasCalculationToSave(Calc.Results)) {
    std::cout << "message No calculations to save\n";
    return 1;
  }
  SaveRequest request;
  request.Controls = ControlsAfterCalculation(Calc.Options);
  request.SaveOnlyUsed = Calc.Options.cbsu;
  request.LogoSource = (OwnFolder(Argv0) / "logo.gif").string();
  request.Build = &Build;
  Calc.State.LastRefreshTime = Calc.Clock.TimeOfDay();
  Calc.State.StopFlag = false;
  const TSaveOutcome saved =
      SaveHtmlPages(Calc.Results, Calc.State, Calc.Reporter, Calc.Clock, request, Page);
  if (saved.Code == 0) return 0;
  std::cout << "message " << ExportErrorMessage(saved) << "\n";
  return 1;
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
  const BuildProfile* build = &CilBuildProfile();
  std::string file, page;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ascii") readableIn = true;
    else if (a == "--raw") report.Readable = false;
    else if (a == "--codes") codes = true;
    else if (a == "--build" && i + 1 < argc) {
      build = BuildNamed(argv[++i]);
      if (!build) return Usage();
    }
    else if (a == "--html" && i + 1 < argc) page = argv[++i];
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

  report.SingleDabList = build->SingleDabList;
  HeadlessCalculation calc(options, build->Variant(), build->StepCodes());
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
  return page.empty() ? 0 : SavePages(calc, *build, page, argv[0]);
}
