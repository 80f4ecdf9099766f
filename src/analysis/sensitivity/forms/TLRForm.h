// The TLR form: how the MW flow on one branch (at a chosen end) or interface changes with an
// injection at each bus, generator, load or area taken out at a transactor (an area, zone,
// super area, injection group, bus or the slack) acting as buyer or seller; in the multiple
// mode the same for a list of branches and interfaces (the selected, the overloaded or the
// contingency-overloaded ones), one column per element beside the combined ETLR and WTLR.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "dialogs/injection/InjectionGroupRecordsGrid.h"
#include "grids/CaseElementGrids.h"
#include "grids/GroupGrids.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TKySensitivityDeviceChooser;

class TInterface;
class TKyCaseChangeResponder;
class TKyObjectSelectGridForm;
class TTRLine;

class TKyBusTLRSenseStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusTLRSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Bus TLR Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyAreaTLRSenseStringGrid : public TKyAreaStringGrid {
 public:
  explicit TKyAreaTLRSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Area TLR Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// An injection group's sensitivity is the average of its points' bus sensitivities weighted
// by their participation factors.
class TKyInjectionGroupTLRSenseStringGrid : public TKyParticipationGroupGrid {
 public:
  explicit TKyInjectionGroupTLRSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Injection Group TLR Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The multiple-element grids: their own unsaved layouts, whose element columns follow the
// case's flowgate list (ETLR and WTLR while the case holds one, one column per element while
// the buses hold the per-element values, headed by the element). Their columns cannot be
// dragged off, and rows are neither inserted, deleted nor pasted.
class TKyMultBusTLRSenseStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyMultBusTLRSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Mult Bus TLR Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
};

class TKyMultGenTLRSenseStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyMultGenTLRSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Mult Gen TLR Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
};

class TKyMultLoadTLRSenseStringGrid : public TKyLoadStringGrid {
 public:
  explicit TKyMultLoadTLRSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Mult Load TLR Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
};

// Only the per-element columns: the groups show no ETLR or WTLR.
class TKyMultInjectionGroupTLRSenseStringGrid : public TKyParticipationGroupGrid {
 public:
  explicit TKyMultInjectionGroupTLRSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Mult Injection Group TLR Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
};

class TKyTLRForm : public QWidget {
  Q_OBJECT

 public:
  enum DeviceType { Branch, Interface, Multiple };
  enum TransactorType { Area, Zone, SuperArea, Slack, InjectionGroup, Bus };
  enum Page {
    Buses,
    Generators,
    Loads,
    InjectionGroups,
    Areas,
    MultBuses,
    MultGenerators,
    MultLoads,
    MultInjectionGroups,
    PageCount
  };

  TKyTLRForm(QWidget* owner, TPowerSystem& ownerCase);
  // Frees the case's flowgate list: a later form shows no element columns until it computes.
  ~TKyTLRForm() override;

  void SetDeviceType(int type);
  int DeviceTypeChosen() const;
  bool MultipleMode() const { return DeviceTypeChosen() == Multiple; }
  void SetTransactorType(int type);
  int TransactorTypeChosen() const;
  void SetBuyerSeller(int item);
  // Driving, for tests and journeys: the choices a click makes.
  void SetWhichDevices(int selection);
  void SetElementScope(int scope);
  void ChooseTransactor(const TKyObject* object);
  TKyObject* ChosenTransactor() const;
  void ChooseBranch(const TTRLine* branch, bool toEnd);
  void ChooseInterface(const TInterface* item);
  TKyObject* ChosenDevice(bool* atFromEnd = nullptr) const;

  // "Calculate TLR Sensitivities"; Asked: started by a control (a missing device is shown).
  bool CalculateTLRNow(bool asked = true);
  // The device chooser's callback: stores the flowgate with the case, shows its flow.
  void TLRDeviceChosen();
  // After case data changed (change events arrive here on the main thread).
  void RefreshAfterChange();
  // "Select Lines/XFMRs" and "Select Interfaces": the selection grid of the class, not modal
  // (it goes when closed or with the form).
  TKyObjectSelectGridForm* ShowSelectionGrid(const TKyObjectClass& cls);

  QTabWidget* Pages() const { return pages_; }
  QLineEdit* CurrentFlowEdit() const { return currentFlow_; }
  QWidget* TransactorBox() const { return transactorPanel_; }
  QCheckBox* OnlyAGCBox() const { return onlyAGC_; }
  TKyStringGridPS& PageGrid(int page) const { return *grids_[page]; }
  // The explanation of the group sensitivities, shown on the injection group pages only.
  QWidget* GroupExplanation() const { return groupExplanation_; }
  // The steps the progress window of the last multiple calculation went.
  int ProgressStepsOfLastRun() const { return progressSteps_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FillTransactorBox();
  void FillDeviceBox();
  void SelectTLRTransactor();
  void SelectTLRDevice();
  void TLRTransactorChosen();
  void ShowTLRMode(bool multiple);
  void PageChanged();
  void WriteOptions();

  TPowerSystem& case_;
  std::unique_ptr<TKyStringGridPS> grids_[PageCount];
  QButtonGroup* deviceType_;
  QButtonGroup* transactorType_;
  QButtonGroup* buyerSeller_;
  QButtonGroup* whichDevices_;
  QButtonGroup* scope_;
  QButtonGroup* calcOption_;
  QButtonGroup* method_;
  QCheckBox* onlyAGC_;
  QWidget* transactorPanel_;
  std::unique_ptr<TKySensitivityDeviceChooser> transactors_;
  std::unique_ptr<TKySensitivityDeviceChooser> devices_;
  QLineEdit* currentFlow_;
  QLabel* currentFlowLabel_;
  QGroupBox* deviceFrame_;
  QGroupBox* multipleFrame_;
  QGroupBox* calcOptionFrame_;
  int progressSteps_ = 0;
  QTabWidget* pages_;
  QWidget* groupExplanation_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
