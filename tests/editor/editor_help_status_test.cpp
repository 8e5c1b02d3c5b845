// The syntax help's exit statuses against the interpreter's own: a change on either
// side that the other does not follow fails here.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "driver.h"

namespace {

// Compares the exit codes printed in the built help pages with the constants of the interpreter.
// One test reads the table rows of format.htm, the other the sentences of that page and then of
// each .htm page in the directory. Both load pages through ReadPage, which returns an empty string
// for a page it cannot open; on format.htm that makes either test fail.
QString ReadPage(const QString& name) {
  QFile file(QStringLiteral(TAMBLO_HELP_HTML "/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

}  // namespace

class HelpStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void tableHoldsTheInterpretersStatuses() {
    const QString page = ReadPage(QStringLiteral("format.htm"));
    QVERIFY(!page.isEmpty());
    QMap<QString, QString> table;
    static const QRegularExpression row(
        QStringLiteral(R"re(<tr id="exit-([a-z]+)">\s*<td>([^<]*)</td>)re"));
    for (const QRegularExpressionMatch& match : row.globalMatch(page)) {
      table.insert(match.captured(1), match.captured(2).trimmed());
    }
    // QMap hands out its keys sorted, so the expected list stands in alphabetical order, and a row
    // added, renamed or dropped fails here.
    QCOMPARE(table.keys(), (QStringList{"complete", "failure", "signal", "usage"}));
    QCOMPARE(table.value("complete"), QString::number(tamblo::kExitComplete));
    QCOMPARE(table.value("failure"), QString::number(tamblo::kExitFailure));
    QCOMPARE(table.value("usage"), QString::number(tamblo::kExitUsage));
    QVERIFY2(table.value("signal").startsWith(QStringLiteral("128 + ")),
             qPrintable(table.value("signal")));
  }

  // The prose of every page says the same as the table.
  void textAgreesWithTheTable() {
    // The class [^。；] keeps a match inside one clause, so a number from the next sentence is not
    // taken for this one.
    static const QRegularExpression complete(QStringLiteral("执行完后[^。；]*?退出码为 (\\d+)"));
    static const QRegularExpression failure(QStringLiteral("失败时[^。；]*?退出码为 (\\d+)"));
    static const QRegularExpression any(QStringLiteral("退出码为 (\\d+)"));
    const QString page = ReadPage(QStringLiteral("format.htm"));
    QCOMPARE(complete.match(page).captured(1), QString::number(tamblo::kExitComplete));
    QCOMPARE(failure.match(page).captured(1), QString::number(tamblo::kExitFailure));

    const QList<int> known{tamblo::kExitComplete, tamblo::kExitFailure, tamblo::kExitUsage};
    int said = 0;
    for (const QString& name :
         QDir(QStringLiteral(TAMBLO_HELP_HTML)).entryList({QStringLiteral("*.htm")})) {
      for (const QRegularExpressionMatch& match : any.globalMatch(ReadPage(name))) {
        QVERIFY2(known.contains(match.captured(1).toInt()), qPrintable(name));
        ++said;
      }
    }
    // Without a minimum the loop would also pass when the directory is empty or the wording no
    // longer matches.
    QVERIFY(said >= 2);
  }
};

QTEST_APPLESS_MAIN(HelpStatusTest)
#include "editor_help_status_test.moc"
