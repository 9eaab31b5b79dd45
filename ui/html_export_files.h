// The files of an HTML export: the page folder, one page file open at a time
// and the copy of the logo. Operations report result codes instead of
// raising, so the export can record the first failure and stop writing.
#pragma once

#include <cstdio>
#include <string>

// Result codes of the page files.
enum TPageFileResult : int {
  pfOk = 0,
  pfFileNotFound = 2,
  pfPathNotFound = 3,
  pfAccessDenied = 5,
  pfDiskWriteError = 101,
  pfCouldNotAssign = 102,
  pfFileNotOpen = 103,
  pfNotOpenForWriting = 105,
  pfFolderExists = 183,
};

class IPageFiles {
 public:
  virtual ~IPageFiles() = default;
  // pfOk when made, pfFolderExists when the folder is there already.
  virtual int CreateFolder(const std::string& Path) = 0;
  // Creates or truncates the page file and opens it for writing; a page
  // still open is closed first.
  virtual int Rewrite(const std::string& Path) = 0;
  virtual int Write(const std::string& Text) = 0;
  virtual int Close() = 0;
  // Copies a file, overwriting the target; failures are the caller's to ignore.
  virtual bool CopyFile(const std::string& From, const std::string& To) = 0;
};

// The files on disk, through the C library's buffered output.
class DiskPageFiles final : public IPageFiles {
 public:
  DiskPageFiles() = default;
  DiskPageFiles(const DiskPageFiles&) = delete;
  DiskPageFiles& operator=(const DiskPageFiles&) = delete;
  ~DiskPageFiles() override;

  int CreateFolder(const std::string& Path) override;
  int Rewrite(const std::string& Path) override;
  int Write(const std::string& Text) override;
  int Close() override;
  bool CopyFile(const std::string& From, const std::string& To) override;

 private:
  std::FILE* file_ = nullptr;
};

// Path of a page: the folder, the platform's separator and the name.
std::string PagePath(const std::string& Folder, const std::string& Name);
