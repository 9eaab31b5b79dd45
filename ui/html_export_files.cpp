#include "html_export_files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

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

int DiskPageFiles::CreateFolder(const std::string& Path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::create_directory(fs::path(Path), error)) return pfOk;
  if (error) return CodeOfErrno(error.value());
  // Nothing made and no error: something of that name is there already.
  return fs::is_directory(fs::path(Path), error) ? pfFolderExists : pfAccessDenied;
}

int DiskPageFiles::Rewrite(const std::string& Path) {
  if (file_) Close();
  errno = 0;
  file_ = std::fopen(Path.c_str(), "wb");
  return file_ ? pfOk : CodeOfErrno(errno);
}

int DiskPageFiles::Write(const std::string& Text) {
  if (!file_) return pfFileNotOpen;
  if (Text.empty()) return pfOk;
  return std::fwrite(Text.data(), 1, Text.size(), file_) == Text.size() ? pfOk
                                                                         : pfDiskWriteError;
}

int DiskPageFiles::Close() {
  if (!file_) return pfFileNotOpen;
  // Buffered lines reach the disk here, so a full disk shows at the close.
  const bool failed = std::ferror(file_) != 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return failed || !closed ? pfDiskWriteError : pfOk;
}

bool DiskPageFiles::CopyFile(const std::string& From, const std::string& To) {
  namespace fs = std::filesystem;
  std::error_code error;
  return fs::copy_file(fs::path(From), fs::path(To), fs::copy_options::overwrite_existing, error);
}

std::string PagePath(const std::string& Folder, const std::string& Name) {
  return (std::filesystem::path(Folder) / std::filesystem::path(Name)).string();
}
