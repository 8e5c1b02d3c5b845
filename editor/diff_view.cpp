#include "diff_view.h"

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>

namespace {

// The last line of a preview ("N files would change, M would be created, K commands
// not run.", or in the Chinese of po/zh_CN.po, which the editor asks for), of an undo's
// diff ("N files would be restored, M removed, K left as they are.") and of an undo
// ("Undone: N files restored, M removed.").
bool isSummary(const QString& line) {
  static const QRegularExpression summary(QString::fromUtf8(
      "^(?:\\d+ files? would change, \\d+ would be created, \\d+ commands? not run\\."
      "|\\d+ files? would be restored, \\d+ removed, \\d+ left as (?:it is|they are)\\."
      "|Undone(?: in part)?: \\d+ files? restored, \\d+ removed(?:, .*)?\\."
      "|\\d+ 个文件将被修改，\\d+ 个将被创建，\\d+ 条命令不运行。)$"));
  return summary.match(line).hasMatch();
}

// The line counts of a hunk's old and new side, from "@@ -A[,B] +C[,D] @@".
bool hunkCounts(const QString& line, qint64* oldLines, qint64* newLines) {
  static const QRegularExpression hunk(
      QStringLiteral("^@@ -\\d+(?:,(\\d+))? \\+\\d+(?:,(\\d+))? @@"));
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
    rehighlight();
  }

 protected:
  void highlightBlock(const QString& text) override {
    const QTextCharFormat* format = nullptr;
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
      kind = DiffLine::Header;
    } else if (isSummary(line)) {
      kind = DiffLine::Summary;
    }
    kinds.append(kind);
  }
  return kinds;
}

DiffView::DiffView(QWidget* parent)
    : QPlainTextEdit(parent), highlighter_(new DiffHighlighter(document())) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);  // a diff's lines keep their columns
  QFont mono(QStringLiteral("WenQuanYi Micro Hei Mono"));
  mono.setStyleHint(QFont::Monospace);
  setFont(mono);
}

QList<DiffLine> DiffView::showLines(const QStringList& lines) {
  setPlainText(lines.join(QLatin1Char('\n')));
  QList<DiffLine> kinds = classifyDiff(lines);
  highlighter_->setKinds(kinds);
  return kinds;
}
