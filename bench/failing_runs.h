// The benchmarks' run: the runs the command line names, shown as usual, with
// an exit status that fails when any run ended in an error (SkipWithError:
// a line refused, or a result other than the one the benchmark means to
// time), so that a script comparing figures never takes a refusal's time for
// the work's.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

class TErrorNotingReporter final : public benchmark::BenchmarkReporter {
 public:
  TErrorNotingReporter() : shown_(benchmark::CreateDefaultDisplayReporter()) {}

  bool ReportContext(const Context& C) override { return shown_->ReportContext(C); }
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& r : Runs)
      if (r.error_occurred) failed_ = true;
    shown_->ReportRuns(Runs);
  }
  void Finalize() override { shown_->Finalize(); }

  bool Failed() const { return failed_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
  bool failed_ = false;
};

// Initialize, run and shut down; the exit status of the program: 1 for an
// unknown argument or a run that erred, 0 otherwise.
inline int RunBenchmarks(int& Argc, char** Argv) {
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) return 1;
  TErrorNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}
