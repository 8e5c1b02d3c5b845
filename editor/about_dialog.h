// The About box: the product's picture, its title lines and an OK button.
#pragma once

#include <QDialog>

class CAboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDialog(QWidget* parent = nullptr);
};
