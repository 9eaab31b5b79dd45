#include "examples_file.h"

#include <fstream>
#include <limits>

#include "application.h"
#include "data_entry.h"
#include "desktop.h"
#include "main_window.h"
#include "rich_edit.h"

namespace {

std::string& ExamplesFolder() {
  static std::string folder;
  return folder;
}

bool IsTaskLine(const std::string& Line) { return !Line.empty() && Line[0] == '*'; }

}  // namespace

std::string ExamplesFilePath() {
  const std::string& folder = ExamplesFolder();
  return (folder.empty() ? ProgramFolder() : folder) + kExamplesFileName;
}

void SetExamplesFolder(std::string Folder) { ExamplesFolder() = std::move(Folder); }

std::optional<std::vector<std::string>> ReadTextLines(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return std::nullopt;
  // getline turns any failure inside it into the stream's bad state, running
  // out of memory as well; asked to, it passes the failure on, so that it
  // ends in the out-of-memory message rather than in a file short of tasks.
  in.exceptions(std::ios::badbit);
  std::vector<std::string> lines;
  std::string line;
  try {
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
    }
  } catch (const std::ios_base::failure&) {
    return std::nullopt;  // a file that cannot be read
  }
  return lines;
}

bool ListExamples(const std::string& Path, TRichEdit& View) {
  View.Clear();
  const auto lines = ReadTextLines(Path);
  if (lines) {
    std::int32_t task = 0;
    for (const std::string& whole : *lines) {
      const std::string line = whole.substr(0, kExampleLineShown);
      if (IsTaskLine(line)) {
        ++task;
        const std::string header = "******* Task " + std::to_string(task) + " - " + line.substr(1);
        View.InsertBytes(header + "\n", false);
      } else {
        AppendFormulaLine(line, View);
      }
    }
  }
  View.moveCursor(QTextCursor::Start);
  return lines.has_value();
}

std::int32_t LeadingNumber(const std::string& S) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t n = 0;
  for (char c : S) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > kMax) return static_cast<std::int32_t>(kMax);
  }
  return static_cast<std::int32_t>(n);
}

TTaskLoad LoadTask(const std::string& Path, std::int32_t N, TRichEdit& Entry) {
  const auto lines = ReadTextLines(Path);
  if (!lines) return {TTaskLoad::Outcome::NoFile};
  std::int32_t tasks = 0;
  for (const std::string& line : *lines)
    if (IsTaskLine(line)) ++tasks;
  if (tasks == 0 || tasks < N) return {TTaskLoad::Outcome::TooFewTasks, tasks};
  // The task is made whole before the box changes: running out of memory
  // leaves what was typed.
  std::int32_t task = 0;
  bool emptied = false;
  std::string text;
  for (const std::string& line : *lines) {
    if (IsTaskLine(line)) {
      ++task;
      if (task == N) emptied = true;
    } else if (task == N) {
      AddFormulaLine(line, text);
    }
  }
  if (emptied) Entry.Clear();
  if (!text.empty()) Entry.InsertBytes(text, true);
  return {TTaskLoad::Outcome::Loaded};
}

TTaskLoad Gehaald(const std::string& S, TRichEdit& Entry, IDesktop& Desktop) {
  const TTaskLoad r = LoadTask(ExamplesFilePath(), LeadingNumber(S), Entry);
  if (r.Result == TTaskLoad::Outcome::NoFile)
    Desktop.ShowMessage(&Entry, "QV - Error : Examples- file not found");
  return r;
}

void TfrmQV::LaadExercises() {
  if (!ListExamples(ExamplesFilePath(), *reditExercises))
    desktop_.ShowMessage(this, "QV - Error : Examples-file not found");
}
