// The editor's pictures, PNG files of res/ compiled in as Qt resources: toolbar
// strip 128, icons 128 and 129, splash picture 102 and About picture 130.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;
inline constexpr int kToolbarImageCount = 10;

// Image `index` of the toolbar strip, which holds one per button in button order.
QIcon ToolbarImage(int index);

// The resource file of icon 128 (main window) or 129 (script document) at 32 or 16
// pixels, named as the desktop's icon theme names it.
QString IconFile(int resource, int size);
QIcon AppIcon(int resource);

QPixmap SplashPicture();  // 360 x 300
QPixmap AboutPicture();   // 107 x 226
