// Every user-visible text of the editor: the shell's looked up by number, the document's by name.
#pragma once

#include <QString>

#include "script_codec.h"

// The text of string `id`, or an empty text when the table has none.
QString LoadString(int id);

// A command string is "prompt\ntip": the status-bar prompt comes before the first
// line feed (the whole string when there is none), the tooltip after it.
QString CommandPrompt(int id);
QString CommandToolTip(int id);

// Fields of the document string (string 129), in their order.
enum class DocField {
  WindowTitle,
  DocName,
  FileNewName,
  FilterName,
  FilterExt,
  RegFileTypeId,
  RegFileTypeName
};
QString DocString(DocField field);

// The About box's texts.
QString AboutCaption();
QString AboutText();
QString AboutOkText();

// The status-bar panes of the active script window.
QString CaretPositionText(int line, int column);   // "行 12, 列 5"
QString EncodingText(const ScriptFormat& format);  // "UTF-8", "GB18030"
QString LineEndText(LineEndStyle style);           // "CR LF", "LF", "CR", "混合"

// The texts of the script document, its view and printing.
namespace document_text {
QString messageTitle();
QString fileFilters();
QString defaultExtension();
QString saveAsTitle();
// %1 is the file name or, for a never-saved document, its title.
QString askToSave();
// %1 is the full path.
QString askToReplace();
QString fileTooLarge();
QString failedToOpen();
QString unexpectedFormat();
QString failedToSave();
// %1 is the full path.
QString fileNotFound();
QString accessDenied();
QString diskFull();
QString noPrinter();
QString noPrinterOfferPdf();
QString printToPdfTitle();
QString pdfFilters();
}  // namespace document_text
