// The dialog "GE EPC File Load Options": how an EPC file is read (version, area/zone/owner
// filter, generator var limit deadband, multi-section lines, the meaning of the GE base load
// flag) or written (version, filter, base load flag). It only collects the choices; the
// EPC reader and writer take them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ky {

class TKyRealUpDownEdit;
struct TEPCReadOptions;
struct TEPCWriteOptions;

class TfrmGEEPCFileLoadOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  // The load form (ForSave false) or the save form, with the defaults: version 17, filter
  // off, "Include Tie Lines" checked, deadband 2.000, "Maintain sections".
  TfrmGEEPCFileLoadOptions(QWidget* owner, bool forSave);

  // 170, 150 or 140 by the version chosen.
  int GetVersion() const;
  // The choices of the load form (the filter lists split at commas; numbers that are not
  // integers are left out and, for the open, only numbers above 0 kept; a filter without
  // any list is off).
  void GetReadOptions(TEPCReadOptions& options) const;
  void GetWriteOptions(TEPCWriteOptions& options) const;

  // The load form for a read: false when cancelled. The save form for a write (the filter
  // shown with ShowFilter): false when cancelled, the options then untouched.
  static bool ChooseReadOptions(QWidget* owner, TEPCReadOptions& options);
  static bool ChooseSaveOptions(QWidget* owner, bool showFilter, TEPCWriteOptions& options);

  QGroupBox* gbFilterBy() const { return filterBy_; }
  QCheckBox* cbAreaZoneOwner() const { return areaZoneOwner_; }
  QCheckBox* cbIncludeTieLines() const { return includeTieLines_; }
  QWidget* panAreaZoneOwner() const { return filterPanel_; }
  QLineEdit* editAreas() const { return areas_; }
  QLineEdit* editZones() const { return zones_; }
  QLineEdit* editOwners() const { return owners_; }
  QComboBox* cbEPCVersion() const { return version_; }
  QGroupBox* rgWhatToDoWithMultiSectionLines() const { return multiSection_; }
  QRadioButton* MultiSectionItem(int index) const { return multiSectionItems_[index]; }
  QWidget* tntpanGeneratorVar() const { return generatorVar_; }
  TKyRealUpDownEdit* rseGE_VARLIM_DEADBAND() const { return deadband_; }
  QCheckBox* cbBaseLoadFlagMeansPostCTGPreventAGCResponse() const { return baseLoad_; }
  QPushButton* btnOK() const { return ok_; }
  QPushButton* btnCancel() const { return cancel_; }

 private:
  // The filter edits shown (load form) and "Include Tie Lines" enabled with the filter.
  void cbAreaZoneOwnerClick();

  bool forSave_;
  QGroupBox* filterBy_;
  QCheckBox* areaZoneOwner_;
  QCheckBox* includeTieLines_;
  QWidget* filterPanel_;
  QLineEdit* areas_;
  QLineEdit* zones_;
  QLineEdit* owners_;
  QComboBox* version_;
  QGroupBox* multiSection_;
  QRadioButton* multiSectionItems_[2];
  QWidget* generatorVar_;
  TKyRealUpDownEdit* deadband_;
  QCheckBox* baseLoad_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The numbers of a comma-separated list: items that are not integers are left out, and
// with PositiveOnly numbers below 1.
std::vector<std::int32_t> ParseEPCFilterList(const std::string& text, bool positiveOnly);

// The log lines of a read's filters: with the filter on, one for each of the area, zone and
// owner lists that is not empty, its caption followed by the text as typed.
std::vector<std::u16string> EPCFilterLogLines(bool filterOn, const std::string& areas, const std::string& zones,
                                              const std::string& owners);

// Makes reads and saves "with options" ask through the dialog (no window in automation
// mode: the presets apply).
void InstallGEEPCOptionsDialog(QWidget* owner);

}  // namespace ky
