// The rich-text reader of the info page on any bytes, as a damaged
// "QVinfo.rtf" would give them.
#include <QTextDocument>
#include <cstdint>
#include <string_view>

#include "qt_fuzz_application.h"
#include "rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  StartQtApplication();
  QTextDocument document;
  ReadRtf(std::string_view(reinterpret_cast<const char*>(Data), Size), document);
  return 0;
}
