// The flow and voltage sensitivity form: how one measured quantity (a branch's MW, Mvar or
// MVA flow at a chosen end, an interface's flow, or a bus's voltage magnitude) changes with
// the injection at each bus, generator and load, a phase-shifter angle, an LTC tap or a
// switched shunt; six result grids.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TKySensitivityDeviceChooser;

class TInterface;
class TKyCaseChangeResponder;

// The layouts the sensitivity forms share (the TLR form's bus grid shows the bus layout).
inline constexpr int KyLayoutSensitivityBus = 31;
inline constexpr int KyLayoutSensitivityArea = 60;
inline constexpr int KyLayoutSensitivityInjectionGroup = 411;

// Registers the result layouts when the start-up has not (tests, a bare case).
void RegisterSensitivityGridLayouts();

class TKyBusSenseStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Bus Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyGenSenseStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyGenSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Generator Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyLoadSenseStringGrid : public TKyLoadStringGrid {
 public:
  explicit TKyLoadSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Load Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// Phase shifters (LTC false) or LTC transformers (LTC true).
class TKyXFSenseStringGrid : public TKyXFStringGrid {
 public:
  TKyXFSenseStringGrid(TPowerSystem* ps, bool ltc);
  std::string PasteID() const override {
    return ltc_ ? "LTC Transformer Sensitivities" : "Phase Shifter Sensitivities";
  }
  void SetDefaultData(TKyStringGridCust& layout) override;

 private:
  bool ltc_;
};

class TKySSSenseStringGrid : public TKySSStringGrid {
 public:
  explicit TKySSSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Switched Shunt Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyLineSenseForm : public QWidget {
  Q_OBJECT

 public:
  enum DeviceType { Branch, Interface, Bus };
  enum Page { Buses, Generators, PhaseShifters, LTCTransformers, SwitchedShunts, Loads, PageCount };

  TKyLineSenseForm(QWidget* owner, TPowerSystem& ownerCase);
  ~TKyLineSenseForm() override;

  void SetDeviceType(int type);
  int DeviceTypeChosen() const;
  void SetFlowType(int type);
  // The device of the chooser: a branch with the end it is measured at, an interface or a bus.
  void ChooseBranch(const TTRLine* branch, bool toEnd);
  void ChooseInterface(const TInterface* item);
  // Driving, for tests and journeys: the bus chosen as a click in the chooser does.
  void ChooseBus(const TBus* bus);
  TKyObject* ChosenDevice(bool* atFromEnd = nullptr) const;
  // "Calculate Sensitivities"; Asked: started by a control (a missing device is logged).
  bool CalculateSensitivitiesNow(bool asked = true);
  // The chooser's callback: stores the choice with the case and shows the present value.
  void SenseDeviceChosen();
  // After case data changed (change events arrive here on the main thread): the devices are
  // listed again and the case's choice is chosen again by its numbers.
  void RefreshAfterChange();

  QTabWidget* Pages() const { return pages_; }
  QLineEdit* CurrentFlowEdit() const { return currentFlow_; }
  QPushButton* CloseButton() const { return closeButton_; }
  TKyStringGridPS& PageGrid(int page) const { return *grids_[page]; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FillDeviceBox();
  void SelectSenseDevice();
  void StoreChoice();

  TPowerSystem& case_;
  std::unique_ptr<TKyStringGridPS> grids_[PageCount];
  QButtonGroup* deviceType_;
  QButtonGroup* flowType_;
  QGroupBox* flowFrame_;
  QGroupBox* magnitudeFrame_;
  std::unique_ptr<TKySensitivityDeviceChooser> devices_;
  QLineEdit* currentFlow_;
  QPushButton* closeButton_;
  QTabWidget* pages_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
