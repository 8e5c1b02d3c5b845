/*
 * Keeps the panes in step with three sources: the script window handed to followView, the
 * directory handed to showRunDirectory, and the keyboard's lock keys. followView ties the document
 * panes to one view and its document through connections held in viewLinks_, and drops those
 * before it ties the next. The lock keys are read by updateIndicators, which an application-wide
 * event filter calls on key events and when the main window is activated. A pane with nothing to
 * say has its text emptied and is not hidden, so it keeps its place.
 */
#include "frame_status_bar.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>

#include "commands.h"
#include "document.h"
#include "lock_keys.h"
#include "string_table.h"
#include "view.h"

namespace {

// updateIndicators pairs these by position with its readings, and indicators_ is filled in the
// same order, so the order here must stay caps, num, scroll.
constexpr int kIndicators[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace

FrameStatusBar::FrameStatusBar(QWidget* parent)
    : QStatusBar(parent), message_(new QLabel(LoadString(AFX_IDS_IDLEMESSAGE), this)) {
  setObjectName(QString::number(ID_VIEW_STATUS_BAR));
  message_->setObjectName(QString::number(AFX_IDS_IDLEMESSAGE));
  addWidget(message_, 1);
  runDirectory_ = addPane(ID_INDICATOR_RUN_DIR);
  // A path has no usual width, so the minimum set by addPane is lifted and a long directory does
  // not force the window wide.
  runDirectory_->setMinimumWidth(0);
  runDirectory_->setToolTip(LoadString(ID_INDICATOR_RUN_DIR));
  position_ = addPane(ID_INDICATOR_POSITION);
  encoding_ = addPane(ID_INDICATOR_ENCODING);
  lineEnd_ = addPane(ID_INDICATOR_LINE_END);
  readOnly_ = addPane(ID_INDICATOR_READ_ONLY);
  for (int id : kIndicators) {
    indicators_.append(addPane(id));
  }
  // Key events go to whichever window has the focus, not to this bar, so the filter sits on the
  // application. The indicator panes exist by now, as the filter may write to them.
  qApp->installEventFilter(this);
  updateIndicators();
}

QLabel* FrameStatusBar::addPane(int id) {
  auto* pane = new QLabel(this);
  pane->setObjectName(QString::number(id));
  pane->setAlignment(Qt::AlignCenter);
  pane->setFrameShape(QFrame::Panel);
  pane->setFrameShadow(QFrame::Sunken);
  // Room for the pane's widest usual text, so the panes never jump.
  pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(LoadString(id)) + 8);
  addPermanentWidget(pane);
  return pane;
}

void FrameStatusBar::followView(CTambloGUIView* view) {
  // The earlier view may still be open; if its links stayed, its caret moves would overwrite the
  // panes of the new one.
  for (const QMetaObject::Connection& link : viewLinks_) {
    disconnect(link);
  }
  viewLinks_.clear();
  CTambloGUIDoc* doc = view ? view->doc() : nullptr;
  if (!doc) {
    for (QLabel* pane : {position_, encoding_, lineEnd_, readOnly_}) {
      pane->clear();
    }
    return;
  }
  const auto showPosition = [this, view] {
    position_->setText(CaretPositionText(view->caretLine(), view->caretColumn()));
  };
  const auto showFormat = [this, doc] {
    encoding_->setText(EncodingText(doc->format()));
    lineEnd_->setText(LineEndText(doc->lineEndStyle()));
    readOnly_->setText(doc->isReadOnly() ? LoadString(ID_INDICATOR_READ_ONLY) : QString());
  };
  viewLinks_ = {
      connect(view, &QPlainTextEdit::cursorPositionChanged, this, showPosition),
      connect(doc, &CTambloGUIDoc::formatChanged, this, showFormat),
      connect(doc, &CTambloGUIDoc::titleChanged, this, showFormat),
  };
  // The signals report only later changes, so the panes are filled once now.
  showPosition();
  showFormat();
}

void FrameStatusBar::showRunDirectory(const QString& directory) {
  const QString shown = QDir::toNativeSeparators(directory);
  runDirectory_->setText(shown.isEmpty() ? QString() : run_text::directory().arg(shown));
  // The pane can be narrower than its text, so the tooltip carries the whole path on a second
  // line.
  runDirectory_->setToolTip(LoadString(ID_INDICATOR_RUN_DIR) + QLatin1Char('\n') + shown);
}

void FrameStatusBar::blankIdleMessage(bool blank) {
  message_->setText(blank ? QString() : LoadString(AFX_IDS_IDLEMESSAGE));
}

bool FrameStatusBar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Every key reaches a window first; one reading per key is enough.
      if (watched->isWindowType()) {
        updateIndicators();
      }
      break;
    case QEvent::WindowActivate:
      // The lock keys may have been switched while another program had the keyboard, and no key
      // event would have told of it here.
      if (watched == window()) {
        updateIndicators();
      }
      break;
    default:
      break;
  }
  // The filter only watches: the result comes from the base class, so keys still reach their
  // targets.
  return QStatusBar::eventFilter(watched, event);
}

void FrameStatusBar::updateIndicators() {
  // When the lock keys cannot be read, all three panes go blank instead of showing an old state.
  const std::optional<LockKeys> keys = ReadLockKeys();
  const bool on[] = {keys && keys->caps, keys && keys->num, keys && keys->scroll};
  for (int i = 0; i < indicators_.size(); ++i) {
    indicators_[i]->setText(on[i] ? LoadString(kIndicators[i]) : QString());
  }
}
