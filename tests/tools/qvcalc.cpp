// qvcalc: check data and a headless calculation from the command line,
// printed in the line-oriented form of PrintCalculation. See tests/README.md.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "build_profile.h"
#include "calculation_report.h"
#include "headless_calculation.h"
#include "heap_budget.h"
#include "hil_build_profiles.h"
#include "html_export_pages.h"
#include "memory_budget.h"
#include "memory_sample_timer.h"
#include "option_interlocks.h"
#include "settings_records.h"

namespace {

int Usage() {
  std::cerr << "usage: qvcalc [--build cil|hilm|hil] [--ascii] [--raw] [--options 13 digits]\n"
               "              [--set NAME=0|1]... [--mad-visible|--mad-hidden] [--codes]\n"
               "              [--html PAGE.html] [--memory-limit MB] FILE|-\n";
  return 2;
}

// The exit status after a calculation that ran out of memory: what was
// calculated is printed, but it is not the whole result.
constexpr int kOutOfMemoryStatus = 3;

// The memory budget: --memory-limit, else QV_MEMORY_LIMIT_MB, else three
// quarters of the physical memory; and the memory the system still has,
// whichever is less. One that cannot work is said on standard error, and the
// default applies.
void InstallBudget(const std::optional<std::uint64_t>& Asked) {
  const MemoryBudget budget =
      Asked ? InstallMemoryBudget(Asked) : InstallMemoryBudgetFromEnvironment();
  if (!budget.Refusal.empty()) std::cerr << "qvcalc: " << budget.Refusal << "\n";
}

// Tests run qvcalc as on a machine of their own: QVCALC_TEST_AVAILABLE_MB
// megabytes available when it starts, less what its counted heap takes after
// that, in place of the system's MemAvailable (tests/README.md).
constexpr const char* kTestAvailableVariable = "QVCALC_TEST_AVAILABLE_MB";
std::int64_t testAvailable = 0;
std::int64_t testLiveAtStart = 0;
std::int64_t TestAvailableBytes() noexcept {
  return std::max<std::int64_t>(0, testAvailable - (CountedHeapBytes() - testLiveAtStart));
}

void FollowTestMachine() {
  const char* text = std::getenv(kTestAvailableVariable);
  const std::optional<std::uint64_t> bytes = MegabytesAsBytes(text ? text : "");
  if (!bytes) return;
  testAvailable = static_cast<std::int64_t>(*bytes);
  testLiveAtStart = CountedHeapBytes();
  SetAvailableMemorySource(TestAvailableBytes);
}

// The build whose logic the calculation follows and whose texts the pages carry.
const BuildProfile* BuildNamed(const std::string& Name) {
  if (Name == "cil") return &CilBuildProfile();
  if (Name == "hilm") return &HilMinusBuildProfile();
  if (Name == "hil") return &HilBuildProfile();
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

// The options as given and as the method dialog's interlocks leave them.
struct ChosenOptions {
  TCalculationOptions Given;
  TCalculationOptions Options;
};

// NAME=0|1 set as a click on the box sets it.
bool SetNamed(ChosenOptions& Chosen, const std::string& Assignment) {
  const auto eq = Assignment.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = Assignment.substr(0, eq), value = Assignment.substr(eq + 1);
  if (value != "0" && value != "1") return false;
  const auto& records = OptionRecords();
  for (std::size_t k = 0; k < records.size(); ++k)
    if (name == records[k].Name) {
      Chosen.Given.*records[k].Field = value == "1";
      SetOption(Chosen.Options, static_cast<int>(k), value == "1");
      return true;
    }
  return false;
}

// The thirteen digits read as a program reads its settings file at start.
bool SetAll(ChosenOptions& Chosen, const std::string& Digits) {
  if (Digits.size() != TCalculationOptions::kCount) return false;
  std::string bytes;
  for (std::size_t i = 0; i < Digits.size(); ++i) {
    if (Digits[i] != '0' && Digits[i] != '1') return false;
    Chosen.Given.*OptionRecords()[i].Field = Digits[i] == '1';
    bytes.push_back(Digits[i] == '1' ? '\1' : '\0');
  }
  Chosen.Options = ApplySettingsRecords(bytes, TCalculationOptions{}, false).Options;
  return true;
}

std::string Digits(const TCalculationOptions& Options) {
  std::string digits;
  for (bool checked : Options.ToRecords()) digits.push_back(checked ? '1' : '0');
  return digits;
}

// getline turns any failure inside it into the stream's bad state, running
// out of memory as well; asked to, it passes the failure on, so that running
// out ends in the message and status 3, a failed read in bad().
std::vector<std::string> ReadLines(std::istream& In, bool Readable) {
  std::vector<std::string> lines;
  std::string line;
  In.exceptions(std::ios::badbit);
  try {
    while (std::getline(In, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(Readable ? BytesFromReadable(line) : line);
    }
  } catch (const std::ios_base::failure&) {
    In.exceptions(std::ios::goodbit);
    In.setstate(std::ios::badbit);
  }
  return lines;
}

// The data lines of File ("-": standard input); false, with the reason on
// standard error, when they cannot be read. A folder opens as a file here
// and would read as no data.
bool ReadDataFile(const std::string& File, bool Readable, std::vector<std::string>& Lines) {
  errno = 0;
  std::error_code folder;
  if (File == "-") {
    Lines = ReadLines(std::cin, Readable);
    if (!std::cin.bad()) return true;
  } else if (std::filesystem::is_directory(File, folder)) {
    errno = EISDIR;
  } else if (std::ifstream in(File, std::ios::binary); in) {
    Lines = ReadLines(in, Readable);
    if (!in.bad()) return true;
  }
  std::cerr << "qvcalc: cannot read " << (File == "-" ? "standard input" : File);
  if (errno != 0) std::cerr << ": " << std::strerror(errno);
  std::cerr << "\n";
  return false;
}

// The reason of the first failed write of standard output, 0 while none
// failed or none was given. Taken right after each part of the output,
// before other work can change errno.
int outputError = 0;
void NoteOutputFailure() {
  if (!std::cout && outputError == 0) outputError = errno;
}

int Run(int argc, char** argv) {
  ChosenOptions chosen;
  bool readableIn = false, codes = false;
  int madVisible = -1;  // -1: as the method dialog leaves it, shown exactly with full Dabs
  ReportOptions report;
  const BuildProfile* build = &CilBuildProfile();
  std::string file, page;
  std::optional<std::uint64_t> memoryLimit;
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
      if (!SetAll(chosen, argv[++i])) return Usage();
    } else if (a == "--set" && i + 1 < argc) {
      if (!SetNamed(chosen, argv[++i])) return Usage();
    } else if (a == "--memory-limit" && i + 1 < argc) {
      memoryLimit = MegabytesAsBytes(argv[++i]);
      if (!memoryLimit) return Usage();
    } else if (file.empty() && (a == "-" || a[0] != '-')) file = a;
    else return Usage();
  }
  if (file.empty()) return Usage();
  FollowTestMachine();
  InstallBudget(memoryLimit);
  TCalculationOptions& options = chosen.Options;
  if (Digits(options) != Digits(chosen.Given))
    std::cerr << "qvcalc: options " << Digits(chosen.Given)
              << " as the method dialog's interlocks leave them: " << Digits(options) << "\n";
  options.cbmadVisible = madVisible < 0 ? options.cbfulldab : madVisible == 1;

  report.SingleDabList = build->SingleDabList;
  HeadlessCalculation calc(options, build->Variant(), build->StepCodes());
  // The log of step codes grows with the work; kept only when printed.
  calc.View.SetRecording(codes);
  // The calculation's clock never moves: the memory the system still has is
  // sampled on a timer instead, as often as the windows' refreshes sample.
  const TMemorySampleTimer sampling;
  // Everything from reading FILE on is under the budget. The calculation
  // stops in order when memory runs out; this is for what may still fail
  // around it (the reading, the check, the printing, the pages).
  THeapBudgetScope budget;
  TMemoryReserve reserve;
  reserve.Take();
  try {
    std::vector<std::string> lines;
    if (!ReadDataFile(file, readableIn, lines)) return 2;
    if (!calc.CheckData(lines)) {
      for (const std::string& m : calc.Messages.Shown) std::cout << "message " << m << "\n";
      return 1;
    }
    lines = {};
    calc.Calculate();
    for (const std::string& m : calc.Messages.Shown) std::cout << "message " << m << "\n";
    PrintCalculation(std::cout, calc.Results, report);
    if (codes) {
      std::cout << "codes";
      for (const RecordedStep& s : calc.View.Steps()) std::cout << " " << s.Code;
      std::cout << "\n";
    }
    NoteOutputFailure();
    const int saved = page.empty() ? 0 : SavePages(calc, *build, page, argv[0]);
    if (saved != 0) return saved;
  } catch (const std::bad_alloc&) {
    reserve.Release();
    if (!calc.State.OutOfMemory) std::cout << "\nmessage " << kOutOfMemoryText << "\n";
    calc.State.OutOfMemory = true;
  }
  // A refusal gives the reserve back. One that nothing stopped on was
  // swallowed on its way and may have cut something short.
  if (!calc.State.OutOfMemory && !reserve.Held()) {
    std::cout << "\nmessage " << kOutOfMemoryText << "\n";
    calc.State.OutOfMemory = true;
  }
  return calc.State.OutOfMemory ? kOutOfMemoryStatus : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  // Standard output is buffered: a full disk may only show when it is
  // written out at the end.
  errno = 0;
  std::cout.flush();
  NoteOutputFailure();
  if (!std::cout) {
    std::cerr << "qvcalc: cannot write the output";
    if (outputError != 0) std::cerr << ": " << std::strerror(outputError);
    std::cerr << "\n";
    return 2;
  }
  return status;
}
