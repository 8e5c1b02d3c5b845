#include "app.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include "about_dialog.h"
#include "command_line.h"
#include "commands.h"
#include "instance_channel.h"
#include "main_frame.h"
#include "recent_files.h"
#include "settings.h"
#include "shell_registration.h"
#include "splash_window.h"
#include "string_table.h"
#include "view.h"
#include "workspace.h"

namespace {

using Shell = CCommandLineInfo::Shell;

}  // namespace

// The list and the channel are children of this object, so QObject deletes them after the
// destructor body, which still uses the list.
CTambloGUIApp::CTambloGUIApp(QObject* parent)
    : QObject(parent),
      recent_(new RecentFileList(kRecentFileCount, this)),
      channel_(new InstanceChannel(this)) {
  qApp->installEventFilter(this);
  // Dialogs laid out for the Chinese system face get the CJK face the rest of the
  // editor is shown in, not a serif fallback for their Latin text.
  QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"));
}

CTambloGUIApp::~CTambloGUIApp() {
  qApp->removeEventFilter(this);
  // The frame was given recent_, so it goes first, while the list still exists; the save below
  // then includes what the frame changed.
  mainFrame_.reset();
  if (keepSettings_) {
    recent_->save(*OpenSettings());
  }
}

void CTambloGUIApp::LoadFrameworkTranslations() {
  static bool loaded = false;
  if (loaded) {
    return;
  }
  // Set before the load, so a missing translation file is not looked for again.
  loaded = true;
  // The program speaks Simplified Chinese whatever the user's locale is; without the
  // file (qt6-translations-l10n) the framework's texts stay English.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

bool CTambloGUIApp::InitInstance(const QStringList& arguments) {
  LoadFrameworkTranslations();
  const CCommandLineInfo info = ParseCommandLine(arguments);
  CSplashWindow::SetSplashEnabled(info.showSplash);
  QCoreApplication::setApplicationName(LoadString(AFX_IDS_APP_TITLE));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

  recent_->load(*OpenSettings());

  // A file that the shell opens while an editor runs goes to that editor.
  if (info.shellCommand == Shell::FileOpen && InstanceChannel::HandOver(info.fileName)) {
    exitCode_ = 0;
    return false;
  }

  mainFrame_ = std::make_unique<CMainFrame>(recent_);
  connect(mainFrame_.get(), &CMainFrame::aboutRequested, this, &CTambloGUIApp::OnAppAbout);

  if (info.shellCommand != Shell::AppUnregister) {
    channel_->listen();
    connect(channel_, &InstanceChannel::openRequested, this, &CTambloGUIApp::openFromShell);
    RegisterShellFileTypes(QCoreApplication::applicationFilePath());
  }

  const Workspace workspace = LoadWorkspace(*OpenSettings());
  mainFrame_->restoreGeometry(workspace.geometry);
  if (info.shellCommand == Shell::FileNew)
    mainFrame_->ReopenDocuments(workspace.documents);

  bool show = true;
  if (!carryOutShellCommand(info, show))
    return false;
  if (show) {
    offerRestore();
    mainFrame_->show();
    mainFrame_->repaint();
    if (CSplashWindow* splash = CSplashWindow::Current()) {
      splash->raise();  // the main window was shown over it
    }
  }
  return true;
}

bool CTambloGUIApp::carryOutShellCommand(const CCommandLineInfo& info, bool& show) {
  switch (info.shellCommand) {
    case Shell::FileNew:
      mainFrame_->OnFileNew();
      return true;
    case Shell::FileOpen:
      if (mainFrame_->OpenDocumentFile(info.fileName))
        return true;
      exitCode_ = 1;
      return false;
    case Shell::FilePrint:
    case Shell::FilePrintTo:
      if (!mainFrame_->OpenDocumentFile(info.fileName)) {
        exitCode_ = 1;
        return false;
      }
      mainFrame_->activeView()->print(mainFrame_.get(), false);
      exitCode_ = 0;
      return false;
    case Shell::FileDDE:
      show = false;  // shown by the first file the shell hands over
      return true;
    case Shell::AppUnregister:
      unregister(info.runEmbedded);
      exitCode_ = 0;
      return false;
  }
  return true;
}

// Once the splash screen is gone, which would take the first click on the question.
void CTambloGUIApp::offerRestore() {
  if (CSplashWindow* splash = CSplashWindow::Current()) {
    connect(splash, &QObject::destroyed, mainFrame_.get(), &CMainFrame::OfferRestore);
  } else {
    QTimer::singleShot(0, mainFrame_.get(), &CMainFrame::OfferRestore);
  }
}

void CTambloGUIApp::OnAppAbout() {
  CAboutDialog dialog(mainFrame_.get());
  dialog.exec();
}

bool CTambloGUIApp::eventFilter(QObject* watched, QEvent* event) {
  // Returning true stops the event here, before it reaches the watched object.
  if (CSplashWindow::FilterAppMessage(watched, event)) {
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void CTambloGUIApp::openFromShell(const QString& path) {
  // After a "/dde" start the frame is still hidden, and this is where it first appears.
  if (!mainFrame_->isVisible()) {
    mainFrame_->show();
  }
  mainFrame_->OpenDocumentFile(path);
  mainFrame_->raise();
  mainFrame_->activateWindow();
}

void CTambloGUIApp::unregister(bool quietly) {
  UnregisterShellFileTypes();
  const std::unique_ptr<QSettings> settings = OpenSettings();
  settings->clear();
  // Written out before the file is removed; otherwise the QSettings destructor would flush the
  // pending clear and create the file again.
  settings->sync();
  QFile::remove(settings->fileName());
  keepSettings_ = false;
  if (!quietly) {
    QMessageBox::information(mainFrame_.get(), LoadString(AFX_IDS_APP_TITLE),
                             LoadString(AFX_IDS_UNREG_DONE));
  }
}
