/*
 * Puts a choice about text that could be lost to the user in a message box and turns the button
 * pressed into a bool or a RestoreAnswer. Both functions block in exec() until the user answers.
 * Nothing is reloaded, restored or discarded here; the caller acts on the result.
 */
#include "keep_questions.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "string_table.h"

bool AskToReload(QWidget* parent, const QString& title) {
  QMessageBox box(QMessageBox::Warning, document_text::messageTitle(),
                  keep_text::changedOnDisk().arg(title), QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.button(QMessageBox::Yes)->setText(keep_text::reload());
  box.button(QMessageBox::No)->setText(keep_text::keepMine());
  // The edits are what cannot be had back.
  box.setDefaultButton(QMessageBox::No);
  // Esc or closing the box counts as No, so only a deliberate Yes gives up the edits.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

namespace {

// A message box does not scroll: a long list is cut to what a screen shows.
constexpr int kListedDocuments = 10;

QString listed(const QStringList& documents) {
  QStringList lines = documents.mid(0, kListedDocuments);
  // Ten names are listed as they are; with eleven, the first ten are followed by one closing line.
  if (documents.size() > kListedDocuments)
    lines.append(keep_text::andMore().arg(documents.size()));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

RestoreAnswer AskToRestore(QWidget* parent, const QStringList& documents) {
  QMessageBox box(QMessageBox::Question, keep_text::restoreTitle(),
                  keep_text::askToRestore().arg(listed(documents)),
                  QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.button(QMessageBox::Yes)->setText(keep_text::restore());
  box.button(QMessageBox::Discard)->setText(keep_text::discard());
  box.button(QMessageBox::Cancel)->setText(keep_text::later());
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return RestoreAnswer::Restore;
    case QMessageBox::Discard:
      return RestoreAnswer::Discard;
    // Cancel, Esc and closing the box all end here, so dismissing the question never discards
    // anything.
    default:
      return RestoreAnswer::Later;
  }
}
