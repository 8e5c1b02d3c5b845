// Every user-visible text of the editor: the shell's looked up by number, the document's by name.
#pragma once

#include <QString>
#include <QStringList>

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

// The texts of the find bar and of Go To.
namespace find_text {
QString findLabel();
QString replaceLabel();
QString next();
QString nextTip();
QString previous();
QString previousTip();
QString matchCase();
QString wholeWord();
QString replace();
QString replaceAll();
QString closeTip();
// %1 is the text looked for.
QString notFound();
QString wrappedToStart();
QString wrappedToEnd();
// %1 is the number of matches replaced.
QString replaced();
QString tooLargeToReplace();
// %1 is which match is selected, %2 how many there are.
QString matchCount();
QString goToTitle();
// %1 is the script's last line.
QString goToLabel();
}  // namespace find_text

// The texts of the script document, its view and printing.
namespace document_text {
QString messageTitle();
QString fileFilters();
QString defaultExtension();
QString saveAsTitle();
QString encodingLabel();  // beside the encodings in the Save as dialog
// %1 is the file name or, for a never-saved document, its title.
QString askToSave();
// %1 is the full path.
QString askToReplace();
QString fileTooLarge();
QString failedToOpen();
// The same, with its cause; %1 is the full path.
QString binaryData();
QString notText();
// In the status bar; %1 is the file name, %2 the encoding.
QString readAsGb18030();
QString reopened();
QString reopenedInexactly();
// %1 is the file name.
QString askToDiscard();
// After a read-only script's name in the window titles.
QString readOnlyMark();
// In the status bar as Save as opens for it; %1 is the file name.
QString readOnlySaveAs();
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

// The texts of the check, its problem panel and the Run that follows a check.
namespace check_text {
QString panelTitle();
QStringList columns();
QString error();
QString warning();
QString noProblems();
// %1 is the number of errors.
QString runDespiteErrors();
QString checked();
// %1 is the interpreter's full path, or the reason a copy of the script failed.
QString cannotStart();
// %1 is the exit status.
QString endedBadly();
}  // namespace check_text

// The texts of the preview window.
namespace preview_text {
// %1 is the script's title.
QString windowTitle();
// %1 is the exit status.
QString runWouldFail();
QString cutShort();
}  // namespace preview_text

// The texts of 运行 > 撤消上次运行.
namespace undo_text {
// %1 is the script's title.
QString title();
// The status bar's while the interpreter works.
QString looking();
QString undoing();
QString askToUndo();
// %1 is what the interpreter said.
QString cannotUndo();
QString undone();
// %1 is the exit status.
QString notAllUndone();
QString cutShort();
}  // namespace undo_text
