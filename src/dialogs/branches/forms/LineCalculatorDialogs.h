// "Line Per Unit Impedance Calculator" (a line's per-length impedance and current ratings
// against its per-unit values and apparent-power ratings) and "Line Shunt Information" (one
// line shunt of the branch dialog's working list).
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/LimitArray.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/LineCalculators.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TBranchLimitArrayGrid;

struct TImpedanceCalculatorValues {
  double PowerBase = 100;
  double KV = 0;  // negative: the voltage base may be edited
  TPerUnitLine PerUnit;
  double Length = 0;
  int LengthUnit = 0;  // 0 miles, 1 kilometres
  TLimitArray RatingsMVA{};
  std::u16string ConductorType, TowerConfiguration;
};

class TfrmPerUnitImpedanceCalculator : public QDialog {
  Q_OBJECT

 public:
  TfrmPerUnitImpedanceCalculator(QWidget* owner, const TImpedanceCalculatorValues& values);
  // The values after OK, the length back in the unit given at creation.
  TImpedanceCalculatorValues TakeResults();
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  void PerUnitToElectrical();
  void ElectricalToPerUnit();
  void DistanceChanged();
  void VoltageBaseChanged();
  void UnitClicked(int unit);
  // The outside line-parameter calculator; its results are checked first.
  void RunOutsideCalculator();

  QLineEdit* Edit(const char* name) const;
  TBranchLimitArrayGrid* AmpsGrid() const { return amps_; }
  TBranchLimitArrayGrid* MVAGrid() const { return mva_; }

 private:
  void SetBases();
  void SetUnitCaptions(int unit);
  void Convert(int unit);

  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  TLineBases bases_;
  int initialUnit_ = 0;
  int appliedUnit_ = 0;
  bool busy_ = false;
  std::u16string noneSpecified_;
  QLineEdit *powerBase_ = nullptr, *voltageBase_ = nullptr, *zBase_ = nullptr, *yBase_ = nullptr,
            *distance_ = nullptr, *rOhm_ = nullptr, *xOhm_ = nullptr, *bMho_ = nullptr, *gMho_ = nullptr,
            *rPu_ = nullptr, *xPu_ = nullptr, *bPu_ = nullptr, *gPu_ = nullptr, *conductor_ = nullptr,
            *tower_ = nullptr;
  QButtonGroup* units_ = nullptr;
  QRadioButton *convertPU_ = nullptr, *convertElectrical_ = nullptr;
  TBranchLimitArrayGrid* amps_ = nullptr;
  TBranchLimitArrayGrid* mva_ = nullptr;
};

// The branch dialog's working list while its "Line Shunts" window is open: the window's grid
// shows and deletes from List; the line shunt dialog edits the copies, rebuilt from List
// first, and List follows them.
struct TLineShuntWorkingList {
  std::vector<TLineShuntCopy>* Copies = nullptr;
  std::vector<std::unique_ptr<TLineShunts>>* List = nullptr;
  TTRLine* Branch = nullptr;  // null for a branch not yet in the case
  std::string From, To, Circuit;
};
// The working list of the open "Line Shunts" window; null when none is open.
TLineShuntWorkingList*& ActiveLineShuntWorkingList();
void LineShuntListFromCopies(TLineShuntWorkingList& w);
void LineShuntCopiesFromList(TLineShuntWorkingList& w);
// The line shunt dialog for the shunt of the list (null: a new one); its modal result.
int ShowWorkingListShuntDialog(QWidget* owner, TLineShuntWorkingList& w, const TLineShunts* shunt);

class TLineShuntOptions : public QDialog {
  Q_OBJECT

 public:
  // The shunt at Index of the working list (-1: a new one) of the branch named by the texts.
  TLineShuntOptions(QWidget* owner, std::vector<TLineShuntCopy>& copies, int index, const std::string& fromBus,
                    const std::string& toBus, const std::string& circuit);
  // Case mode: the shunt (null: a new one, of the branch whose numbers and circuit the user
  // types) is written into the case on OK.
  TLineShuntOptions(QWidget* owner, TPowerSystem& ps, TLineShunts* shunt);
  // Proposes a free ID for the end chosen (a new shunt only).
  void ShuntLocationClick(int location);
  // OK: closes when the entries were stored.
  void OKClick();
  QLineEdit* Edit(const char* name) const;
  QComboBox* Location() const { return location_; }
  int Index() const { return index_; }
  TLineShunts* Shunt() const { return shunt_; }

 private:
  // The controls; the line group, filled with the texts, is enabled when Typed.
  void Build(const std::string& fromBus, const std::string& toBus, const std::string& circuit, bool typed);
  void ShowShunt(const std::string& id, bool atFromEnd, std::uint8_t status, float g, float b);

  std::vector<TLineShuntCopy>* copies_ = nullptr;  // working-list mode
  TPowerSystem* ps_ = nullptr;                     // case mode
  TLineShunts* shunt_ = nullptr;
  int index_ = -1;
  QGroupBox* idBox_ = nullptr;
  QLineEdit *id_ = nullptr, *g_ = nullptr, *b_ = nullptr;
  QComboBox *location_ = nullptr, *status_ = nullptr;
};

}  // namespace ky
