// The multiple sensitivity form: three studies of one case on three pages: one meter and many
// transfers (the flow and voltage sensitivity form, embedded), one transfer and every bus
// voltage (the voltage sensitivity to a real and/or reactive transfer from a seller to a
// buyer) and each listed bus's voltage to an injection of its own absorbed at the slack.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "case/Direction.h"
#include "grids/CaseElementGrids.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyCaseChangeResponder;
class TKyLineSenseForm;
class TKyTransferSides;

class TKyBusSenseTransferStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusSenseTransferStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Transfer Bus Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyBusSelfSenseStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusSelfSenseStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Self Bus Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyMultipleSenseForm : public QWidget {
  Q_OBJECT

 public:
  enum Page { SingleMeter, SingleTransfer, SelfSensitivity };

  TKyMultipleSenseForm(QWidget* owner, TPowerSystem& ownerCase);
  ~TKyMultipleSenseForm() override;

  // The sides' objects into the transfer definition; refused (message shown) without a
  // seller or buyer of a non-slack kind, or with the slack on both sides.
  bool CheckTransferDefinition();
  // The transfer page's "Calculate Sensitivities".
  bool CalculateTransfer();
  // The self page's "Calculate Sensitivities": the buses the self grid lists, in its order.
  bool CalculateSelf();
  // Swaps the sides; no calculation.
  void ReverseBuyerSeller();
  // One line per slack bus of the case, in bus order.
  void FillSlackBuses();

  TKyTransferSides& Sides() const { return *sides_; }
  const TGenericTransferDefinition& TransferDefinition() const { return transfer_; }
  TKyLineSenseForm& LineSenseForm() const { return *lineSense_; }
  QCheckBox* RealPowerBox() const { return realPower_; }
  QCheckBox* ReactivePowerBox() const { return reactivePower_; }
  QListWidget* SlackBusList() const { return slackBuses_; }
  QTabWidget* Pages() const { return pages_; }
  TKyBusStringGrid& TransferGrid() const { return *transferGrid_; }
  TKyBusStringGrid& SelfGrid() const { return *selfGrid_; }

 private:
  void PageChanged();

  TPowerSystem& case_;
  TGenericTransferDefinition transfer_;
  std::unique_ptr<TKyBusStringGrid> transferGrid_;
  std::unique_ptr<TKyBusStringGrid> selfGrid_;
  TKyTransferSides* sides_;
  TKyLineSenseForm* lineSense_;
  QCheckBox* realPower_;
  QCheckBox* reactivePower_;
  QCheckBox* regulationOff_;
  QPushButton* calculateTransfer_;
  QPushButton* calculateSelf_;
  QListWidget* slackBuses_;
  QTabWidget* pages_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
