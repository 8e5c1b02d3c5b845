// The dockable list of what the last check found in a script: line, kind and text of
// each problem. The lines follow the document's edits, as its underlines do; the list
// goes with the document when it is closed. Activating a problem asks for its line.
#pragma once

#include <QDockWidget>
#include <QMetaObject>
#include <QPointer>

#include "script_check.h"

class CTambloGUIDoc;
class QTreeWidget;
class QTreeWidgetItem;

class CheckPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit CheckPanel(QWidget* parent = nullptr);

  // Lists the problems of `doc`; an empty list says that the check found none.
  void showProblems(CTambloGUIDoc* doc);
  // A line of the panel's own below the problems.
  void addNote(const QString& text);
  // Makes problem `index` of the document the current row.
  void selectProblem(qsizetype index);
  // The document whose problems are listed; null once it is closed.
  CTambloGUIDoc* document() const { return doc_; }
  QTreeWidget* list() const { return list_; }

 signals:
  void lineActivated(CTambloGUIDoc* doc, int line);

 private:
  void onItemActivated(QTreeWidgetItem* item);
  void showLines();
  void forget();

  QTreeWidget* list_;
  QPointer<CTambloGUIDoc> doc_;
  QList<QMetaObject::Connection> docLinks_;
};
