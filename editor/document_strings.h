#pragma once

#include <QString>

// The texts the script document and its view show.
namespace document_text {

inline QString messageTitle() {
  return QStringLiteral("TambloGUI");
}
inline QString fileFilters() {
  return QStringLiteral("Tamb 文件 (*.tmb);;所有文件 (*.*)");
}
inline QString defaultExtension() {
  return QStringLiteral("tmb");
}
inline QString saveAsTitle() {
  return QStringLiteral("保存为");
}

// %1 is the file name or, for a never-saved document, its title.
inline QString askToSave() {
  return QStringLiteral("将改动保存到 %1？");
}
// %1 is the full path.
inline QString askToReplace() {
  return QStringLiteral("%1 已存在。\n要替换它吗？");
}

inline QString fileTooLarge() {
  return QStringLiteral("该文件太大，无法打开。");
}
inline QString failedToOpen() {
  return QStringLiteral("打开文档失败。");
}
inline QString unexpectedFormat() {
  return QStringLiteral("非预期的文件格式。");
}
inline QString failedToSave() {
  return QStringLiteral("保存文档失败。");
}
// %1 is the full path.
inline QString fileNotFound() {
  return QStringLiteral("没有找到 %1。");
}
inline QString accessDenied() {
  return QStringLiteral("对 %1 的存取被拒绝。");
}
inline QString diskFull() {
  return QStringLiteral("在存取 %1 时磁盘已满。");
}

inline QString noPrinter() {
  return QStringLiteral("没有可用的打印机。");
}
inline QString noPrinterOfferPdf() {
  return QStringLiteral("没有可用的打印机。\n要打印到 PDF 文件吗？");
}
inline QString printToPdfTitle() {
  return QStringLiteral("打印到文件");
}
inline QString pdfFilters() {
  return QStringLiteral("PDF 文件 (*.pdf)");
}

}  // namespace document_text
