#include "run_panel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "document.h"
#include "script_check.h"
#include "string_table.h"

namespace {

const QColor kErrorsColor(0xC0, 0x00, 0x00);
const QColor kLinkColor(0x00, 0x00, 0xC0);
const QColor kNoteColor(0x60, 0x60, 0x60);

// Seconds with one decimal, as the end line gives them.
QString seconds(qint64 milliseconds) {
  return QString::number(static_cast<double>(milliseconds) / 1000.0, 'f', 1);
}

}  // namespace

// The output as read-only text. A line that names a script line carries that number
// in its block; a click on its link or a double-click anywhere on it goes there.
class RunOutput : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit RunOutput(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("runOutput"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse);
    QFont mono = font();
    mono.setFamilies({QStringLiteral("WenQuanYi Micro Hei Mono")});
    mono.setStyleHint(QFont::Monospace);
    setFont(mono);
  }

  // Adds `text` as a line of its own in `colour`; `scriptLine` > 0 makes it a link.
  void addLine(const QString& text, const QColor& colour, int scriptLine = 0) {
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
      end.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    if (scriptLine > 0) {
      format.setForeground(kLinkColor);
      format.setFontUnderline(true);
      format.setAnchor(true);
      format.setAnchorHref(QString::number(scriptLine));
    }
    end.insertText(text, format);
    end.block().setUserState(scriptLine > 0 ? scriptLine : -1);
  }

 signals:
  void lineActivated(int line);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    QPlainTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor
                                                                          : Qt::PointingHandCursor);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QPlainTextEdit::mouseReleaseEvent(event);
    const QString link = anchorAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !link.isEmpty() && !textCursor().hasSelection())
      emit lineActivated(link.toInt());
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    const int line = cursorForPosition(event->position().toPoint()).block().userState();
    if (line > 0) {
      emit lineActivated(line);
      return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
  }
};

RunPanel::RunPanel(QWidget* parent)
    : QDockWidget(run_text::panelTitle(), parent),
      output_(new RunOutput(this)),
      summary_(new QLabel(this)),
      stop_(new QPushButton(run_text::stop(), this)) {
  setObjectName(QStringLiteral("runPanel"));
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  top->addWidget(summary_, 1);
  stop_->setToolTip(run_text::stopTip());
  stop_->setEnabled(false);
  top->addWidget(stop_);
  column->addLayout(top);
  column->addWidget(output_, 1);
  setWidget(body);
  connect(stop_, &QPushButton::clicked, this, &RunPanel::stop);
  connect(output_, &RunOutput::lineActivated, this, [this](int line) {
    if (doc_)
      emit lineActivated(doc_, line);
  });
}

QPlainTextEdit* RunPanel::output() const {
  return output_;
}

bool RunPanel::run(CTambloGUIDoc* doc, const QString& interpreterDirectory,
                   const QString& workingDirectory, QString* err) {
  if (isRunning()) {
    *err = run_text::stillRunning();
    return false;
  }
  auto* job = new RunJob(this);
  if (!job->start(interpreterDirectory, doc->pathName(), workingDirectory, err)) {
    job->deleteLater();
    return false;
  }
  if (job_)
    job_->deleteLater();
  job_ = job;
  doc_ = doc;
  scriptPath_ = QDir::toNativeSeparators(doc->pathName());
  setWindowTitle(run_text::panelTitle() + QStringLiteral(" - ") + doc->title());
  output_->clear();
  const QString shownDirectory = QDir::toNativeSeparators(workingDirectory);
  summary_->setText(run_text::started().arg(scriptPath_, shownDirectory));
  stop_->setEnabled(true);
  connect(job, &RunJob::line, this, &RunPanel::onLine);
  connect(job, &RunJob::finished, this, &RunPanel::onFinished);
  return true;
}

void RunPanel::stop() {
  if (!isRunning())
    return;
  job_->stop();
  summary_->setText(run_text::stopping());
}

void RunPanel::onLine(const QString& text, RunJob::Channel channel) {
  if (channel == RunJob::Channel::Output) {
    output_->addLine(text, palette().color(QPalette::Text));
    return;
  }
  // The interpreter names the failing entry as SCRIPT:LINE: error: CAUSE.
  const QList<ScriptProblem> said = parseCheckReport(text, scriptPath_);
  output_->addLine(text, kErrorsColor, said.isEmpty() ? 0 : said.first().line);
}

void RunPanel::onFinished(int status, qint64 milliseconds) {
  stop_->setEnabled(false);
  const bool stopped = job_ && job_->stopAsked();
  QString end;
  if (status < 0)
    end = run_text::crashed().arg(seconds(milliseconds));
  else
    end = (stopped ? run_text::stopped() : run_text::finished())
              .arg(status)
              .arg(seconds(milliseconds));
  output_->addLine(end, kNoteColor);
  summary_->setText(end);
  emit runFinished(status);
}

#include "run_panel.moc"
