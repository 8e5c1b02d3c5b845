// The application object: the start sequence, the settings it keeps and the About
// command. It sees every event first, for the splash screen.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class CMainFrame;
struct CCommandLineInfo;
class InstanceChannel;
class RecentFileList;

class CTambloGUIApp : public QObject {
  Q_OBJECT
 public:
  explicit CTambloGUIApp(QObject* parent = nullptr);
  // Writes the recent-file list back.
  ~CTambloGUIApp() override;

  // Loads Qt's own Simplified Chinese texts (standard buttons, file dialogs, edit
  // menus) once per program, so that the framework speaks the program's language.
  static void LoadFrameworkTranslations();

  // Runs the start sequence for the arguments after the program name. False means
  // the program ends now, with exitCode().
  bool InitInstance(const QStringList& arguments);
  int exitCode() const { return exitCode_; }

  CMainFrame* mainFrame() const { return mainFrame_.get(); }
  RecentFileList* recentFiles() const { return recent_; }

 public slots:
  void OnAppAbout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openFromShell(const QString& path);
  void offerRestore();
  void unregister(bool quietly);
  // Carries out what the shell asked for on the command line; false when the editor has
  // nothing more to do (exitCode_ says how it went). `show`: whether the window shows now.
  bool carryOutShellCommand(const CCommandLineInfo& info, bool& show);

  RecentFileList* recent_;
  InstanceChannel* channel_;
  std::unique_ptr<CMainFrame> mainFrame_;
  int exitCode_ = 0;
  bool keepSettings_ = true;
};
