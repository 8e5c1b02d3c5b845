#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTextCursor>
#include <optional>

#include "script_check.h"
#include "script_codec.h"

class QTextDocument;
class QWidget;

// One script file open in the editor. Every view of the document shows and edits the
// same text.
class CTambloGUIDoc : public QObject {
  Q_OBJECT
 public:
  explicit CTambloGUIDoc(QObject* parent = nullptr);
  // An untitled document named `title` ("Tamb1", "Tamb2", ...).
  void newDocument(const QString& title);
  // Loads `path`; on refusal shows its own message box (parent `dialogParent`)
  // and returns false (the caller then discards the document).
  bool openDocument(const QString& path, QWidget* dialogParent);
  // Reads the file again in `encoding`, after asking whether to drop the changes;
  // false when it was not read again.
  bool reopen(ScriptEncoding encoding, QWidget* dialogParent);
  // What the status bar says of the last open or reopen, or nothing.
  QString loadNotice() const { return loadNotice_; }
  bool save(QWidget* dialogParent);    // goes to saveAs when never saved
  bool saveAs(QWidget* dialogParent);  // file dialog and encoding, ".tmb" rule, replace prompt
  // The save prompt before closing the last window / exit / run:
  // true = go on (saved, or discarded), false = cancelled.
  bool saveModified(QWidget* dialogParent);
  // Reads the file again, as opened; on failure tells the user and changes nothing.
  bool reload(QWidget* dialogParent);
  // A backup's `text` as unsaved changes to `path` (untitled when empty, `title`).
  void restore(const QString& path, const QString& title, const QString& text,
               const ScriptFormat& format);
  // The file holds other bytes than those read or last saved, and other than those
  // the user chose to keep editing over (keepEditsOver()).
  bool changedOnDisk() const;
  void keepEditsOver();
  QString text() const;  // lines separated by '\n'
  // The same before a run of the file: a script never saved has none to run, so it is
  // saved under a name or nothing is run (Yes or Cancel).
  bool saveForRun(QWidget* dialogParent);
  QString pathName() const;  // full path; empty while never saved
  QString title() const;     // file name, or "Tamb1" while untitled
  bool isModified() const;
  // Whether the file is there and may not be written.
  bool isReadOnly() const;
  QTextDocument* textDocument() const;  // the one text all views share
  // How the file is written, and the line breaks it holds as loaded or last saved.
  ScriptFormat format() const;
  LineEndStyle lineEndStyle() const;
  // The bytes the text takes in the file, or `text` (lines separated by '\n' or
  // U+2029) would add to it, in the file's encoding and line ends.
  qsizetype fileSize() const;
  qsizetype fileSizeOf(const QString& text) const;
  // The bytes a save would write now.
  QByteArray bytesToWrite() const;
  // What the last check found; the views underline it.
  const QList<ScriptProblem>& problems() const { return problems_; }
  // Whether a line is longer than kLongLine (long_lines.h): the views then wrap anywhere.
  bool hasLongLine() const { return longLine_; }
  void setProblems(const QList<ScriptProblem>& problems);
  // The line problem `index` is on now that the text may have been edited since the
  // check; 0 when it names none.
  int problemLine(qsizetype index) const;
  // Replaces the text from `from` to `to` by `text`, which holds as many line breaks,
  // in one undo step. The problems marked on lines stay on them, after an undo or redo
  // of the step as well.
  void rewriteLines(int from, int to, const QString& text);
  // Around a rewrite, its undo and its redo: the marks by line number meanwhile.
  void keepMarks();
  void putMarksBack();

 signals:
  void titleChanged(const QString& title);
  void pathNameChanged(const QString& path);
  void modifiedChanged(bool modified);
  void formatChanged();  // format() or lineEndStyle()
  void problemsChanged();
  void longLineChanged();

 private:
  void setText(const QString& text);
  void load(const DecodedScript& script, const QByteArray& bytes);
  QByteArray bytesToWrite(const ScriptFormat& format) const;
  // Writes the script in `format`; on failure tells the user and changes nothing.
  bool writeTo(const QString& path, const ScriptFormat& format, QWidget* dialogParent);
  void setPathName(const QString& path);
  void setTitle(const QString& title);
  void setFormat(const ScriptFormat& format, const QByteArray& bytes);
  // Reads and decodes `path` into the text; on refusal tells the user, changes nothing.
  bool load(const QString& path, QWidget* dialogParent);
  // The file's bytes now; nothing when it cannot be read.
  std::optional<QByteArray> bytesOnDisk() const;
  // Asks before a save would replace a file someone else changed; true: go on.
  bool mayOverwrite(QWidget* dialogParent) const;
  void setLongLine(bool longLine);
  void watchLineLengths(int position, int added);

  QTextDocument* text_;
  QString pathName_;
  QString title_;
  ScriptFormat format_;
  LineEndStyle lineEndStyle_;
  // The file as loaded or last saved. While the text is unchanged these bytes are
  // written back: the edit widget folds line ends and a few characters.
  QByteArray savedBytes_;
  std::optional<QByteArray> keptOver_;  // the changed file the user went on editing over
  QList<ScriptProblem> problems_;
  bool longLine_ = false;
  bool loading_ = false;  // setText() has judged the lines already
  QList<ScriptProblem> keptMarks_;
  mutable QList<int> problemLines_;  // problemLine()'s, as of the text's revision
  mutable int problemLinesAt_ = -1;
  QString loadNotice_;
};
