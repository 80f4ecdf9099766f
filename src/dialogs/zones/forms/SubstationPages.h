// What the two substation dialogs share: the top row, the save, the "Custom" and "Geography"
// pages, and the pages of grids that show a group's buses and devices, made again whenever
// another group is shown (the run-mode zone dialog has them too).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/groups/SubstationRunEditor.h"

class QBoxLayout;
class QDialog;
class QPushButton;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace ky {

class TKyMultipleStringGridContainerForm;
class TKyObject;
class TKyStringGrid;
class TKyStringGridView;
class TPowerSystem;
class TfrmOPFBGReservesForm;

// The group dialogs' check of their OPF page before a save writes anything: every refused
// reserve requirement curve is shown; true when there was one (nothing may be written).
bool ReservesRefused(const TfrmOPFBGReservesForm& reserves, TKyObject* owner, IObjectDialogPort& port);

// Shows the substation a step or find came to, or beeps when there is none.
void ShowOrBeep(const std::optional<int>& number, const std::function<void(int)>& show);

// The pages "Custom" (the custom fields and memo of the substation) and "Geography"
// (txtLatitude, txtLongitude, txtDatum and the validity note), added after the others.
using TSubstationTailPages = TGeographyCustomPages;
TSubstationTailPages AddSubstationTailPages(QTabWidget* pages);

// The save of both dialogs from their boxes (cbSubName, cbSubID and the geography page): the
// custom page is checked first (its message told, the page shown), then name, ID and position
// are written (a blank name refused) and last the custom fields.
enum class TSubstationSave { Saved, CustomRefused, NameRefused };
TSubstationSave SaveSubstationEntries(TPowerSystem& ps, int number, const QWidget& dialog, QTabWidget& pages,
                                      const TSubstationTailPages& tail, const TLoadedTexts& loaded,
                                      IObjectDialogPort& port);

// The top row: the boxes cbSubNumber (with the spin buttons SpinUp and SpinDown), cbSubName and
// cbSubID, each with its Find button (Enter in a box runs its find), and "Find ..." (btnFind),
// which shows the substation chosen in the chooser.
struct TSubstationFindRow {
  QLineEdit *Number = nullptr, *Name = nullptr, *ID = nullptr;
};
// The commands the row runs.
class ISubstationNavigation {
 public:
  virtual ~ISubstationNavigation() = default;
  virtual void FindClick(TSubstationKey key) = 0;
  virtual void SpinUp() = 0;
  virtual void SpinDown() = 0;
  // Shows the substation numbered Number (the one chosen with "Find ...").
  virtual void ShowSubstation(int number) = 0;
};
TSubstationFindRow AddSubstationFindRow(QWidget* parent, QBoxLayout* layout, TPowerSystem& ps,
                                        ISubstationNavigation& commands);

// Pages of the dialog that each hold one grid. The grids are made by the factory for the
// group shown and replaced on every Bind; the views go before their grids.
class TGroupGridPages {
 public:
  using TFactory = std::function<std::vector<std::unique_ptr<TKyStringGrid>>()>;
  TGroupGridPages() = default;
  TGroupGridPages(const TGroupGridPages&) = delete;
  TGroupGridPages& operator=(const TGroupGridPages&) = delete;
  ~TGroupGridPages();

  // The dialog is a grid container: its grids count among the form's grids, and each page
  // docks the form's bars around the grid (before AddPages).
  void SetContainer(TKyMultipleStringGridContainerForm* form) { form_ = form; }
  // A page for the next grid; Holder (the page when null) receives the grid's view.
  void AddPage(QWidget* page, QWidget* holder = nullptr);
  // A page per caption that holds its grid's view edge to edge.
  void AddPages(QTabWidget* pages, std::initializer_list<const char*> captions);
  void Bind(const TFactory& factory);
  // Refreshes the grid on the page (nothing for another page).
  void Refresh(const QWidget* page);
  // In a container: the page shown takes the bars and its grid becomes the active one and is
  // refreshed; another page sends the bars to the first grid page and leaves no grid active.
  void ShowPage(const QWidget* page);
  TKyStringGrid& Grid(int index) const { return *grids_[static_cast<std::size_t>(index)]; }
  bool Empty() const { return grids_.empty(); }

 private:
  void FreeViews();
  std::vector<QWidget*> pages_, holders_;
  std::vector<std::unique_ptr<TKyStringGrid>> grids_;
  std::vector<TKyStringGridView*> views_;
  TKyMultipleStringGridContainerForm* form_ = nullptr;
};

// The end of both dialogs' construction: the tail pages, the pages into the layout (a grid
// page refreshes its grid when shown) and the OK / Save / Cancel row; answers the Save button.
QPushButton* FinishSubstationDialog(QDialog* dialog, QBoxLayout* layout, QTabWidget* pages,
                                    TGroupGridPages& grids, TSubstationTailPages& tail,
                                    const std::function<void()>& ok, const std::function<void()>& save);

}  // namespace ky
