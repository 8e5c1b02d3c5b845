// Stand-in script document: plain whole-file load and save, just enough for the
// frames to be built and tested against. The real document replaces this file.
#pragma once

#include <QObject>
#include <QString>

class QTextDocument;
class QWidget;

class CTambloGUIDoc : public QObject {
  Q_OBJECT
 public:
  explicit CTambloGUIDoc(QObject* parent = nullptr);
  // An untitled document named `title` ("Tamb1", "Tamb2", ...).
  void newDocument(const QString& title);
  // Loads `path`; on refusal shows its own message box (parent `dialogParent`)
  // and returns false (the caller then discards the document).
  bool openDocument(const QString& path, QWidget* dialogParent);
  bool save(QWidget* dialogParent);    // goes to saveAs when never saved
  bool saveAs(QWidget* dialogParent);  // file dialog, ".tmb" rule, replace prompt
  // The save prompt before closing the last window / exit / run:
  // true = go on (saved, or discarded), false = cancelled.
  bool saveModified(QWidget* dialogParent);
  QString pathName() const;  // full path; empty while never saved
  QString title() const;     // file name, or "Tamb1" while untitled
  bool isModified() const;
  QTextDocument* textDocument() const;  // the one text all views share
 signals:
  void titleChanged(const QString& title);
  void modifiedChanged(bool modified);

 private:
  bool write(const QString& path, QWidget* dialogParent);
  void setPathName(const QString& path);

  QTextDocument* text_;
  QString path_;
  QString title_;
};
