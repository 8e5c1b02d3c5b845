/*
 * Shows the problems of one check as rows and turns an activated row back into a place in the
 * script. showProblems replaces the rows and the document together, and each problem row carries
 * its line number as item data. onItemActivated combines that number with the stored document and
 * emits lineActivated.
 */
#include "check_panel.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "document.h"
#include "string_table.h"

CheckPanel::CheckPanel(QWidget* parent)
    : QDockWidget(check_text::panelTitle(), parent), list_(new QTreeWidget(this)) {
  // QMainWindow::saveState() and restoreState() identify a dock by this name.
  setObjectName(QStringLiteral("checkPanel"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setHeaderLabels(check_text::columns());
  list_->header()->setStretchLastSection(true);
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  setWidget(list_);
  // Activation is a double-click or Enter, as the style has it.
  connect(list_, &QTreeWidget::itemActivated, this, &CheckPanel::onItemActivated);
}

// The title is read from `doc`, so it must not be null.
void CheckPanel::showProblems(CTambloGUIDoc* doc, const QList<ScriptProblem>& problems) {
  doc_ = doc;
  setWindowTitle(check_text::panelTitle() + QStringLiteral(" - ") + doc->title());
  list_->clear();
  QList<QTreeWidgetItem*> items;
  for (const ScriptProblem& problem : problems) {
    auto* item = new QTreeWidgetItem(
        QStringList{problem.line > 0 ? QString::number(problem.line) : QString(),
                    problem.error ? check_text::error() : check_text::warning(), problem.text});
    item->setData(0, Qt::UserRole, problem.line);
    item->setForeground(1, problem.error ? QColor(0xC0, 0, 0) : QColor(0x9A, 0x6A, 0));
    items.append(item);
  }
  if (problems.isEmpty())
    items.append(new QTreeWidgetItem(QStringList{QString(), QString(), check_text::noProblems()}));
  list_->addTopLevelItems(items);  // the list owns them from here
  show();
  raise();
}

void CheckPanel::onItemActivated(QTreeWidgetItem* item) {
  const int line = item->data(0, Qt::UserRole).toInt();
  // The "no problems" row has no stored line and reads as 0, so activating it does nothing, like a
  // problem without a line or a document already destroyed.
  if (doc_ && line > 0)
    emit lineActivated(doc_, line);
}
