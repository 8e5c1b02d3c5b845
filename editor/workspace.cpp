/*
 * Stores and restores a Workspace through the caller's QSettings, under one group and pair of keys
 * that both functions share.
 */
#include "workspace.h"

namespace {

constexpr char kGroup[] = "Workspace";
constexpr char kDocuments[] = "Documents";
constexpr char kGeometry[] = "Geometry";

}  // namespace

Workspace LoadWorkspace(QSettings& settings) {
  settings.beginGroup(QLatin1String(kGroup));
  // A key never saved gives an empty list or byte array.
  Workspace workspace{settings.value(QLatin1String(kDocuments)).toStringList(),
                      settings.value(QLatin1String(kGeometry)).toByteArray()};
  settings.endGroup();
  return workspace;
}

void SaveWorkspace(QSettings& settings, const Workspace& workspace) {
  settings.beginGroup(QLatin1String(kGroup));
  settings.setValue(QLatin1String(kDocuments), workspace.documents);
  settings.setValue(QLatin1String(kGeometry), workspace.geometry);
  // Puts the caller's settings back in the group they came with.
  settings.endGroup();
}
