#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "commands.h"

namespace {

// The sixteen colours of the classic palette that the small pictures keep to.
const QColor kBlack(0, 0, 0);
const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kMaroon(128, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kOlive(128, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kTeal(0, 128, 128);
const QColor kAqua(0, 255, 255);

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

void Page(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kBlack);
  p.setBrush(kWhite);
  p.drawRect(x, y, w - 1, h - 1);
  p.setPen(kGray);
  p.drawLine(x + w - 4, y, x + w - 1, y + 3);
}

void DrawNew(QPainter& p) {
  Page(p, 3, 1, 10, 13);
}

void DrawOpen(QPainter& p) {
  p.setPen(kBlack);
  p.setBrush(kYellow);
  p.drawRect(1, 4, 11, 9);
  p.setBrush(kOlive);
  QPolygon front;
  front << QPoint(1, 13) << QPoint(4, 7) << QPoint(15, 7) << QPoint(12, 13);
  p.drawPolygon(front);
  p.drawLine(9, 1, 12, 1);
  p.drawLine(13, 2, 13, 4);
}

void DrawSave(QPainter& p) {
  p.setPen(kBlack);
  p.setBrush(kNavy);
  p.drawRect(1, 1, 13, 13);
  p.setBrush(kWhite);
  p.drawRect(3, 1, 9, 6);
  p.setBrush(kSilver);
  p.drawRect(4, 9, 7, 5);
  p.fillRect(5, 10, 2, 3, kNavy);
}

void DrawPrint(QPainter& p) {
  Page(p, 4, 0, 8, 7);
  p.setPen(kBlack);
  p.setBrush(kSilver);
  p.drawRect(1, 6, 14, 6);
  p.fillRect(3, 8, 2, 1, kYellow);
  p.setBrush(kWhite);
  p.drawRect(4, 11, 8, 3);
}

void DrawCut(QPainter& p) {
  p.setPen(kBlack);
  p.drawLine(5, 1, 9, 9);
  p.drawLine(10, 1, 6, 9);
  p.setBrush(Qt::NoBrush);
  p.setPen(kNavy);
  p.drawEllipse(2, 9, 4, 4);
  p.drawEllipse(9, 9, 4, 4);
}

void DrawCopy(QPainter& p) {
  Page(p, 1, 1, 8, 10);
  Page(p, 6, 4, 9, 11);
  p.setPen(kNavy);
  for (int y = 7; y < 13; y += 2) {
    p.drawLine(8, y, 12, y);
  }
}

void DrawPaste(QPainter& p) {
  p.setPen(kBlack);
  p.setBrush(kOlive);
  p.drawRect(1, 2, 10, 12);
  p.setBrush(kSilver);
  p.drawRect(4, 0, 4, 3);
  Page(p, 7, 6, 8, 9);
}

void DrawRun(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawRect(6, 1, 4, 9);
  p.drawRect(6, 11, 4, 3);
  p.setPen(kMaroon);
  p.drawLine(10, 1, 10, 9);
  p.drawLine(10, 11, 10, 13);
}

void DrawSyntaxTable(QPainter& p) {
  p.setPen(kBlack);
  p.setBrush(kRed);
  p.drawRect(2, 1, 11, 12);
  p.setBrush(kWhite);
  p.drawRect(3, 12, 10, 2);
  p.setPen(kMaroon);
  p.drawLine(4, 2, 4, 11);
  p.setPen(kYellow);
  p.drawLine(6, 4, 11, 4);
  p.drawLine(6, 6, 10, 6);
}

void DrawAbout(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kYellow);
  p.drawRect(5, 1, 6, 2);
  p.drawRect(3, 2, 3, 3);
  p.drawRect(10, 2, 3, 4);
  p.drawRect(8, 5, 3, 2);
  p.drawRect(6, 7, 3, 3);
  p.drawRect(6, 11, 3, 3);
  p.setPen(kOlive);
  p.drawLine(12, 3, 12, 6);
  p.drawLine(8, 11, 8, 13);
}

using DrawFn = void (*)(QPainter&);
constexpr DrawFn kToolbarDrawers[kToolbarImageCount] = {
    DrawNew,  DrawOpen,  DrawSave, DrawPrint,       DrawCut,
    DrawCopy, DrawPaste, DrawRun,  DrawSyntaxTable, DrawAbout,
};

// The main window's icon: a script page with a run mark; the document icon: a page
// with text lines. Both are drawn on a 32-pixel grid and scaled for 16 pixels.
void DrawMainIcon(QPainter& p) {
  p.setPen(kBlack);
  p.setBrush(kWhite);
  p.drawRect(4, 2, 20, 27);
  p.setPen(kTeal);
  for (int y = 7; y < 26; y += 4) {
    p.drawLine(7, y, 20, y);
  }
  p.setPen(kBlack);
  p.setBrush(kRed);
  QPolygon arrow;
  arrow << QPoint(17, 14) << QPoint(30, 22) << QPoint(17, 30);
  p.drawPolygon(arrow);
}

void DrawDocumentIcon(QPainter& p) {
  p.setPen(kBlack);
  p.setBrush(kWhite);
  QPolygon page;
  page << QPoint(5, 1) << QPoint(20, 1) << QPoint(27, 8) << QPoint(27, 30) << QPoint(5, 30);
  p.drawPolygon(page);
  p.setBrush(kSilver);
  QPolygon corner;
  corner << QPoint(20, 1) << QPoint(20, 8) << QPoint(27, 8);
  p.drawPolygon(corner);
  p.setPen(kBlue);
  p.drawLine(8, 7, 15, 7);
  p.setPen(kNavy);
  for (int y = 12; y < 28; y += 3) {
    p.drawLine(8, y, 24, y);
  }
}

}  // namespace

QImage ToolbarStrip() {
  QImage strip = Blank(kToolbarImageWidth * kToolbarImageCount, kToolbarImageHeight);
  for (int i = 0; i < kToolbarImageCount; ++i) {
    QImage image = Blank(kToolbarImageWidth, kToolbarImageHeight);
    QPainter painter(&image);
    kToolbarDrawers[i](painter);
    painter.end();
    QPainter(&strip).drawImage(i * kToolbarImageWidth, 0, image);
  }
  return strip;
}

QImage IconImage(int resource, int size) {
  QImage large = Blank(32, 32);
  {
    QPainter painter(&large);
    if (resource == IDR_MAINFRAME) {
      DrawMainIcon(painter);
    } else {
      DrawDocumentIcon(painter);
    }
  }
  if (size == 32) {
    return large;
  }
  return large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon AppIcon(int resource) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(IconImage(resource, 32)));
  icon.addPixmap(QPixmap::fromImage(IconImage(resource, 16)));
  return icon;
}

QImage SplashPicture() {
  QImage image(360, 300, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(16, 40, 96));
  sky.setColorAt(1, QColor(72, 140, 200));
  p.fillRect(image.rect(), sky);
  // Rows of text lines that turn from one colour into another: rewriting by script.
  for (int row = 0; row < 6; ++row) {
    const int y = 150 + row * 18;
    p.fillRect(30, y, 120 - row * 9, 6, QColor(230, 230, 230, 200));
    p.fillRect(210, y, 120 - row * 9, 6, QColor(255, 214, 64, 230));
  }
  QPainterPath arrow;
  arrow.moveTo(165, 180);
  arrow.lineTo(190, 180);
  arrow.lineTo(190, 170);
  arrow.lineTo(205, 190);
  arrow.lineTo(190, 210);
  arrow.lineTo(190, 200);
  arrow.lineTo(165, 200);
  arrow.closeSubpath();
  p.fillPath(arrow, QColor(220, 40, 40));
  p.setPen(Qt::white);
  QFont title(QStringLiteral("Sans Serif"), 30, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(0, 40, 360, 50), Qt::AlignCenter, QStringLiteral("Zendry v1.0"));
  QFont line(QStringLiteral("Sans Serif"), 12);
  p.setFont(line);
  p.drawText(QRect(0, 92, 360, 24), Qt::AlignCenter, QStringLiteral("--a rational batch tool."));
  p.drawText(QRect(0, 262, 350, 24), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("TambloGUI"));
  return image;
}

QImage AboutPicture() {
  QImage image(107, 226, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient band(0, 0, 107, 226);
  band.setColorAt(0, QColor(16, 40, 96));
  band.setColorAt(1, QColor(72, 140, 200));
  p.fillRect(image.rect(), band);
  for (int row = 0; row < 9; ++row) {
    const int y = 20 + row * 22;
    p.fillRect(14, y, 79 - (row % 3) * 14, 5, QColor(230, 230, 230, 200));
    p.fillRect(14, y + 8, 60 - (row % 2) * 20, 5, QColor(255, 214, 64, 230));
  }
  p.drawImage(QRect(37, 190, 32, 32), IconImage(IDR_MAINFRAME, 32));
  return image;
}
