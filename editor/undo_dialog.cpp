/*
 * Builds the dialog that asks about an undo or reports its result. The constructor does all the
 * work: it picks icon and buttons by kind, passes the output to the DiffView line by line, and
 * uses the line kinds that come back to repeat the last summary line below the text. The caller
 * reads the answer from the dialog's result.
 */
#include "undo_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "diff_view.h"

namespace {

QStyle::StandardPixmap iconOf(UndoDialog::Kind kind) {
  switch (kind) {
    case UndoDialog::Kind::Ask:
      return QStyle::SP_MessageBoxQuestion;
    case UndoDialog::Kind::Done:
      return QStyle::SP_MessageBoxInformation;
    case UndoDialog::Kind::Failed:
      break;
  }
  return QStyle::SP_MessageBoxWarning;
}

}  // namespace

UndoDialog::UndoDialog(Kind kind, const QString& title, const QString& summary,
                       const QString& output, QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      summary_(new QLabel(summary, this)),
      text_(new DiffView(this)),
      counts_(new QLabel(this)),
      buttons_(new QDialogButtonBox(this)) {
  setWindowTitle(title);
  auto* icon = new QLabel(this);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(iconOf(kind), nullptr, this).pixmap(side, side));
  summary_->setWordWrap(true);
  QString shown = output;
  // Output that ends in a line feed would otherwise split into one extra, empty line.
  if (shown.endsWith(QLatin1Char('\n')))
    shown.chop(1);
  const QStringList lines = shown.split(QLatin1Char('\n'));
  // The interpreter's counts, under the text as a preview's are, seen without scrolling.
  const qsizetype last = text_->showLines(lines).lastIndexOf(DiffLine::Summary);
  // The index found among the line kinds is used on lines, so both lists must run in parallel.
  // Without a summary line the label stays empty.
  counts_->setText(last < 0 ? QString() : lines[last]);
  counts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QFontMetrics metrics = text_->fontMetrics();
  // Room for about 80 average characters by 18 lines in the text's own font.
  text_->setMinimumSize(metrics.averageCharWidth() * 80, metrics.height() * 18);

  if (kind == Kind::Ask) {
    buttons_->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    // Undoing writes over files: only a deliberate Yes does it.
    QPushButton* no = buttons_->button(QDialogButtonBox::No);
    // As the default button, No answers Enter; with the focus it answers Space too.
    no->setDefault(true);
    no->setFocus();
  } else {
    buttons_->setStandardButtons(QDialogButtonBox::Ok);
  }
  // OK also emits accepted, so an accepted result means consent only for Kind::Ask.
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addWidget(summary_, 0, 1);
  layout->addWidget(text_, 1, 0, 1, 2);
  layout->addWidget(counts_, 2, 0, 1, 2);
  layout->addWidget(buttons_, 3, 0, 1, 2);
  layout->setColumnStretch(1, 1);
}
