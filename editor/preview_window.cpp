/*
 * Shows an interpreter's output in a reusable window: DiffView displays the lines and returns
 * their kinds, from which the summary label is filled.
 */
#include "preview_window.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

#include "string_table.h"

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new DiffView(this)), summary_(new QLabel(this)) {
  setObjectName(QStringLiteral("previewWindow"));
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(summary_);
  resize(760, 520);
  auto* close = new QAction(this);
  close->setShortcut(Qt::Key_Escape);
  // Esc must also work while the focus is in the text, a child widget.
  close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(close);
  connect(close, &QAction::triggered, this, &QWidget::close);
}

void PreviewWindow::showPreview(const QString& title, const QString& output, int status) {
  setWindowTitle(preview_text::windowTitle().arg(title));
  QString shown = output;
  // Without this, "a\nb\n" would split into three lines, the last one empty.
  if (shown.endsWith(QLatin1Char('\n')))
    shown.chop(1);
  const QStringList lines = shown.split(QLatin1Char('\n'));
  const QList<DiffLine> kinds = text_->showLines(lines);
  // The index is used on `lines` too, so showLines must return one kind per line, in order.
  const qsizetype last = kinds.lastIndexOf(DiffLine::Summary);
  QString summary = last < 0 ? QString() : lines[last];
  // A failed run may still have printed a summary: the failure goes before it.
  if (status != 0) {
    const QString failed = preview_text::runWouldFail().arg(status);
    summary = summary.isEmpty() ? failed : failed + QStringLiteral("  ") + summary;
  }
  summary_->setText(summary);
  show();
  raise();
  activateWindow();
}
