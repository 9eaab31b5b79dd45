// Runs a fuzz target once on every file of the folders (or files) given, so
// that the ordinary test builds keep the targets compiling and their seed
// corpus passing. A broken property traps, and the test fails; so does a
// path that is not there or a file that cannot be read, rather than passing
// as empty input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

// The files named and those in the folders named; false, with the reason,
// for a path that is neither.
bool InputFiles(int Argc, char** Argv, std::vector<std::filesystem::path>& Files) {
  for (int i = 1; i < Argc; ++i) {
    const std::filesystem::path arg(Argv[i]);
    std::error_code error;
    if (std::filesystem::is_directory(arg, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) Files.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(arg, error)) {
      Files.push_back(arg);
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", Argv[i]);
      return false;
    }
  }
  std::sort(Files.begin(), Files.end());
  return true;
}

bool ReadInput(const std::filesystem::path& Path, std::string& Bytes) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return false;
  Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int Argc, char** Argv) {
  std::vector<std::filesystem::path> files;
  if (!InputFiles(Argc, Argv, files)) return 1;
  for (const auto& path : files) {
    std::string bytes;
    if (!ReadInput(path, bytes)) {
      std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.filename().c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs\n", files.size());
  return files.empty() ? 1 : 0;
}
