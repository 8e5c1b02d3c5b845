// What the editor looked like when it last ended: its open scripts and the main
// window's place, kept beside the settings the framework keeps.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QStringList>

struct Workspace {
  QStringList documents;  // full paths, in the order their windows were opened
  QByteArray geometry;    // QWidget::saveGeometry()
};

Workspace LoadWorkspace(QSettings& settings);
void SaveWorkspace(QSettings& settings, const Workspace& workspace);
