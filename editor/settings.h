// Where the editor's settings live.
#pragma once

#include <QSettings>
#include <memory>

// QSettings("Local AppWizard-Generated Applications", "TambloGUI").
std::unique_ptr<QSettings> OpenSettings();
