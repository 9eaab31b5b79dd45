// The examples file "data.txt" beside the program: numbered tasks, each a
// line beginning with "*" (the rest is its title) followed by its formula
// lines, one per line; lines before the first task belong to task 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IDesktop;
class TRichEdit;

inline constexpr const char* kExamplesFileName = "data.txt";
// The longest line the task list shows; longer ones are cut there.
inline constexpr std::size_t kExampleLineShown = 255;

// The examples file in the program's folder, or in the folder that
// SetExamplesFolder gave (empty: back to the program's folder).
std::string ExamplesFilePath();
void SetExamplesFolder(std::string Folder);

// The lines of a text file, line breaks (LF or CR LF) removed; nothing when
// it cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& Path);

// The task list: a header "******* Task " n " - " title for every task and
// the formula lines under it. False when the file cannot be opened.
bool ListExamples(const std::string& Path, TRichEdit& View);

// The number formed by the leading digits of S; a number too large for a
// 32-bit integer gives the largest one, which no file reaches.
std::int32_t LeadingNumber(const std::string& S);

// What asking for a task came to.
struct TTaskLoad {
  enum class Outcome { Loaded, TooFewTasks, NoFile };
  Outcome Result = Outcome::Loaded;
  // With TooFewTasks: the number of tasks the file has.
  std::int32_t TaskCount = 0;
};

// Loads task N into Entry (emptied first; N = 0 appends the lines before the
// first task). A file without any task loads nothing, whatever N is: there
// is no task to take lines from, only lines that belong to none.
TTaskLoad LoadTask(const std::string& Path, std::int32_t N, TRichEdit& Entry);

// The task named by the leading digits of S loaded into Entry from the
// examples file; a missing file is reported.
TTaskLoad Gehaald(const std::string& S, TRichEdit& Entry, IDesktop& Desktop);
