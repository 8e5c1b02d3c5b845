/*
 * Shows a document's problems as rows of a tree, each tied to its problem by a stored index rather
 * than by a fixed line number. showProblems drops the previous document's rows and connections,
 * links to the new document and fills the list. From then on an edit makes showLines ask the
 * document for the current lines again, and the document's destruction empties and hides the
 * panel. Activating a row looks its line up afresh before the signal goes out.
 */
#include "check_panel.h"

#include <QHeaderView>
#include <QTextDocument>
#include <QTreeWidget>

#include "document.h"
#include "string_table.h"

namespace {

// Each problem's row holds its index among the document's problems; other rows -1.
constexpr int kIndexRole = Qt::UserRole;

}  // namespace

CheckPanel::CheckPanel(QWidget* parent)
    : QDockWidget(check_text::panelTitle(), parent), list_(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("checkPanel"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setHeaderLabels(check_text::columns());
  list_->header()->setStretchLastSection(true);
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  setWidget(list_);
  setFocusProxy(list_);
  // Activation is a double-click or Enter, as the style has it.
  connect(list_, &QTreeWidget::itemActivated, this, &CheckPanel::onItemActivated);
}

void CheckPanel::showProblems(CTambloGUIDoc* doc) {
  // Has to come first: it resets doc_ and docLinks_, which are set next, and a document checked
  // twice would otherwise have its edits connected twice.
  forget();
  doc_ = doc;
  docLinks_ = {
      connect(doc->textDocument(), &QTextDocument::contentsChanged, this, &CheckPanel::showLines),
      connect(doc, &QObject::destroyed, this,
              [this] {
                forget();
                hide();
              }),
  };
  setWindowTitle(check_text::panelTitle() + QStringLiteral(" - ") + doc->title());
  const QList<ScriptProblem>& problems = doc->problems();
  QList<QTreeWidgetItem*> items;
  for (qsizetype i = 0; i < problems.size(); ++i) {
    const ScriptProblem& problem = problems[i];
    auto* item = new QTreeWidgetItem(QStringList{
        QString(), problem.error ? check_text::error() : check_text::warning(), problem.text});
    item->setData(0, kIndexRole, static_cast<int>(i));
    item->setForeground(1, problem.error ? QColor(0xC0, 0, 0) : QColor(0x9A, 0x6A, 0));
    items.append(item);
  }
  if (problems.isEmpty())
    addNote(check_text::noProblems());
  list_->addTopLevelItems(items);  // the list owns them from here
  showLines();
  show();
  raise();
}

void CheckPanel::addNote(const QString& text) {
  auto* item = new QTreeWidgetItem(QStringList{QString(), QString(), text});
  item->setData(0, kIndexRole, -1);
  list_->addTopLevelItem(item);
}

void CheckPanel::selectProblem(qsizetype index) {
  for (int row = 0; row < list_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    // Compared by stored index, not by row number, so a note's -1 cannot match a problem's index
    // of 0 or more. Without a match the current row stays as it was.
    if (item->data(0, kIndexRole).toInt() == index) {
      list_->setCurrentItem(item);
      list_->scrollToItem(item);
      return;
    }
  }
}

// The line column as the document reads now.
void CheckPanel::showLines() {
  if (!doc_)
    return;
  for (int row = 0; row < list_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    const int index = item->data(0, kIndexRole).toInt();
    // A note, or a problem whose line comes back as 0 or less, gets a blank column; a line of 12
    // shows as "12".
    const int line = index >= 0 ? doc_->problemLine(index) : 0;
    item->setText(0, line > 0 ? QString::number(line) : QString());
  }
}

void CheckPanel::forget() {
  // Without this, edits to the former document would keep refreshing a list that now shows
  // another.
  for (const QMetaObject::Connection& link : docLinks_)
    disconnect(link);
  docLinks_.clear();
  doc_ = nullptr;
  list_->clear();
  setWindowTitle(check_text::panelTitle());
}

void CheckPanel::onItemActivated(QTreeWidgetItem* item) {
  const int index = item->data(0, kIndexRole).toInt();
  if (!doc_ || index < 0)
    return;
  if (const int line = doc_->problemLine(index); line > 0)
    emit lineActivated(doc_, line);
}
