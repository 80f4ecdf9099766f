// The "Table Format" dialog of a grid saved as HTML: border, spacing, padding, width (in
// pixels or percent) and caption of the table, and how its cells are aligned.
#pragma once

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "grids/stringgrid/KyGridFrontEnd.h"
#include "ui/forms/RootDialogForm.h"

namespace ky {

class TfrmTableProperties : public TRootDialogForm {
  Q_OBJECT

 public:
  // Mode 0 shows only the table properties, 1 only the table elements, 2 both (opening on
  // the properties). The edits show the format; the caption edit shows Caption.
  TfrmTableProperties(QWidget* owner, int mode, const TKyHtmlTableFormat& format, const std::string& caption);

  // The values of the edits (an empty number edit gives 0) with the trimmed caption.
  TKyHtmlTableFormat GetFormat() const;
  // A number edit left with a text that is not an integer: the message, and the focus goes
  // back into the edit. False then.
  bool CheckInteger(QLineEdit* edit);
  int HelpContext() const { return 2403; }

  QTabWidget* PageControl = nullptr;
  QWidget* tsProperties = nullptr;
  QWidget* tsElements = nullptr;
  QLineEdit* eBorder = nullptr;
  QLineEdit* eCellSpacing = nullptr;
  QLineEdit* eCellPadding = nullptr;
  QLineEdit* eWidth = nullptr;
  QCheckBox* cbPercent = nullptr;
  QLineEdit* eCaption = nullptr;
  QComboBox* cbHorizontal = nullptr;
  QComboBox* cbVertical = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool checking_ = false;
};

}  // namespace ky
