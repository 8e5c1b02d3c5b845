// The shell registration leaves "*.tmb" to another program's type. A program of its
// own: Qt reads the MIME database once and looks again only seconds later, so the
// other type must be there before the first start.
#include <QDir>
#include <QtTest>

#include "app.h"
#include "editor_test_support.h"

class RegistrationTest : public QObject {
  Q_OBJECT

 private slots:
  void registrationLeavesAnotherProgramsType() {
    ResetUserDirs();
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString package = data + QStringLiteral("/mime/packages/other-tamb.xml");
    QVERIFY(QDir().mkpath(QFileInfo(package).path()));
    QFile file(package);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-other-tamb\"><glob pattern=\"*.TMB\"/></mime-type>\n"
        "</mime-info>\n");
    file.close();
    auto app = StartEditor({"-Automation"});
    for (const QString& relative : RegistrationFiles()) {
      QVERIFY2(!QFile::exists(data + QLatin1Char('/') + relative), qPrintable(relative));
    }
  }
};

QTEST_MAIN(RegistrationTest)
#include "editor_registration_test.moc"
