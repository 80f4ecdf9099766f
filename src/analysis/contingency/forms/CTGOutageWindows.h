// The system outages window (five outage lists on pages, and "Include objects in the outage
// list when its terminal buses are not energized.") and the post power flow solution actions
// window (the actions and "Do Not Use Post Power Flow Solution Action List", which sets the
// skip flag at once).
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyBusOutageStringGrid;
class TKyCTGDefinitionGrid;
class TKyGenOutageStringGrid;
class TKyLineOutageStringGrid;
class TKyLoadOutageStringGrid;
class TKyMSLineOutageStringGrid;
class TKyShuntOutageStringGrid;
class TKyCTGStringGrid;
class TKyStringGrid;
class TPowerSystem;

class TfrmOutages : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmOutages(QWidget* owner, TPowerSystem& ps);
  ~TfrmOutages() override;

  // Copies the box into every list and refreshes the shown one.
  void SetAlsoCheckBusStatus(bool check);
  QCheckBox* AlsoCheckBusStatus() const { return check_; }
  QTabWidget* Pages() const { return pages_; }
  TKyLineOutageStringGrid& Branches() const { return *branches_; }
  TKyGenOutageStringGrid& Generators() const { return *gens_; }
  TKyLoadOutageStringGrid& Loads() const { return *loads_; }
  TKyShuntOutageStringGrid& Shunts() const { return *shunts_; }
  TKyBusOutageStringGrid& Buses() const { return *buses_; }
  TKyMSLineOutageStringGrid& MSLines() const { return *msLines_; }
  // As a page of the model explorer: no OK and Close buttons.
  void EmbedAsPage();

 private:
  TKyStringGrid* PageGrid(int page) const;

  std::unique_ptr<TKyLineOutageStringGrid> branches_;
  std::unique_ptr<TKyGenOutageStringGrid> gens_;
  std::unique_ptr<TKyLoadOutageStringGrid> loads_;
  std::unique_ptr<TKyShuntOutageStringGrid> shunts_;
  std::unique_ptr<TKyBusOutageStringGrid> buses_;
  std::unique_ptr<TKyMSLineOutageStringGrid> msLines_;
  QTabWidget* pages_ = nullptr;
  QCheckBox* check_ = nullptr;
  QPushButton* close_ = nullptr;
};

class TfrmPostPowerFlowSolutionActions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmPostPowerFlowSolutionActions(QWidget* owner, TPowerSystem& ps);
  ~TfrmPostPowerFlowSolutionActions() override;

  QCheckBox* SkipActions() const { return skip_; }
  TKyCTGDefinitionGrid& Grid() const { return *grid_; }
  QWidget* GridView() const { return view_; }

 private:
  TPowerSystem& ps_;
  std::unique_ptr<TKyCTGDefinitionGrid> grid_;
  QWidget* view_ = nullptr;
  QCheckBox* skip_ = nullptr;
};

// The window "Contingency Definitions": the actions of the current contingency above (a panel
// whose shown state and height every such window shares), the contingencies below, and the
// contingency option that says how model conditions and filters are taken.
class TfrmContingencySimple : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmContingencySimple(QWidget* owner, TPowerSystem& ps);
  ~TfrmContingencySimple() override;

  void ToggleUpperPanel();
  // As a page of the model explorer: no button panel.
  void EmbedAsPage();
  bool UpperPanelShown() const;
  TKyCTGStringGrid& List() const { return *list_; }
  TKyCTGDefinitionGrid& Definitions() const { return *definitions_; }
  QComboBox* ConditionalActionStatus() const { return status_; }

 private:
  void ApplyPanelState();

  std::unique_ptr<TKyCTGDefinitionGrid> definitions_;
  std::unique_ptr<TKyCTGStringGrid> list_;
  QWidget* definitionsView_ = nullptr;
  QWidget* listView_ = nullptr;
  QWidget* options_ = nullptr;
  QWidget* upper_ = nullptr;
  QPushButton* hideShow_ = nullptr;
  QPushButton* close_ = nullptr;
  QComboBox* status_ = nullptr;
};

// Registers the three windows as case information displays (and so as explorer pages):
// system outages 51, post power flow solution actions 52, contingency definitions 74.
void RegisterCTGOutageWindows();

}  // namespace ky
