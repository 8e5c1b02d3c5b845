/*
 * Controls how a script window closes and which windows still count as open. closeEvent sets
 * closing_ before the base class runs, and LiveFrames leaves such frames out although the MDI area
 * still lists them. The title helpers work as a pair: one escapes a name for Qt's modified mark,
 * the other undoes it.
 */
#include "child_frame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "commands.h"
#include "document.h"
#include "pictures.h"
#include "view.h"

CChildFrame::CChildFrame(CTambloGUIView* view, QWidget* parent)
    : QMdiSubWindow(parent), view_(view) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(view);
  setWindowIcon(AppIcon(IDR_TAMBTYPE));
}

CTambloGUIDoc* CChildFrame::doc() const {
  return view_->doc();
}

void CChildFrame::closeWithoutPrompt() {
  prompted_ = true;
  close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // Only the last window of a document offers to save it.
  if (!prompted_ && isLastOfDocument() && !doc()->saveModified(this)) {
    event->ignore();
    return;
  }
  closing_ = true;  // already gone for whoever the MDI area activates next
  QMdiSubWindow::closeEvent(event);
  if (!event->isAccepted()) {
    // The close was refused, so the frame counts as live again.
    closing_ = false;
    return;
  }
  emit frameClosed(this);
}

bool CChildFrame::isLastOfDocument() const {
  for (const CChildFrame* other : LiveFrames(mdiArea())) {
    if (other != this && other->doc() == doc()) {
      return false;
    }
  }
  return true;
}

QString ModifiableTitle(QString name) {
  // Qt shows a doubled mark literally: "a[*]b" becomes "a[*][*]b[*]", where the last one is the
  // real mark.
  name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  return name + QLatin1String("[*]");
}

QString ShownTitle(const QWidget* window) {
  QString title = window->windowTitle();
  const qsizetype mark = title.lastIndexOf(QLatin1String("[*]"));
  // Escaped marks come in pairs, so an odd count means a real one at the end. "a[*][*]b[*]" has
  // three and shows as "a[*]b*" when modified.
  if (mark >= 0 && title.count(QStringLiteral("[*]")) % 2 == 1) {
    title.replace(mark, 3, window->isWindowModified() ? QStringLiteral("*") : QString());
  }
  title.replace(QLatin1String("[*][*]"), QLatin1String("[*]"));
  return title;
}

QList<CChildFrame*> LiveFrames(const QMdiArea* area) {
  QList<CChildFrame*> frames;
  if (!area) {
    return frames;
  }
  for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (frame && !frame->isClosing()) {
      frames.append(frame);
    }
  }
  return frames;
}
