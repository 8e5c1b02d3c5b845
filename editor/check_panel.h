// The dockable list of what the last check found in a script: line, kind and text of
// each problem. Activating a problem asks for its line to be shown.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include "script_check.h"

class CTambloGUIDoc;
class QTreeWidget;
class QTreeWidgetItem;

class CheckPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit CheckPanel(QWidget* parent = nullptr);

  // Lists `problems` of `doc`; an empty list says that the check found none.
  void showProblems(CTambloGUIDoc* doc, const QList<ScriptProblem>& problems);
  // The document whose problems are listed; null once it is closed.
  CTambloGUIDoc* document() const { return doc_; }
  QTreeWidget* list() const { return list_; }

 signals:
  void lineActivated(CTambloGUIDoc* doc, int line);

 private:
  void onItemActivated(QTreeWidgetItem* item);

  QTreeWidget* list_;
  QPointer<CTambloGUIDoc> doc_;
};
