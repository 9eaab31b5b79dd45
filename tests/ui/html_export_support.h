// Helpers of the HTML export tests: reading the written pages, the links in
// them, page files kept in memory with a failure at a chosen write, and a
// small hand-made result store.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "html_export_files.h"
#include "nodes.h"
#include "result_lists.h"

inline std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::set<std::string> FileNames(const std::filesystem::path& Folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(Folder, error))
    names.insert(e.path().filename().string());
  return names;
}

inline std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = Text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(Text.substr(start, end - start));
  if (start < Text.size()) lines.push_back(Text.substr(start));
  return lines;
}

// The href and src targets of a page, in order.
inline std::vector<std::string> LinkTargets(const std::string& Page) {
  static const std::regex kLink("(?:href|src)=\"([^\"]*)\"");
  std::vector<std::string> targets;
  for (std::sregex_iterator i(Page.begin(), Page.end(), kLink), end; i != end; ++i)
    targets.push_back((*i)[1]);
  return targets;
}

// A link of the pages as a path below Base, as a browser reads it: "/"
// separates, percent escapes stand for their bytes (a backslash is part of
// a name, so a link holding one leads nowhere).
inline std::filesystem::path ResolveLink(const std::filesystem::path& Base, const std::string& Link) {
  std::string decoded;
  for (std::size_t i = 0; i < Link.size(); ++i) {
    if (Link[i] == '%' && i + 2 < Link.size()) {
      decoded += static_cast<char>(std::stoi(Link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += Link[i];
    }
  }
  return (Base / decoded).lexically_normal();
}

// What is wrong with a written page set, one line per fault: a link or frame
// source that holds a backslash or names no written file, a byte of 0x80 or
// above, a page without its character set. Index is the chosen file; the
// folder beside it holds the other pages.
inline std::vector<std::string> PageSetFaults(const std::filesystem::path& Index,
                                              const std::filesystem::path& Folder) {
  std::vector<std::string> faults;
  std::vector<std::filesystem::path> pages{Index};
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(Folder, error))
    if (e.path().extension() == ".html") pages.push_back(e.path());
  for (const std::filesystem::path& page : pages) {
    const std::string text = ReadFile(page);
    const std::string name = page.filename().string();
    for (unsigned char c : text)
      if (c >= 0x80) {
        faults.push_back(name + ": byte " + std::to_string(c));
        break;
      }
    if (text.find("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=utf-8\">") ==
        std::string::npos)
      faults.push_back(name + ": no character set");
    for (const std::string& link : LinkTargets(text)) {
      if (link.find('\\') != std::string::npos) faults.push_back(name + ": backslash in " + link);
      if (!std::filesystem::is_regular_file(ResolveLink(page.parent_path(), link)))
        faults.push_back(name + ": " + link + " names no written file");
    }
  }
  return faults;
}

// Pages kept in memory; the write numbered FailAtWrite (from 1) fails with
// FailCode, and so does every later operation until the next page.
class MemoryPageFiles final : public IPageFiles {
 public:
  int CreateFolder(const std::string&) override { return FolderCode; }
  int Rewrite(const std::string& Path) override {
    ++Opens;
    current_ = Path;
    Pages[Path].clear();
    return pfOk;
  }
  int Write(const std::string& Text) override {
    if (current_.empty()) return pfFileNotOpen;
    if (++Writes == FailAtWrite) return FailCode;
    Pages[current_] += Text;
    return pfOk;
  }
  int Close() override {
    if (current_.empty()) return pfFileNotOpen;
    current_.clear();
    return pfOk;
  }
  bool CopyFile(const std::string&, const std::string& To) override {
    Copies.push_back(To);
    return true;
  }

  int FolderCode = pfOk;
  long FailAtWrite = 0;
  int FailCode = pfDiskWriteError;
  long Writes = 0;
  int Opens = 0;
  std::map<std::string, std::string> Pages;
  std::vector<std::string> Copies;

 private:
  std::string current_;
};
