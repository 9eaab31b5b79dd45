// Reading a fuzzer's input: leading bytes that choose options, then lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* Data, std::size_t Size)
      : bytes_(reinterpret_cast<const char*>(Data), Size) {}

  // The next byte, 0 when the input is used up.
  std::uint8_t Byte() {
    return pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_++]) : 0;
  }

  // The rest of the input.
  std::string Rest() {
    std::string r = bytes_.substr(std::min(pos_, bytes_.size()));
    pos_ = bytes_.size();
    return r;
  }

  // The rest of the input as lines (LF or CR LF); a last line without its
  // break counts.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    const std::string rest = Rest();
    std::size_t start = 0;
    while (start < rest.size()) {
      std::size_t end = rest.find('\n', start);
      if (end == std::string::npos) end = rest.size();
      std::string line = rest.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      start = end + 1;
    }
    return lines;
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// A failed property: the fuzzer records the input that shows it.
[[noreturn]] inline void PropertyFails() { __builtin_trap(); }
inline void Require(bool Holds) {
  if (!Holds) PropertyFails();
}
