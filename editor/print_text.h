#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

// Which printers there are, as far as printing a script cares.
struct PrinterSetUp {
  bool anyPrinter = false;      // the print dialog has one to offer
  bool defaultPrinter = false;  // printing without a dialog has somewhere to go
};

PrinterSetUp printerSetUp();

// Prints the text of `view` page by page, on a printer chosen in the print dialog or,
// without a dialog, on the default printer. With no printer to print on the user is
// told so and, where a dialog is shown, offered a PDF file instead.
void printText(QPlainTextEdit* view, const QString& documentName, QWidget* dialogParent,
               bool withDialog, const PrinterSetUp& printers);
