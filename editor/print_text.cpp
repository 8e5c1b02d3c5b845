/*
 * Sends the text of an editor view to a printer or to a PDF file. The printer set-up is queried
 * separately and passed in, so printText decides from that value alone whether to warn, to offer a
 * PDF or to print. Its two early exits cover the cases without a usable printer; past them one
 * QPrinter serves both the dialog and the direct route.
 */
#include "print_text.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "string_table.h"

namespace {

void printToPdf(QPlainTextEdit* view, const QString& documentName, QWidget* dialogParent) {
  // completeBaseName drops only the last suffix: "site.v2.tmb" is proposed as "site.v2.pdf", in
  // the current directory.
  const QString proposal =
      QDir::current().filePath(QFileInfo(documentName).completeBaseName() + QStringLiteral(".pdf"));
  const QString path = QFileDialog::getSaveFileName(dialogParent, document_text::printToPdfTitle(),
                                                    proposal, document_text::pdfFilters());
  if (path.isEmpty())
    return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(documentName);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  view->print(&printer);
}

}  // namespace

PrinterSetUp printerSetUp() {
  return {!QPrinterInfo::availablePrinterNames().isEmpty(),
          !QPrinterInfo::defaultPrinter().isNull()};
}

void printText(QPlainTextEdit* view, const QString& documentName, QWidget* dialogParent,
               bool withDialog, const PrinterSetUp& printers) {
  if (withDialog && !printers.anyPrinter) {
    const auto answer = QMessageBox::warning(dialogParent, document_text::messageTitle(),
                                             document_text::noPrinterOfferPdf(),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
      printToPdf(view, documentName, dialogParent);
    return;
  }
  if (!withDialog && !printers.defaultPrinter) {
    QMessageBox::warning(dialogParent, document_text::messageTitle(), document_text::noPrinter());
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(documentName);
  if (withDialog) {
    // The dialog stores the user's choices in `printer`, so the same object must be printed on
    // afterwards.
    QPrintDialog dialog(&printer, dialogParent);
    if (dialog.exec() != QDialog::Accepted)
      return;
  }
  view->print(&printer);
}
