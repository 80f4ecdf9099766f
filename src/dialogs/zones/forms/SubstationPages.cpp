/*
 * Supplies the parts a substation dialog is put together from: the find row, the closing pages and
 * buttons, the save of the entries, and the tabs that hold device grids. The find row and the
 * buttons only forward clicks to the dialog through references and callbacks, so the dialog keeps
 * the logic. TGroupGridPages pairs pages, grids and views by index: pages are added once, Bind
 * then makes grids and views for them, and Refresh or ShowPage brings the grid of one page up to
 * date.
 */
#include "dialogs/zones/forms/SubstationPages.h"

#include <algorithm>

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "analysis/economics/forms/ReservePageForms.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/groups/SubstationEditor.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/forms/GridContainerForms.h"
#include "grids/forms/KyStringGridView.h"
#include "network/groups/Substation.h"

namespace ky {

// Shows a message for each refusal, not just the first, and returns true if there was one.
bool ReservesRefused(const TfrmOPFBGReservesForm& reserves, TKyObject* owner, IObjectDialogPort& port) {
  const std::vector<std::string> refusals = reserves.Refusals(owner);
  for (const std::string& refusal : refusals) port.ShowMessage(UTF8ToWide(refusal));
  return !refusals.empty();
}

// Tests whether there is a number, not its value, so 0, the unassigned buses, is shown and does
// not beep.
void ShowOrBeep(const std::optional<int>& number, const std::function<void(int)>& show) {
  if (number)
    show(*number);
  else
    QApplication::beep();
}

// Saves the entries in an order that lets a refusal stop early: the custom page is checked first,
// then the substation's own entries are written, and the custom values are stored last.
TSubstationSave SaveSubstationEntries(TPowerSystem& ps, int number, const QWidget& dialog, QTabWidget& pages,
                                      const TSubstationTailPages& tail, const TLoadedTexts& loaded,
                                      IObjectDialogPort& port) {
  TSubstation* sub = SubstationByNumber(ps, number);
  // Saved here also means there was nothing to write, so a caller that needs to know whether the
  // substation exists has to look for itself, as SaveClick does.
  if (!sub || !DialogWritesCase(ps)) return TSubstationSave::Saved;
  if (!CustomPageAccepts(*tail.Custom, pages, [&port](const std::u16string& m) { port.ShowMessage(m); }))
    return TSubstationSave::CustomRefused;
  // The entries are found by object name, so these names must match the ones AddSubstationFindRow
  // gives its boxes.
  auto text = [&dialog](const char* name) { return EditText(dialog.findChild<QLineEdit*>(name)); };
  const TSubstationRunEdits edits{text("cbSubName"), text("cbSubID"), PageShown(pages, tail.GeographyPage),
                                  GeographyPageTexts(dialog)};
  if (!SaveSubstationRunEntries(ps, number, edits, loaded)) return TSubstationSave::NameRefused;
  if (StoreCustomPage(*tail.Custom, sub)) ps.SetModified(true);
  return TSubstationSave::Saved;
}

// Expects the dialog's own tabs to be added already. It keeps a reference to grids, which
// therefore has to live as long as the dialog can change tabs.
QPushButton* FinishSubstationDialog(QDialog* dialog, QBoxLayout* layout, QTabWidget* pages,
                                    TGroupGridPages& grids, TSubstationTailPages& tail,
                                    const std::function<void()>& ok, const std::function<void()>& save) {
  tail = AddSubstationTailPages(pages);
  layout->addWidget(pages, 1);
  // Connected after the tabs are in place, so adding them does not set off refreshes of grids that
  // are not bound yet.
  QObject::connect(pages, &QTabWidget::currentChanged, dialog,
                   [pages, &grids](int page) { grids.Refresh(pages->widget(page)); });
  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(dialog, layout);
  QObject::connect(buttons.Ok, &QPushButton::clicked, dialog, ok);
  QObject::connect(buttons.Save, &QPushButton::clicked, dialog, save);
  return buttons.Save;
}

// Keeps references to commands and ps in its connections, so both must outlive the row's controls.
TSubstationFindRow AddSubstationFindRow(QWidget* parent, QBoxLayout* layout, TPowerSystem& ps,
                                        ISubstationNavigation& commands) {
  const std::function<void()> up = [&commands] { commands.SpinUp(); };
  const std::function<void()> down = [&commands] { commands.SpinDown(); };
  TSubstationFindRow row;
  auto* head = new QHBoxLayout;
  auto* spin = new QVBoxLayout;
  for (const auto& [name, arrow, step] : {std::tuple{"SpinUp", Qt::UpArrow, up}, std::tuple{"SpinDown", Qt::DownArrow, down}}) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    spin->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, parent, step);
  }
  // The edit member points into row, so the loop below fills the returned struct while it makes
  // the boxes.
  const struct {
    const char *caption, *name, *find;
    TSubstationKey key;
    QLineEdit** edit;
  } boxes[] = {{"Substation Number", "cbSubNumber", "Find By Number", TSubstationKey::Number, &row.Number},
               {"Substation Name", "cbSubName", "Find By Name", TSubstationKey::Name, &row.Name},
               {"Substation ID", "cbSubID", "Find By Sub ID", TSubstationKey::ID, &row.ID}};
  for (const auto& b : boxes) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(b.caption, parent));
    *b.edit = NamedEdit(parent, b.name);
    auto* button = new QPushButton(b.find, parent);
    column->addWidget(*b.edit);
    column->addWidget(button);
    head->addLayout(column, b.key == TSubstationKey::Name ? 2 : 1);
    if (b.key == TSubstationKey::Number) head->addLayout(spin);
    // The key is copied because the boxes array ends with this function, while the clicks come
    // later.
    const TSubstationKey key = b.key;
    QObject::connect(button, &QPushButton::clicked, parent, [&commands, key] { commands.FindClick(key); });
    QObject::connect(*b.edit, &QLineEdit::returnPressed, parent, [&commands, key] { commands.FindClick(key); });
  }
  auto* choose = NamedButton(parent, "btnFind", "Find ...");
  head->addWidget(choose, 0, Qt::AlignBottom);
  // A cancelled choice gives a null pointer, the cast passes it on, and the dialog stays where it
  // was.
  QObject::connect(choose, &QPushButton::clicked, parent, [&ps, parent, &commands] {
    if (const auto* sub = dynamic_cast<const TSubstation*>(ChooseObjectOfClass(&ps, &TSubstation::StaticClass(), parent)))
      commands.ShowSubstation(sub->GetNumber());
  });
  layout->addLayout(head);
  return row;
}

TSubstationTailPages AddSubstationTailPages(QTabWidget* pages) {
  return AddGeographyAndCustomPages(pages, TSubstation::StaticClass(),
                                    "Note: Any latitude or longitude pair where abs(latitude) > 90 or "
                                    "abs(longitude) > 180 will be considered invalid.",
                                    false);
}

// Views refer to the grids, so they go before the grids_ member does. This object must also be
// destroyed before the pages, which as Qt parents would otherwise delete the views first.
TGroupGridPages::~TGroupGridPages() { FreeViews(); }

void TGroupGridPages::FreeViews() {
  for (TKyStringGridView* view : views_) delete view;
  views_.clear();
}

void TGroupGridPages::AddPage(QWidget* page, QWidget* holder) {
  pages_.push_back(page);
  holders_.push_back(holder ? holder : page);
  // Bind adds its view to the holder's layout, so a holder without one gets it here.
  if (!holders_.back()->layout()) new QVBoxLayout(holders_.back());
}

void TGroupGridPages::AddPages(QTabWidget* pages, std::initializer_list<const char*> captions) {
  for (const char* caption : captions) {
    auto* page = new QWidget(pages);
    // In a container the bars dock on the page around the holder of the view.
    AddPage(page, form_ ? form_->AddToolbarDockHolder(page) : nullptr);
    holders_.back()->layout()->setContentsMargins(0, 0, 0, 0);
    pages->addTab(page, caption);
  }
  if (form_ && !pages_.empty()) form_->SetToolbarDockParent(pages_.front(), nullptr);
}

// Replaces the grids and their views; it does not refresh them, which is left to the caller. Old
// views are freed first because assigning grids_ destroys the grids they show.
void TGroupGridPages::Bind(const TFactory& factory) {
  FreeViews();
  grids_ = factory();
  // Stops at the shorter list: three grids and three holders pair as 0, 1 and 2, and a grid beyond
  // the last holder gets no view.
  for (std::size_t i = 0; i < grids_.size() && i < holders_.size(); ++i) {
    grids_[i]->AfterConstruction();
    auto* view = new TKyStringGridView(*grids_[i], holders_[i]);
    holders_[i]->layout()->addWidget(view);
    views_.push_back(view);
    if (form_) form_->AddGridView(view);
  }
}

// A page without a grid, such as the bus list, matches nothing and is ignored.
void TGroupGridPages::Refresh(const QWidget* page) {
  for (std::size_t i = 0; i < pages_.size() && i < grids_.size(); ++i)
    if (pages_[i] == page) grids_[i]->RefreshDisplay();
}

void TGroupGridPages::ShowPage(const QWidget* page) {
  if (!form_ || pages_.empty()) return Refresh(page);
  const auto shown = std::find(pages_.begin(), pages_.end(), page);
  // With three pages, the second gives 1. A page that is not in the list gives 0, so the toolbar
  // docks at the first page, and the last line then sets no active grid.
  const std::size_t at = shown == pages_.end() ? 0 : static_cast<std::size_t>(shown - pages_.begin());
  form_->SetToolbarDockParent(pages_[at], nullptr);
  // The grid is refreshed first: the toolbar follows the commands of the grid as shown.
  Refresh(page);
  form_->SetActiveGrid(shown != pages_.end() && at < grids_.size() ? grids_[at].get() : nullptr);
}

}  // namespace ky
