// The run-mode substation dialog ("Substation Information", opened for the grids' and the bus
// dialog's "Substation Information" requests): the substation's totals, generator reserves
// and bus voltage extremes, grids of its buses, generators, loads, switched shunts and tie
// lines, its custom fields and its position. Name, ID, custom fields and position are
// written by Save and OK. It keeps the substation's number; its data and save are the
// run-mode substation editor's.
#pragma once

#include <QDialog>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/groups/SubstationRunEditor.h"
#include "dialogs/zones/forms/SubstationPages.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ky {

class TfrmKyDataObject;
class TKyStringGrid;
class TPowerSystem;

class TSubstationRunOptions : public TRootDialogNonKyForm, public ISubstationNavigation {
  Q_OBJECT

 public:
  explicit TSubstationRunOptions(TPowerSystem& ps, QWidget* owner = nullptr);
  ~TSubstationRunOptions() override;

  // Shows the substation numbered Number; the box a find searched by keeps what was typed.
  void LoadFromSubstation(int number, const QLineEdit* keep = nullptr);
  // The commands. A step past either end of the list beeps; a find that finds nothing does
  // nothing.
  void SpinUp() override;
  void SpinDown() override;
  void FindClick(TSubstationKey key) override;
  void ShowSubstation(int number) override { LoadFromSubstation(number); }
  void QuickFlowsClick();
  void LabelsClick();
  bool SaveClick();
  void OKClick();

  int ShownNumber() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QTabWidget* Pages() const { return pages_; }
  // The grid of a page: 0 buses, 1 generators, 2 loads, 3 switched shunts, 4 tie lines.
  TKyStringGrid& Grid(int page) const { return grids_.Grid(page); }
  TfrmKyDataObject* Custom() const { return tail_.Custom; }

 private:
  void BindGrids();

  TPowerSystem& ps_;
  int shown_ = 0;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  TSubstationFindRow boxes_;  // cbSubNumber, cbSubName, cbSubID
  QLabel* primaryLabel_ = nullptr;
  QTabWidget* pages_ = nullptr;
  TSubstationTailPages tail_;
  TGroupGridPages grids_;
  QPushButton* save_ = nullptr;
};

}  // namespace ky
