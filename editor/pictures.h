// The editor's pictures, drawn here rather than loaded: toolbar strip 128,
// icons 128 and 129, splash picture 102 and About picture 130.
#pragma once

#include <QIcon>
#include <QImage>

inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;
inline constexpr int kToolbarImageCount = 10;

// 160 x 15: the ten toolbar images in button order.
QImage ToolbarStrip();

// Icon 128 (main window) or 129 (script document) at 32 or 16 pixels.
QImage IconImage(int resource, int size);
QIcon AppIcon(int resource);

QImage SplashPicture();  // 360 x 300
QImage AboutPicture();   // 107 x 226
