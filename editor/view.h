// Stand-in script view: a plain text edit on the document's text. The real view
// replaces this file.
#pragma once

#include <QPlainTextEdit>

class CTambloGUIDoc;

class CTambloGUIView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CTambloGUIView(CTambloGUIDoc* doc, QWidget* parent = nullptr);
  CTambloGUIDoc* doc() const;
 public slots:
  void OnRunScript();                                  // ID_RUN_SCRIPT 32771
  void print(QWidget* dialogParent, bool withDialog);  // File Print; "p"/"pt" without dialog

 private:
  CTambloGUIDoc* doc_;
};
