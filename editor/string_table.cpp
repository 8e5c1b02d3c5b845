/*
 * Supplies the texts the editor shows, from two sources. Shell strings sit in one constant table
 * under their command numbers: LoadString scans it, and CommandPrompt, CommandToolTip and
 * DocString cut what it finds at line feeds. The remaining texts come from small functions grouped
 * by the part of the editor that shows them; they return templates whose %1 and %2 the caller
 * fills with arg(), while the status-bar functions fill in or choose their text themselves.
 * Nothing here changes at run time, so calls need no setup and no order.
 */
#include "string_table.h"

#include <QStringList>

#include "commands.h"

namespace {

// One numbered string. The table holds plain pointers to UTF-16 literals, so it is built at
// compile time and owns no memory.
struct Entry {
  int id;
  // Ends at its terminating null, the only mark of its length; line feeds inside it separate
  // fields.
  const char16_t* text;
};

// Kept in number order, as a resource compiler would list it.
constexpr Entry kStrings[] = {
    {IDR_MAINFRAME, u"TambloGUI"},
    {IDR_TAMBTYPE, u"\nTamb\nTamb\nTamb 文件 (*.tmb)\n.tmb\nTambloGUI.Document\nTamb Document"},
    {ID_RUN_SCRIPT, u"运行脚本"},
    {ID_SYNTAX_TABLE, u"语法表"},
    {ID_INDICATOR_POSITION, u"行 9999, 列 999"},
    {ID_INDICATOR_ENCODING, u"UTF-8 BOM"},
    {ID_INDICATOR_LINE_END, u"CR LF"},
    {ID_CHECK_SCRIPT, u"检查脚本中的问题，不改动任何文件\n检查"},
    {ID_PREVIEW_SCRIPT, u"显示运行将做的改动，不写入任何文件\n预览"},
    {ID_UNDO_RUN, u"将上次运行改动的文件恢复原样\n撤消上次运行"},
    {ID_RUN_IN_EDITOR, u"运行脚本，输出显示在编辑器的运行结果窗口中\n在编辑器中运行"},
    {ID_RUN_IN_SCRIPT_FOLDER, u"运行、检查和预览时以脚本所在目录为当前目录\n在脚本所在目录中运行"},
    {ID_NEXT_PROBLEM, u"转到检查发现的下一个问题\n下一个问题"},
    {ID_PREV_PROBLEM, u"转到检查发现的上一个问题\n上一个问题"},
    {ID_SHOW_PROBLEMS, u"将焦点移到检查结果窗口\n检查结果"},
    {ID_INDICATOR_RUN_DIR, u"运行、检查和预览所用的当前目录"},
    {ID_FILE_REOPEN, u"以另一种编码重新读取活动文档"},
    {ID_FILE_REOPEN_UTF8, u"以 UTF-8 编码重新读取活动文档\nUTF-8"},
    {ID_FILE_REOPEN_GB18030, u"以 GB18030 编码重新读取活动文档\nGB18030"},
    {ID_VIEW_ZOOM_IN, u"放大正文\n放大"},
    {ID_VIEW_ZOOM_OUT, u"缩小正文\n缩小"},
    {ID_VIEW_ZOOM_RESET, u"以原始大小显示正文\n原始大小"},
    {ID_VIEW_WORD_WRAP, u"在窗口边缘折行显示长行\n自动换行"},
    {ID_VIEW_SHOW_BLANKS, u"在每一行显示空格和制表符\n显示空格和制表符"},
    {ID_VIEW_TABBED, u"以标签页排列脚本窗口\n标签页"},
    {ID_INDICATOR_READ_ONLY, u"只读"},
    {ID_EDIT_INSERT_ENTRIES, u"在插入点插入一个目录下各文件的条目行\n插入文件列表"},
    {AFX_IDS_APP_TITLE, u"TambloGUI"},
    {AFX_IDS_IDLEMESSAGE, u"就绪"},
    {ID_FILE_NEW, u"建立新文档\n新建"},
    {ID_FILE_OPEN, u"打开一个现有文档\n打开"},
    {ID_FILE_CLOSE, u"关闭活动文档\n关闭"},
    {ID_FILE_SAVE, u"保存活动文档\n保存"},
    {ID_FILE_SAVE_AS, u"将活动文档以一个新文件名保存\n另存为"},
    {ID_FILE_SAVE_ALL, u"保存所有已修改的文档\n全部保存"},
    {ID_FILE_MRU_FILE1, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 1, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 2, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 3, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 4, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 5, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 6, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 7, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 8, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 9, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 10, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 11, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 12, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 13, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 14, u"打开该文档"},
    {ID_FILE_MRU_FILE1 + 15, u"打开该文档"},
    {ID_EDIT_CLEAR, u"删除被选对象\n删除"},
    {ID_EDIT_CLEAR_ALL, u"全部删除\n全部删除"},
    {ID_EDIT_COPY, u"复制被选对象并将其置于剪贴板上\n复制"},
    {ID_EDIT_CUT, u"剪切被选对象并将其置于剪贴板上\n剪切"},
    {ID_EDIT_FIND, u"查找指定的正文\n查找"},
    {ID_EDIT_PASTE, u"插入剪贴板内容\n粘贴"},
    {ID_EDIT_REPEAT, u"重复上一步操作\n重复"},
    {ID_EDIT_REPLACE, u"用不同的正文替换特定的正文\n替换"},
    {ID_EDIT_SELECT_ALL, u"选定整个文档\n全选"},
    {ID_EDIT_UNDO, u"撤消最后一步操作\n撤消"},
    {ID_EDIT_REDO, u"重新执行先前已撤消的操作\n重新执行"},
    {ID_EDIT_FIND_PREV, u"查找上一个匹配的正文\n查找上一个"},
    {ID_EDIT_GOTO_LINE, u"转到指定的行\n转到"},
    {ID_WINDOW_NEW, u"为活动文档打开另一个窗口\n新建窗口"},
    {ID_WINDOW_ARRANGE, u"将图标排列在窗口底部\n排列图标"},
    {ID_WINDOW_CASCADE, u"排列窗口成相互重叠\n层叠窗口"},
    {ID_WINDOW_TILE_HORZ, u"排列窗口成互不重叠\n平铺窗口"},
    {ID_WINDOW_TILE_VERT, u"排列窗口成互不重叠\n平铺窗口"},
    {ID_WINDOW_SPLIT, u"将活动的窗口分隔成窗格\n分隔"},
    {ID_WINDOW_CLOSE_ALL, u"关闭所有文档；提示保存文档\n全部关闭"},
    {ID_APP_ABOUT, u"显示程序信息，版本号和版权\n关于"},
    {ID_APP_EXIT, u"退出应用程序；提示保存文档\n退出"},
    {ID_NEXT_PANE, u"切换到下一个窗格\n下一窗格"},
    {ID_PREV_PANE, u"切换回前一个窗格\n前一窗格"},
    {ID_INDICATOR_EXT, u"扩展"},
    {ID_INDICATOR_CAPS, u"大写"},
    {ID_INDICATOR_NUM, u"数字"},
    {ID_INDICATOR_SCRL, u"滚动"},
    {ID_INDICATOR_OVR, u"改写"},
    {ID_INDICATOR_REC, u"记录"},
    {ID_VIEW_TOOLBAR, u"显示或隐藏工具栏\n显隐工具栏"},
    {ID_VIEW_STATUS_BAR, u"显示或隐藏状态栏\n显隐状态栏"},
    {AFX_IDS_MDICHILD, u"激活此窗口"},
    {AFX_IDS_OPENFILE, u"打开"},
    {AFX_IDS_ALLFILTER, u"所有文件 (*.*)"},
    {AFX_IDS_UNREG_DONE, u"文件类型的注册和程序设置已被删除。"},
};

}  // namespace

// Scans from the front and stops at the first entry with the number, so a second entry under the
// same number would never be reached. The search does not depend on the table's order.
QString LoadString(int id) {
  for (const Entry& entry : kStrings) {
    if (entry.id == id) {
      // Without a length argument, fromUtf16 reads up to the null and copies the characters into
      // the new string.
      return QString::fromUtf16(entry.text);
    }
  }
  // An unknown number is no error: the functions that cut this result at line feeds then give an
  // empty text too.
  return {};
}

// For "建立新文档\n新建" this gives "建立新文档"; an indicator such as "大写", with no line feed, comes back
// whole.
QString CommandPrompt(int id) {
  return LoadString(id).section(QLatin1Char('\n'), 0, 0);
}

// Splits at the first line feed only, so further line feeds would stay in the tip.
QString CommandToolTip(int id) {
  const QString text = LoadString(id);
  const qsizetype newline = text.indexOf(QLatin1Char('\n'));
  // The test is needed because indexOf gives -1 when there is no line feed: mid(-1 + 1) would then
  // return the whole prompt as a tooltip.
  return newline < 0 ? QString() : text.mid(newline + 1);
}

// Uses the enumerator's value as an index into the split string, so DocField and the table entry
// must keep the same order. The entry starts with a line feed, which makes field 0, WindowTitle,
// empty; split keeps that empty part, and FilterExt, 4, lands on ".tmb". value() gives an empty
// text for an index past the end, where operator[] would not check.
QString DocString(DocField field) {
  return LoadString(IDR_TAMBTYPE).split(QLatin1Char('\n')).value(static_cast<int>(field));
}

// The name and version are written out again in AboutText, so a new version has to be entered in
// both.
QString AboutCaption() {
  return QStringLiteral("关于 Zendry v1.0");
}

QString AboutText() {
  return QStringLiteral(
      "Zendry v1.0\n"
      "--a rational batch tool.\n"
      "\n"
      "TambloGUI 1.0.0.1\n"
      "Tamblo 脚本编辑器\n"
      "按原样提供，不附带任何担保。");
}

QString AboutOkText() {
  return QStringLiteral("确定");
}

// Shows the numbers as they are passed, adding nothing: a caller that counts from zero must add
// one first.
QString CaretPositionText(int line, int column) {
  return QStringLiteral("行 %1, 列 %2").arg(line).arg(column);
}

// The byte order mark counts only for UTF-8; with GB18030 the flag is ignored and does not show.
QString EncodingText(const ScriptFormat& format) {
  if (format.encoding == ScriptEncoding::Gb18030)
    return QStringLiteral("GB18030");
  return format.byteOrderMark ? QStringLiteral("UTF-8 BOM") : QStringLiteral("UTF-8");
}

QString LineEndText(LineEndStyle style) {
  switch (style) {
    case LineEndStyle::CrLf:
      return QStringLiteral("CR LF");
    case LineEndStyle::Lf:
      return QStringLiteral("LF");
    case LineEndStyle::Cr:
      return QStringLiteral("CR");
    // Leaves the switch for the return below, which also serves a value outside the enumerators.
    // Without a default label, compilers can warn when a new style has no case.
    case LineEndStyle::Mixed:
      break;
  }
  return QStringLiteral("混合");
}

namespace find_text {

// In these labels the & makes the letter after it the Alt shortcut, so letters used in one window
// should differ; the find bar's are I, P, C, O, R and A.
QString findLabel() {
  return QStringLiteral("查找(&I):");
}
QString replaceLabel() {
  return QStringLiteral("替换为(&P):");
}
QString next() {
  return QStringLiteral("下一个");
}
// The key is plain text here, as in previousTip and closeTip: binding another key means changing
// the tip by hand.
QString nextTip() {
  return QStringLiteral("查找下一个 (F3)");
}
QString previous() {
  return QStringLiteral("上一个");
}
QString previousTip() {
  return QStringLiteral("查找上一个 (Shift+F3)");
}
QString matchCase() {
  return QStringLiteral("区分大小写(&C)");
}
QString wholeWord() {
  return QStringLiteral("全字匹配(&O)");
}
QString replace() {
  return QStringLiteral("替换(&R)");
}
QString replaceAll() {
  return QStringLiteral("全部替换(&A)");
}
QString closeTip() {
  return QStringLiteral("关闭 (Esc)");
}
QString notFound() {
  return QStringLiteral("找不到“%1”");
}
QString wrappedToStart() {
  return QStringLiteral("已到文档末尾，从开头继续查找");
}
QString wrappedToEnd() {
  return QStringLiteral("已到文档开头，从末尾继续查找");
}
QString replaced() {
  return QStringLiteral("已替换 %1 处");
}
// The limit is spelled out in the text, as it is in entries_text::tooLarge, whereas sizeLimit and
// limitReached take it as an argument. If the limit changes, both literals must follow.
QString tooLargeToReplace() {
  return QStringLiteral("替换后脚本将超过 1,048,575 字节，未替换。");
}
// Filled with 3 and then 12 it reads "第 3 个，共 12 个".
QString matchCount() {
  return QStringLiteral("第 %1 个，共 %2 个");
}
QString goToTitle() {
  return QStringLiteral("转到");
}
QString goToLabel() {
  return QStringLiteral("行号(1 - %1)(&L):");
}

}  // namespace find_text

namespace document_text {

// Qt's file dialogs split filters at ";;" and take the patterns from the parentheses. The first
// filter repeats the FilterName field of the document string, so the two should change together.
QString fileFilters() {
  return QStringLiteral("Tamb 文件 (*.tmb);;所有文件 (*.*)");
}
QString messageTitle() {
  return QStringLiteral("TambloGUI");
}
// Has no leading dot, unlike the FilterExt field, which is ".tmb".
QString defaultExtension() {
  return QStringLiteral("tmb");
}
QString saveAsTitle() {
  return QStringLiteral("保存为");
}
QString encodingLabel() {
  return QStringLiteral("编码(&E):");
}
QString askToSave() {
  return QStringLiteral("将改动保存到 %1？");
}
QString askToReplace() {
  return QStringLiteral("%1 已存在。\n要替换它吗？");
}
QString fileTooLarge() {
  return QStringLiteral("该文件太大，无法打开。");
}
// The limit stands first in the sentence but is %2: arg() goes by the marker's number, not its
// place. Passing 2000000 and then 1048575 gives "脚本最多 1048575 字节，此文件有 2000000 字节。"
QString sizeLimit() {
  return QStringLiteral("脚本最多 %2 字节，此文件有 %1 字节。");
}
QString limitReached() {
  return QStringLiteral("脚本已达大小上限 %1 字节，多出的部分未输入。");
}
// Also the first line of binaryData and notText, so rewording it changes all three. A marker added
// here would clash with the %1 that those two use for the path.
QString failedToOpen() {
  return QStringLiteral("打开文档失败。");
}
QString binaryData() {
  return failedToOpen() + QStringLiteral("\n%1 含有二进制数据，不是文本文件。");
}
QString notText() {
  return failedToOpen() + QStringLiteral("\n%1 不是有效的 UTF-8 或 GB18030 文本。");
}
QString readAsGb18030() {
  return QStringLiteral("%1 不是有效的 UTF-8 文本，已按 GB18030 读取。");
}
// As in sizeLimit, the markers are out of order: the file name is passed first, the encoding
// second.
QString reopened() {
  return QStringLiteral("已按 %2 重新打开 %1。");
}
QString reopenedInexactly() {
  return QStringLiteral("已按 %2 重新打开 %1；无法按此编码读取的字节显示为 \uFFFD。");
}
// The leading space belongs to the text, so the mark can be appended directly to a name.
QString readOnlyMark() {
  return QStringLiteral(" [只读]");
}
QString readOnlySaveAs() {
  return QStringLiteral("%1 是只读文件，不能保存在原处：请另选一个文件名。");
}
QString askToDiscard() {
  return QStringLiteral("重新打开 %1 将放弃所做的改动。\n要继续吗？");
}
QString unexpectedFormat() {
  return QStringLiteral("非预期的文件格式。");
}
QString failedToSave() {
  return QStringLiteral("保存文档失败。");
}
QString fileNotFound() {
  return QStringLiteral("没有找到 %1。");
}
QString accessDenied() {
  return QStringLiteral("对 %1 的存取被拒绝。");
}
QString diskFull() {
  return QStringLiteral("在存取 %1 时磁盘已满。");
}
QString askToOverwriteChanged() {
  return QStringLiteral("%1 在读入后已被其他程序改动。\n仍要用这里的内容覆盖它吗？");
}
QString noPrinter() {
  return QStringLiteral("没有可用的打印机。");
}
QString noPrinterOfferPdf() {
  return QStringLiteral("没有可用的打印机。\n要打印到 PDF 文件吗？");
}
QString printToPdfTitle() {
  return QStringLiteral("打印到文件");
}
QString pdfFilters() {
  return QStringLiteral("PDF 文件 (*.pdf)");
}

}  // namespace document_text

namespace keep_text {

QString changedOnDisk() {
  return QStringLiteral("%1 已被其他程序改动。\n要重新载入它并放弃这里的修改吗？");
}
QString reload() {
  return QStringLiteral("重新载入(&R)");
}
QString keepMine() {
  return QStringLiteral("保留我的修改(&K)");
}
QString restoreTitle() {
  return QStringLiteral("恢复未保存的文档");
}
// The blank lines around the list are part of the text; the list passed as %1 needs no line feed
// at either end.
QString askToRestore() {
  return QStringLiteral(
      "TambloGUI 上次没有正常退出，下列文档的改动尚未保存：\n\n%1\n\n要恢复这些改动吗？");
}
QString restore() {
  return QStringLiteral("恢复(&R)");
}
QString discard() {
  return QStringLiteral("放弃(&D)");
}
QString later() {
  return QStringLiteral("以后再说(&L)");
}
QString untitled() {
  return QStringLiteral("（未保存过）");
}
// Takes the total, not the number left off the list: with 25 documents and 10 listed, pass 25.
QString andMore() {
  return QStringLiteral("……（共 %1 个文档）");
}

}  // namespace keep_text

namespace check_text {

QString panelTitle() {
  return QStringLiteral("检查结果");
}
// The list's order is the order of the columns: line, kind, explanation. Code that fills cells by
// index has to match it.
QStringList columns() {
  return {QStringLiteral("行"), QStringLiteral("类型"), QStringLiteral("说明")};
}
QString error() {
  return QStringLiteral("错误");
}
QString warning() {
  return QStringLiteral("警告");
}
QString noProblems() {
  return QStringLiteral("未发现问题。");
}
QString runDespiteErrors() {
  return QStringLiteral("运行前发现 %1 个问题，仍然运行？");
}
// Errors are passed first, then warnings: 2 and 5 give "检查完毕：2 个错误，5 个警告".
QString checked() {
  return QStringLiteral("检查完毕：%1 个错误，%2 个警告");
}
QString cannotStart() {
  return QStringLiteral("无法启动解释程序：%1");
}
QString endedBadly() {
  return QStringLiteral("解释程序异常结束（退出状态 %1）。");
}

// Quotes a menu command by name; that name is also the tip of ID_RUN_IN_SCRIPT_FOLDER in the
// table, and the two must stay alike for the user to find it.
QString foundInScriptFolder() {
  return QStringLiteral(
      "这些文件在脚本所在目录中存在：要以该目录为当前目录，请选中 运行 > 在脚本所在目录中运行。");
}

}  // namespace check_text

namespace run_text {

QString panelTitle() {
  return QStringLiteral("运行结果");
}
QString stop() {
  return QStringLiteral("停止(&S)");
}
// Promises two stages, a stop on the first press and an immediate kill on the second, which the
// button's handler has to keep to.
QString stopTip() {
  return QStringLiteral("停止运行；再按一次则立即终止");
}
QString directory() {
  return QStringLiteral("目录 %1");
}
// Both values are paths and may themselves contain "%2". The two-argument arg(path, directory)
// fills both markers in one pass; chained calls would also search the text already put in.
QString started() {
  return QStringLiteral("运行 %1（目录 %2）");
}
QString finished() {
  return QStringLiteral("运行结束：退出状态 %1，用时 %2 秒");
}
QString stopped() {
  return QStringLiteral("已停止：退出状态 %1，用时 %2 秒");
}
// Here %1 is the time, not the exit status as in finished and stopped, so the three cannot be
// filled by the same call.
QString crashed() {
  return QStringLiteral("解释程序异常结束，用时 %1 秒");
}
QString stopping() {
  return QStringLiteral("正在停止……");
}
QString stillRunning() {
  return QStringLiteral("上一次运行尚未结束。");
}
QString noTerminal() {
  return QStringLiteral("找不到可用的终端程序（可用环境变量 TERMINAL 指定）");
}
// Answers a request to go to a problem when there is none; check_text::noProblems is instead the
// result of a check.
QString noProblems() {
  return QStringLiteral("没有问题可转到。");
}

}  // namespace run_text

namespace preview_text {

QString windowTitle() {
  return QStringLiteral("预览 - %1");
}
QString runWouldFail() {
  return QStringLiteral("运行会失败（退出状态 %1）。");
}
QString cutShort() {
  return QStringLiteral("……预览过长，后面的部分未显示。");
}

}  // namespace preview_text

namespace undo_text {

QString title() {
  return QStringLiteral("撤消上次运行 - %1");
}
QString looking() {
  return QStringLiteral("正在查看上次运行的改动……");
}
QString undoing() {
  return QStringLiteral("正在撤消上次运行……");
}
QString askToUndo() {
  return QStringLiteral("撤消上次运行将对文件做如下改动。要撤消吗？");
}
// The reason starts on its own line, so it may run to several lines.
QString cannotUndo() {
  return QStringLiteral("无法撤消上次运行：\n%1");
}
QString undone() {
  return QStringLiteral("已撤消上次运行。");
}
QString notAllUndone() {
  return QStringLiteral("上次运行未能全部撤消（退出状态 %1）。");
}
QString cutShort() {
  return QStringLiteral("……输出过长，后面的部分未显示。");
}

}  // namespace undo_text

namespace entries_text {

QString title() {
  return QStringLiteral("插入文件列表");
}
QString chooseDirectory() {
  return QStringLiteral("选择要列出其中文件的目录");
}
// The label promises that an empty pattern lists all files, so an empty field must be accepted as
// input.
QString patternLabel() {
  return QStringLiteral("文件名模式（如 *.html，留空则列出全部文件）:");
}
QString listing() {
  return QStringLiteral("正在列出 %1 下的文件……");
}
QString inserted() {
  return QStringLiteral("已插入 %1 个文件");
}
QString noneFound() {
  return QStringLiteral("%1 下没有匹配的文件，未插入任何内容。");
}
QString cannotList() {
  return QStringLiteral("无法列出文件：\n%1");
}
QString leftOut() {
  return QStringLiteral("有的文件名无法写成条目行，未插入：\n%1");
}
QString tooLarge() {
  return QStringLiteral("插入后脚本将超过 1,048,575 字节，未插入。");
}

}  // namespace entries_text
