/*
 * Implements the disk side of the export's page files over std::filesystem and C stdio, with one
 * FILE handle open at a time. Each failing operation records its path and the system's reason
 * through Failed before returning a page-file result code. Rewrite opens a page, Write appends to
 * it and Close flushes and closes it. errno is cleared before each stdio call so that the recorded
 * reason belongs to that call. The destructor closes a page left open.
 */
#include "html_export_files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Any errno not listed, 0 included, counts as access denied.
int CodeOfErrno(int Error) {
  switch (Error) {
    case ENOENT:
      return pfPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return pfAccessDenied;
    case ENOSPC:
    case EIO:
      return pfDiskWriteError;
    default:
      return pfAccessDenied;
  }
}

}  // namespace

DiskPageFiles::~DiskPageFiles() {
  if (file_) std::fclose(file_);
}

int DiskPageFiles::Failed(const std::string& Path, int Error, int Code) {
  // Error 0 leaves the reason empty, for example when fwrite wrote short without setting errno.
  failure_ = {Path, Error != 0 ? std::generic_category().message(Error) : std::string()};
  return Code;
}

int DiskPageFiles::CreateFolder(const std::string& Path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::create_directory(fs::path(Path), error)) return pfOk;
  if (error) return Failed(Path, error.value(), CodeOfErrno(error.value()));
  // Nothing made and no error: something of that name is there already.
  if (fs::is_directory(fs::path(Path), error)) return pfFolderExists;
  // A file that is not a folder holds the name: reported as access denied, with EEXIST's reason.
  return Failed(Path, EEXIST, pfAccessDenied);
}

int DiskPageFiles::Rewrite(const std::string& Path) {
  // A page still open is given up: the export closes every page it finishes.
  if (file_) std::fclose(file_);
  file_ = nullptr;
  errno = 0;
  file_ = std::fopen(Path.c_str(), "wb");
  if (!file_) return Failed(Path, errno, CodeOfErrno(errno));
  path_ = Path;
  return pfOk;
}

int DiskPageFiles::Write(const std::string& Text) {
  if (!file_) return pfFileNotOpen;
  // An empty text writes nothing and cannot fail.
  if (Text.empty()) return pfOk;
  errno = 0;
  if (std::fwrite(Text.data(), 1, Text.size(), file_) == Text.size()) return pfOk;
  return Failed(path_, errno, pfDiskWriteError);
}

int DiskPageFiles::Close() {
  if (!file_) return pfFileNotOpen;
  // Buffered lines reach the disk here, so a full disk shows at the close.
  const bool failed = std::ferror(file_) != 0;
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  // Read at once, before the next call can change it.
  const int error = errno;
  file_ = nullptr;
  // A stream error from an earlier write fails the close even when fclose itself succeeds.
  if (!failed && closed) return pfOk;
  return Failed(path_, error, pfDiskWriteError);
}

bool DiskPageFiles::CopyFile(const std::string& From, const std::string& To) {
  namespace fs = std::filesystem;
  std::error_code error;
  return fs::copy_file(fs::path(From), fs::path(To), fs::copy_options::overwrite_existing, error);
}

std::string PagePath(const std::string& Folder, const std::string& Name) {
  return (std::filesystem::path(Folder) / std::filesystem::path(Name)).string();
}
