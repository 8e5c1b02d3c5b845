/*
 * Gives the caller its own QSettings on one fixed organization and application name.
 */
#include "settings.h"

std::unique_ptr<QSettings> OpenSettings() {
  return std::make_unique<QSettings>(QStringLiteral("Local AppWizard-Generated Applications"),
                                     QStringLiteral("TambloGUI"));
}
