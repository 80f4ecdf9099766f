// The renumbering windows: "Renumber Buses" (the bus swap list, its five sources and three
// change options) and "Renumber Areas/Zones/Substations" (the group swap list, its four
// sources, the types to insert and three renumber options). Their rules are the tools of
// grids/RenumberTools.h; the windows show them and pass the controls' states on.
#pragma once

#include <memory>

#include "case/tools/BusNumberSwap.h"
#include "grids/RenumberTools.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace ky {

class TKyStringGridView;

// A progress window for the swap lists' long runs.
class TKyQtSwapProgress : public IKySwapProgress {
 public:
  TKyQtSwapProgress(QWidget* parent, const QString& caption, const QString& message);
  ~TKyQtSwapProgress() override;
  void SetMessage(const std::u16string& text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;

 private:
  QProgressDialog* dialog_;
};

class TBusNumberSwapListForm : public TRootDialogForm {
  Q_OBJECT

 public:
  TBusNumberSwapListForm(QWidget* owner, TPowerSystem& ps);
  // The grid view goes before the grid it shows.
  ~TBusNumberSwapListForm() override;

  TBusSwapListTool& Tool() { return tool_; }
  TKyStringGridView& GridView() const { return *view_; }
  QButtonGroup* Sources() const { return sources_; }
  QButtonGroup* ChangeOptions() const { return changeOptions_; }
  QGroupBox* ChangeOptionsBox() const { return changeBox_; }
  QLineEdit* FileEdit() const { return fileEdit_; }
  QPushButton* BrowseButton() const { return browse_; }
  QLabel* DuplicateLabel() const { return duplicates_; }
  QPushButton* SetupButton() const { return setup_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* ChangeButton() const { return change_; }
  // The band of controls above the grid, and where the grid starts: 155 pixels down, or lower
  // when the controls need more, with room for the band's scroll bar in a narrow window.
  QScrollArea* ControlsBand() const { return band_; }
  int GridTop() const;

  // The controls from the tool's rules (every source button calls it).
  void UpdateControls();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutGrid();
  void Setup();
  void Change();

  TBusSwapListTool tool_;
  QWidget* controls_;
  QScrollArea* band_;
  QButtonGroup* sources_;
  QButtonGroup* changeOptions_;
  QGroupBox* changeBox_;
  QLabel* fileLabel_;
  QLineEdit* fileEdit_;
  QPushButton* browse_;
  QLabel* duplicates_;
  QPushButton* setup_;
  QPushButton* clear_;
  QPushButton* change_;
  TKyStringGridView* view_;
};

class TfrmAreaZoneSubSwap : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmAreaZoneSubSwap(QWidget* owner, TPowerSystem& ps);
  ~TfrmAreaZoneSubSwap() override;

  TGroupSwapListTool& Tool() { return tool_; }
  TKyStringGridView& GridView() const { return *view_; }
  QButtonGroup* Sources() const { return sources_; }
  QButtonGroup* RenumberOptions() const { return renumberOptions_; }
  QGroupBox* RenumberOptionsBox() const { return renumberBox_; }
  QGroupBox* TypesBox() const { return typesBox_; }
  QLineEdit* FileEdit() const { return fileEdit_; }
  QCheckBox* AreasBox() const { return areas_; }
  QCheckBox* ZonesBox() const { return zones_; }
  QCheckBox* SubstationsBox() const { return substations_; }
  QPushButton* SetupButton() const { return setup_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* RenumberButton() const { return swap_; }

  void UpdateControls();

 private:
  void TakeChoices();

  TGroupSwapListTool tool_;
  QButtonGroup* sources_;
  QButtonGroup* renumberOptions_;
  QGroupBox* renumberBox_;
  QGroupBox* typesBox_;
  QLineEdit* fileEdit_;
  QPushButton* browse_;
  QCheckBox* areas_;
  QCheckBox* zones_;
  QCheckBox* substations_;
  QPushButton* setup_;
  QPushButton* clear_;
  QPushButton* swap_;
  TKyStringGridView* view_;
};

}  // namespace ky
