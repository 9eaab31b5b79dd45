// The page set of an HTML export: the frameset index page under the chosen
// file name and, in the folder beside it, the navigation page, the data page
// and the pages of each strategy, level and step that the last calculation
// produced. No widgets: the export reads the result lists and the control
// states recorded in its working set and writes through its file interface.
#pragma once

#include <string>

#include "html_export_work.h"

// The whole export to the chosen file: the page folder (one that exists
// already is no failure), the index page, then every page. The first
// failure's result code is left in W.ExportError (0 on success).
void RunHtmlExport(ExportWork& W, const std::string& ChosenFile);

// Every page after the index page was created.
void WriteHtmlPages(ExportWork& W);
// The three lines of the index page, which is then closed; the link prefix
// then leads from the page folder back into itself.
void WriteFramesetIndex(ExportWork& W);
// The navigation page "top.html".
void WriteTopPage(ExportWork& W);

// The message for a failed export's result code.
std::string ExportErrorMessage(int Code);
