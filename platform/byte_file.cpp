/*
 * Wraps a C stdio stream opened in binary mode and turns each failure into a TIOResult code
 * instead of raising. Reset and Rewrite close any stream held before opening. With no stream, Read
 * and Write report ioFileNotOpen, Eof answers true and Size answers zero.
 */
#include "byte_file.h"

int TByteFile::Reset(const std::string& path) {
  Close();
  f_ = std::fopen(path.c_str(), "rb");
  return f_ ? ioOk : ioFileNotFound;
}

int TByteFile::Rewrite(const std::string& path) {
  Close();
  f_ = std::fopen(path.c_str(), "wb");
  return f_ ? ioOk : ioFileNotFound;
}

int TByteFile::Read(std::uint8_t& b) {
  if (!f_) return ioFileNotOpen;
  int c = std::fgetc(f_);
  if (c == EOF) return ioReadBeyondEnd;
  b = static_cast<std::uint8_t>(c);
  return ioOk;
}

int TByteFile::Write(std::uint8_t b) {
  if (!f_) return ioFileNotOpen;
  if (std::fputc(b, f_) == EOF) return ioDiskWriteError;
  return ioOk;
}

bool TByteFile::Eof() {
  if (!f_) return true;
  // Eof peeks one byte and pushes it back, so the next Read still gets it.
  int c = std::fgetc(f_);
  if (c == EOF) return true;
  std::ungetc(c, f_);
  return false;
}

std::int64_t TByteFile::Size() {
  if (!f_) return 0;
  long here = std::ftell(f_);
  std::fseek(f_, 0, SEEK_END);
  long size = std::ftell(f_);
  std::fseek(f_, here, SEEK_SET);
  return size;
}

int TByteFile::Close() {
  if (!f_) return ioOk;
  const bool written = std::fclose(f_) == 0;
  f_ = nullptr;
  return written ? ioOk : ioDiskWriteError;
}
