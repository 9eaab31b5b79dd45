// A stable, line-oriented text of a calculation's results, for the
// command-line tool and the tests: the model count, the clause form, the
// candidates and abnormalities, and per strategy, level and step the Dabs,
// counts, choice sets, models left and generalisations.
#pragma once

#include <ostream>
#include <string>

#include "result_lists.h"

// Formula bytes made readable: 0xDA '|', 0xC9 '>', 0xBA '%', 0x22 '@'.
std::string ReadableText(const std::string& Bytes);
// The inverse, for input in the readable form.
std::string BytesFromReadable(const std::string& Readable);

struct ReportOptions {
  bool Readable = true;  // formula texts in the readable form
  // The Reliability Dabs are one list for the whole calculation (the builds
  // that search them once): printed as "hil dab" lines, no step Dabs.
  bool SingleDabList = false;
};

// Running out of memory while printing raises std::bad_alloc after what was
// printed so far has gone to Out.
void PrintCalculation(std::ostream& Out, const ResultLists& Results,
                      const ReportOptions& Options = {});
