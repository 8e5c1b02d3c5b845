/*
 * Shows output as coloured lines and turns clicks into script line numbers. addLine() stores the
 * number twice: as the link's address, which the move and release handlers read with anchorAt(),
 * and as the block's user state, which the double-click handler reads. Both ways end in
 * lineActivated().
 */
#include "run_output.h"

#include <QMouseEvent>
#include <QTextBlock>

namespace {

const QColor kLinkColor(0x00, 0x00, 0xC0);

}  // namespace

RunOutput::RunOutput(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("runOutput"));
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // The links are followed here: the text control's own handling would select the
  // link's text on a click.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont mono = font();
  mono.setFamilies({QStringLiteral("WenQuanYi Micro Hei Mono")});
  mono.setStyleHint(QFont::Monospace);
  setFont(mono);
}

void RunOutput::addLine(const QString& text, const QColor& colour, int scriptLine) {
  // A cursor of its own adds the text, so the user's selection is not replaced. The read-only
  // setting holds back the user's typing, not this cursor.
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  if (!document()->isEmpty())
    end.insertBlock();
  QTextCharFormat format;
  format.setForeground(colour);
  // A link's colour takes the place of the caller's.
  if (scriptLine > 0) {
    format.setForeground(kLinkColor);
    format.setFontUnderline(true);
    format.setAnchor(true);
    format.setAnchorHref(QString::number(scriptLine));
  }
  end.insertText(text, format);
  // -1 is also the state of a block that was never given one, so plain lines fail the test in
  // mouseDoubleClickEvent().
  end.block().setUserState(scriptLine > 0 ? scriptLine : -1);
}

void RunOutput::mouseMoveEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseMoveEvent(event);
  const bool onLink = !anchorAt(event->position().toPoint()).isEmpty();
  viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void RunOutput::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  const QString link = anchorAt(event->position().toPoint());
  // A drag that selected text is no click on the link.
  if (event->button() == Qt::LeftButton && !link.isEmpty() && !textCursor().hasSelection())
    emit lineActivated(link.toInt());
}

void RunOutput::mouseDoubleClickEvent(QMouseEvent* event) {
  // The block is asked, not the link, so the empty space beside the text counts too. On such a
  // line the base class is not called, and no word gets selected.
  const int line = cursorForPosition(event->position().toPoint()).block().userState();
  if (line > 0) {
    emit lineActivated(line);
    return;
  }
  QPlainTextEdit::mouseDoubleClickEvent(event);
}
