// The examples file: any bytes as "data.txt", listed in the Exercises tab
// and a task of it loaded into the entry box. The first byte is the number
// of the task asked for (its digits are read as check data reads them); the
// entry box must then hold exactly that task's lines.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "data_entry.h"
#include "desktop.h"
#include "examples_file.h"
#include "fuzz_input.h"
#include "qt_fuzz_application.h"
#include "rich_edit.h"
#include "scripted_desktop.h"

namespace {

// The lines of task N as the file holds them: after its "*" line, up to the
// next one; the lines before the first task for N = 0.
std::vector<std::string> TaskLines(const std::vector<std::string>& File, std::int32_t N) {
  std::vector<std::string> lines;
  std::int32_t task = 0;
  for (std::string line : File) {
    if (!line.empty() && line[0] == '*') {
      ++task;
      continue;
    }
    if (task != N) continue;
    std::erase(line, '\r');
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  StartQtApplication();
  const std::string& path = FuzzFolder();
  SetExamplesFolder(path);
  FuzzInput in(Data, Size);
  const std::string number = std::to_string(in.Byte() % 8) + "x";
  const std::string file = in.Rest();
  std::ofstream(path + kExamplesFileName, std::ios::binary | std::ios::trunc) << file;

  TRichEdit view(QStringLiteral("view"), 14, nullptr);
  Require(ListExamples(ExamplesFilePath(), view));
  TRichEdit entry(QStringLiteral("entry"), 14, nullptr);
  entry.SetBytes("before");
  ScriptedDesktop desktop;
  const TTaskLoad r = Gehaald(number, entry, desktop);

  const auto fileLines = ReadTextLines(ExamplesFilePath());
  Require(fileLines.has_value());
  std::int32_t tasks = 0;
  for (const std::string& line : *fileLines) tasks += !line.empty() && line[0] == '*';
  const std::int32_t n = LeadingNumber(number);
  // A file without tasks loads nothing, whatever the number asked for.
  const bool loads = tasks > 0 && n <= tasks;
  Require(r.Result == (loads ? TTaskLoad::Outcome::Loaded : TTaskLoad::Outcome::TooFewTasks));
  if (!loads) Require(r.TaskCount == tasks && EditLines(entry) == std::vector<std::string>{"before"});
  if (loads && n >= 1) Require(EditLines(entry) == TaskLines(*fileLines, n));
  return 0;
}
