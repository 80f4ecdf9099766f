// The identifier panel both branch dialogs open with: bus numbers and names, circuit,
// nominal kV and areas of the two terminals, the metered end, and the navigation buttons.
#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace ky {

struct TBranchIdentifierPanel {
  QGroupBox* Box = nullptr;
  QLineEdit *From = nullptr, *To = nullptr, *FromName = nullptr, *ToName = nullptr, *Circuit = nullptr;
  QLabel *FromKV = nullptr, *ToKV = nullptr, *FromArea = nullptr, *ToArea = nullptr;
  QCheckBox* Metered = nullptr;
  QPushButton *FindNumbers = nullptr, *FindNames = nullptr, *Find = nullptr;
  QToolButton *Down = nullptr, *Up = nullptr;
};

// The panel with the controls named as the dialogs' code and tests find them.
TBranchIdentifierPanel MakeBranchIdentifierPanel(QWidget* parent, const char* title, const char* findNumbersText,
                                                 const char* findNamesText);

}  // namespace ky
