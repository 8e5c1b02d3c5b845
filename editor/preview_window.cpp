/*
 * Shows the output of a preview run as a coloured diff with a summary line below it. showPreview
 * splits the output into lines, classifyDiff gives each line a kind, and DiffHighlighter colours
 * text block n by kind n, so the text and the kinds must come from the same string. Classification
 * goes by the line counts in the hunk headers, not by the first character alone.
 */
#include "preview_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "string_table.h"

namespace {

// The last line of a preview: "N files would change, M would be created, K commands
// not run."
bool isSummary(const QString& line) {
  // Anchored at both ends, so a longer line that merely contains such a sentence does not count.
  static const QRegularExpression summary(QStringLiteral(
      "^\\d+ files? would change, \\d+ would be created, \\d+ commands? not run\\.$"));
  return summary.match(line).hasMatch();
}

// The line counts of a hunk's old and new side, from "@@ -A[,B] +C[,D] @@".
bool hunkCounts(const QString& line, qint64* oldLines, qint64* newLines) {
  static const QRegularExpression hunk(
      QStringLiteral("^@@ -\\d+(?:,(\\d+))? \\+\\d+(?:,(\\d+))? @@"));
  // A count left out means 1: "@@ -5 +5,2 @@" gives 1 old and 2 new lines. Without a match the
  // outputs stay untouched, and text after the second "@@" is allowed.
  const QRegularExpressionMatch match = hunk.match(line);
  if (!match.hasMatch())
    return false;
  *oldLines = match.hasCaptured(1) ? match.captured(1).toLongLong() : 1;
  *newLines = match.hasCaptured(2) ? match.captured(2).toLongLong() : 1;
  return true;
}

}  // namespace

// Colours the preview's lines as classified when it was filled; the text is read-only.
class DiffHighlighter : public QSyntaxHighlighter {
 public:
  explicit DiffHighlighter(QTextDocument* parent) : QSyntaxHighlighter(parent) {
    header_.setFontWeight(QFont::Bold);
    hunk_.setForeground(QColor(0x00, 0x60, 0xA0));
    added_.setForeground(QColor(0x00, 0x70, 0x00));
    added_.setBackground(QColor(0xE6, 0xFF, 0xEC));
    removed_.setForeground(QColor(0xB0, 0x00, 0x00));
    removed_.setBackground(QColor(0xFF, 0xEB, 0xE9));
    summary_.setFontWeight(QFont::Bold);
  }

  void setKinds(QList<DiffLine> kinds) {
    kinds_ = std::move(kinds);
    // A change of kinds does not touch the document, so the highlighter has to be told to run
    // again.
    rehighlight();
  }

 protected:
  void highlightBlock(const QString& text) override {
    const QTextCharFormat* format = nullptr;
    // New text is highlighted before its kinds arrive, so a block may have no entry yet; value()
    // then falls back to Plain.
    switch (kinds_.value(currentBlock().blockNumber(), DiffLine::Plain)) {
      case DiffLine::Header:
        format = &header_;
        break;
      case DiffLine::Hunk:
        format = &hunk_;
        break;
      case DiffLine::Added:
        format = &added_;
        break;
      case DiffLine::Removed:
        format = &removed_;
        break;
      case DiffLine::Summary:
        format = &summary_;
        break;
      case DiffLine::Plain:
        return;
    }
    setFormat(0, static_cast<int>(text.size()), *format);
  }

 private:
  QList<DiffLine> kinds_;
  QTextCharFormat header_, hunk_, added_, removed_, summary_;
};

QList<DiffLine> classifyDiff(const QStringList& lines) {
  QList<DiffLine> kinds;
  kinds.reserve(lines.size());
  qint64 oldLeft = 0;
  qint64 newLeft = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    DiffLine kind = DiffLine::Plain;
    if (oldLeft > 0 || newLeft > 0) {
      if (line.startsWith(QLatin1Char('-'))) {
        kind = DiffLine::Removed;
        --oldLeft;
      } else if (line.startsWith(QLatin1Char('+'))) {
        kind = DiffLine::Added;
        --newLeft;
      } else {
        // A context line belongs to both sides.
        --oldLeft;
        --newLeft;
      }
    } else if (hunkCounts(line, &oldLeft, &newLeft)) {
      kind = DiffLine::Hunk;
    } else if ((line.startsWith(QLatin1String("--- ")) && i + 1 < lines.size() &&
                lines[i + 1].startsWith(QLatin1String("+++ "))) ||
               (line.startsWith(QLatin1String("+++ ")) && i > 0 &&
                kinds.last() == DiffLine::Header) ||
               (line.startsWith(QLatin1String("line ends: ")) && i > 0 &&
                kinds.last() == DiffLine::Header)) {
      // A header needs its neighbours: "--- " counts only with "+++ " on the next line, while "+++
      // " and "line ends: " count only right after a header line. Elsewhere such lines stay plain.
      kind = DiffLine::Header;
    } else if (isSummary(line)) {
      kind = DiffLine::Summary;
    }
    kinds.append(kind);
  }
  return kinds;
}

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new QPlainTextEdit(this)), summary_(new QLabel(this)) {
  setObjectName(QStringLiteral("previewWindow"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("WenQuanYi Micro Hei Mono"));
  mono.setStyleHint(QFont::Monospace);
  text_->setFont(mono);
  highlighter_ = new DiffHighlighter(text_->document());  // the document owns it
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(summary_);
  resize(760, 520);
}

void PreviewWindow::showPreview(const QString& title, const QString& output, int status) {
  setWindowTitle(preview_text::windowTitle().arg(title));
  QString shown = output;
  // Without this, "a\nb\n" would split into three lines, the last one empty.
  if (shown.endsWith(QLatin1Char('\n')))
    shown.chop(1);
  const QStringList lines = shown.split(QLatin1Char('\n'));
  text_->setPlainText(shown);
  const QList<DiffLine> kinds = classifyDiff(lines);
  // Comes after setPlainText, because the kinds belong to the blocks of the new text.
  highlighter_->setKinds(kinds);
  // Takes the last match, should an earlier line outside a hunk read like a summary; with none the
  // label starts out empty.
  const qsizetype last = kinds.lastIndexOf(DiffLine::Summary);
  QString summary = last < 0 ? QString() : lines[last];
  // A failed run is named first, with the summary after it if the output still had one.
  if (status != 0) {
    const QString failed = preview_text::runWouldFail().arg(status);
    summary = summary.isEmpty() ? failed : failed + QStringLiteral("  ") + summary;
  }
  summary_->setText(summary);
  show();
  // The window may already be open behind others, where show() alone would not bring it forward.
  raise();
  activateWindow();
}
