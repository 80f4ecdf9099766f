// The violation browser of the contingency analysis window ("Lines, Buses, Interfaces"): the
// element pages "Lines/Transformers", "Buses", "Interfaces" and "Nomogram Interfaces" (and a
// "Bus Matrix" page kept hidden) above, and below the
// violations of the selected element by contingency ("Contingencies") beside the definition
// of the selected violation's contingency ("Contingency Definition"). Only the grid of the
// visible element page follows its current row.
#pragma once

#include <memory>

#include <QWidget>

class QPushButton;
class QString;
class QTabWidget;

namespace ky {

class TKyBusCTGViolationGrid;
class TKyObject;
class TKyCTGDefinitionGrid;
class TKyInterfaceCTGViolationGrid;
class TKyLineCTGViolationGrid;
class TKyNomogramInterfaceCTGViolationGrid;
class TKyStringGrid;
class TKyStringGridView;
class TKyViolationCTGGrid;
class TPowerSystem;

// The grid takes the default columns of its layout again and marks its rows changed; false
// (nothing done) for a grid without a layout.
bool ResetToDefaultColumns(TKyStringGrid& grid);

// The buttons of a violations page: in its top right corner one captioned First beside
// "Combined Tables >", in its top left corner the button that hides and shows the
// contingency definitions beside the page.
struct TViolationPageButtons {
  QPushButton* First = nullptr;
  QPushButton* CombinedTables = nullptr;
  QPushButton* Definitions = nullptr;
};
TViolationPageButtons AddViolationPageButtons(QTabWidget& pages, const QString& first);
// The definitions button's glyph: an arrow pointing the way the pane goes when clicked.
void ShowDefinitionsGlyph(QPushButton& button, bool shown);

class TfrmCTGViolCompare : public QWidget {
  Q_OBJECT

 public:
  TfrmCTGViolCompare(QWidget* parent, TPowerSystem& ps);
  ~TfrmCTGViolCompare() override;

  // The definition grid shows no contingency and the violations grid no list.
  void ClearSelection();
  // The visible element page becomes the active one and is refreshed.
  void RefreshElementPages();
  // The element grids and the violations grid take their default columns again (after a
  // comparison list was set up).
  void ResetColumns();

  QTabWidget* ElementPages() const { return elementPages_; }
  TKyLineCTGViolationGrid& LineGrid() const { return *lines_; }
  TKyBusCTGViolationGrid& BusGrid() const { return *buses_; }
  TKyInterfaceCTGViolationGrid& InterfaceGrid() const { return *interfaces_; }
  TKyNomogramInterfaceCTGViolationGrid& NomogramInterfaceGrid() const { return *nomograms_; }
  TKyViolationCTGGrid& ViolationGrid() const { return *violations_; }
  TKyCTGDefinitionGrid& DefinitionGrid() const { return *definitions_; }
  // The current row of the visible element page followed (what a click does).
  void FollowElement();
  // The element page of the bus, branch, interface or nomogram interface on that element, and
  // the contingencies grid on the row of the contingency (none: the first row). False for
  // other objects and for an element the page does not list.
  bool ShowElement(const TKyObject* element, const TKyObject* contingency);
  QPushButton* ShowOtherViolationsButton() const { return showOther_; }
  QPushButton* CombinedTablesButton() const { return combined_; }
  QPushButton* DefinitionsButton() const { return definitionsButton_; }
  // The definition pages shown or hidden (the button's glyph follows); nobody is told.
  void SetDefinitionsShown(bool shown);
  bool DefinitionsShown() const;
  // The grid of an element page (null for another index).
  TKyStringGrid* ElementGrid(int page) const;
  static constexpr int kElementPages = 4;

 signals:
  // "Show Other Violations": the selected row's contingency is to be shown with its violation.
  void ShowOtherViolations();
  // "Combined Tables >": the owner's combined tables menu is to pop up at the button.
  void CombinedTables();
  // The definitions button showed or hid the definition pages.
  void DefinitionsToggled(bool shown);

 private:
  TPowerSystem& ps_;
  QTabWidget* elementPages_ = nullptr;
  std::unique_ptr<TKyLineCTGViolationGrid> lines_;
  std::unique_ptr<TKyBusCTGViolationGrid> buses_;
  std::unique_ptr<TKyInterfaceCTGViolationGrid> interfaces_;
  std::unique_ptr<TKyNomogramInterfaceCTGViolationGrid> nomograms_;
  std::unique_ptr<TKyViolationCTGGrid> violations_;
  std::unique_ptr<TKyCTGDefinitionGrid> definitions_;
  // The four element pages, the definitions, the violations.
  TKyStringGridView* views_[6] = {};
  QPushButton* showOther_ = nullptr;
  QPushButton* combined_ = nullptr;
  QPushButton* definitionsButton_ = nullptr;
  QWidget* definitionPages_ = nullptr;
};

}  // namespace ky
