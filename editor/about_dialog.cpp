#include "about_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "pictures.h"
#include "string_table.h"

namespace {

// The box is laid out in dialog units: a quarter of the font's average character
// width across and an eighth of its height down, so it scales with the font.
class DialogUnits {
 public:
  explicit DialogUnits(const QFontMetrics& metrics)
      : x_(metrics.averageCharWidth()), y_(metrics.height()) {}
  QRect rect(int x, int y, int width, int height) const {
    return QRect(x * x_ / 4, y * y_ / 8, width * x_ / 4, height * y_ / 8);
  }

 private:
  int x_;
  int y_;
};

}  // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(AboutCaption());
  setFont(QFont(QStringLiteral("SimSun"), 9));
  const DialogUnits units(fontMetrics());
  setFixedSize(units.rect(0, 0, 235, 155).size());

  auto* text = new QLabel(AboutText(), this);
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setWordWrap(true);
  text->setGeometry(units.rect(84, 16, 119, 79));

  auto* ok = new QPushButton(AboutOkText(), this);
  ok->setDefault(true);
  ok->setGeometry(units.rect(84, 121, 50, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::Box);
  rule->setStyleSheet(QStringLiteral("color: black"));
  rule->setGeometry(units.rect(84, 105, 146, 1).adjusted(0, 0, 0, 1));

  auto* picture = new QLabel(this);
  const QPixmap pixmap = AboutPicture();
  picture->setPixmap(pixmap);
  picture->setGeometry(QRect(units.rect(3, 2, 0, 0).topLeft(), pixmap.size()));

  ok->setFocus();
}
