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
// %1 is the file's size, %2 the limit, both in bytes.
QString sizeLimit();
// The status bar's when input stops at the limit; %1 is the limit in bytes.
QString limitReached();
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
// %1 is the path of a file another program changed since it was read.
QString askToOverwriteChanged();
QString noPrinter();
QString noPrinterOfferPdf();
QString printToPdfTitle();
QString pdfFilters();
}  // namespace document_text

// The questions about work another program or a killed editor put at risk.
namespace keep_text {
// %1 is the script's title.
QString changedOnDisk();
QString reload();
QString keepMine();
QString restoreTitle();
// %1 lists the documents, one a line.
QString askToRestore();
QString restore();
QString discard();
QString later();
QString untitled();  // after the title of a document never saved
QString andMore();   // %1 is how many documents there are in all
}  // namespace keep_text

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
// Below problems that are all files missing here but found in the script's folder.
QString foundInScriptFolder();
}  // namespace check_text

// The texts of Run and of the 运行结果 panel.
namespace run_text {
QString panelTitle();
QString stop();
QString stopTip();
// %1 is the directory.
QString directory();
// %1 is the script's full path, %2 the directory it runs in.
QString started();
// %1 is the exit status, %2 the seconds taken.
QString finished();
QString stopped();
QString crashed();
QString stopping();
QString stillRunning();
QString noTerminal();
QString noProblems();
}  // namespace run_text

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

// The texts of 编辑 > 插入文件列表.
namespace entries_text {
QString title();
QString chooseDirectory();
QString patternLabel();
// %1 is the directory.
QString listing();
// %1 is the number of entry lines inserted.
QString inserted();
// %1 is the directory.
QString noneFound();
// %1 is what the interpreter said, or why it could not start.
QString cannotList();
// %1 is what the interpreter said of the names it left out.
QString leftOut();
QString tooLarge();
}  // namespace entries_text
