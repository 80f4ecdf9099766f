// The identifier panel both branch dialogs open with: bus numbers and names, circuit,
// nominal kV and areas of the two terminals, the metered end, and the navigation buttons;
// and the owner page they share: four owner rows, the default-owner box and each terminal's
// area, zone and substation (the run-mode dialog's read-only, with the PTDFs); and the
// fault page's sequence data.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "dialogs/branches/BranchEditor.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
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

struct TBranchOwnerPage {
  QWidget* Page = nullptr;
  std::array<QLineEdit*, 4> Number{}, Name{}, Percent{};
  std::array<QLabel*, 4> RowLabel{};
  QCheckBox* DefaultOwner = nullptr;
  std::array<QLabel*, 6> AreaZoneSub{};  // from bus area, zone, substation; to bus the same
  std::array<QLabel*, 2> PTDF{};         // with PTDFs only
  // Shows the owner rows and places of the entries; the rows of owners 2-4 are enabled
  // only while the branch has that many owners.
  void Show(const TBranchEntries& e) const;
};

// ReadOnly: every edit read-only (the run-mode page). WithPTDF adds the two PTDF labels.
TBranchOwnerPage MakeBranchOwnerPage(QWidget* parent, const char* groupTitle, bool readOnly, bool withPTDF);

// The "Fault Info" page: the transformer configuration, the zero-sequence impedance, line
// shunt admittance and ground impedance, and the open-circuit box. The layout's rows from 4
// on are the dialog's own.
struct TBranchFaultPage {
  QWidget* Page = nullptr;
  QGridLayout* Layout = nullptr;
  QLabel* ConfigurationLabel = nullptr;
  QComboBox* Configuration = nullptr;  // XFConfigCombo, the configuration codes 0-15
  std::array<QLineEdit*, kFaultEdits> Values{};
  QGroupBox* Ground = nullptr;
  QCheckBox* OpenInZero = nullptr;
  void Show(const TBranchEntries& e) const;
  void Read(TBranchEntries& e) const;
};

// DefaultsLeft runs when the user edits a value, picks a configuration or checks the
// open-circuit box: the page no longer shows the computed defaults.
TBranchFaultPage MakeBranchFaultPage(QWidget* parent, std::function<void()> defaultsLeft);

}  // namespace ky
