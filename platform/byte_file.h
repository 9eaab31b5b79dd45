// A file of one-byte records whose operations report result codes instead of
// raising, as the settings file needs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Result codes.
enum TIOResult : int {
  ioOk = 0,
  ioFileNotFound = 2,
  ioReadBeyondEnd = 100,
  ioDiskWriteError = 101,
  ioFileNotOpen = 103,
};

class TByteFile {
 public:
  TByteFile() = default;
  TByteFile(const TByteFile&) = delete;
  TByteFile& operator=(const TByteFile&) = delete;
  ~TByteFile() { Close(); }

  int Reset(const std::string& path);    // open an existing file for reading
  int Rewrite(const std::string& path);  // create or truncate for writing
  int Read(std::uint8_t& b);
  int Write(std::uint8_t b);
  bool Eof();
  std::int64_t Size();
  // Writes are buffered: a write that the disk refuses may only show here.
  int Close();
  bool IsOpen() const { return f_ != nullptr; }

 private:
  std::FILE* f_ = nullptr;
};
