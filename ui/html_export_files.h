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

// The file operation that failed last, as the system told it: the file's
// path and the system's reason ("Permission denied", "No space left on
// device"). Empty when the operation failed without the system saying why.
struct TFileFailure {
  std::string Path;
  std::string Reason;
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

  // The folder or page of the last operation that returned a failure, and why.
  const TFileFailure& LastFailure() const { return failure_; }

 private:
  // Records the failure of an operation on Path with the system's error
  // number and returns its result code.
  int Failed(const std::string& Path, int Error, int Code);

  std::FILE* file_ = nullptr;
  std::string path_;  // of the open page
  TFileFailure failure_;
};

// Path of a page: the folder, the platform's separator and the name.
std::string PagePath(const std::string& Folder, const std::string& Name);
