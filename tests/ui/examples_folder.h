// Points the program's examples file at a test's own folder for the length
// of a test, so that tests can give it any content or none.
#pragma once

#include <fstream>
#include <string>

#include "examples_file.h"

struct ExamplesFolderScope {
  explicit ExamplesFolderScope(const std::string& Folder) { SetExamplesFolder(Folder); }
  ~ExamplesFolderScope() { SetExamplesFolder(""); }
  ExamplesFolderScope(const ExamplesFolderScope&) = delete;
  ExamplesFolderScope& operator=(const ExamplesFolderScope&) = delete;
};

inline void WriteExamples(const std::string& Folder, const std::string& Bytes) {
  std::ofstream(Folder + kExamplesFileName, std::ios::binary) << Bytes;
}
