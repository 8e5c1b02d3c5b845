// Every user-visible text of the editor's shell, looked up by number.
#pragma once

#include <QString>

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
