#include "undo_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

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
      text_(new QPlainTextEdit(output, this)),
      buttons_(new QDialogButtonBox(this)) {
  setWindowTitle(title);
  auto* icon = new QLabel(this);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(iconOf(kind), nullptr, this).pixmap(side, side));
  summary_->setWordWrap(true);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);  // diff lines keep their columns
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setMinimumSize(fontMetrics().averageCharWidth() * 72, fontMetrics().height() * 16);

  if (kind == Kind::Ask) {
    buttons_->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    // Undoing writes over files: only a deliberate Yes does it.
    QPushButton* no = buttons_->button(QDialogButtonBox::No);
    no->setDefault(true);
    no->setFocus();
  } else {
    buttons_->setStandardButtons(QDialogButtonBox::Ok);
  }
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addWidget(summary_, 0, 1);
  layout->addWidget(text_, 1, 0, 1, 2);
  layout->addWidget(buttons_, 2, 0, 1, 2);
  layout->setColumnStretch(1, 1);
}
