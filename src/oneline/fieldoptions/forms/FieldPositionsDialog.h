// "Insert New Fields Around": a page per kind of symbol in a case diagram's selection, each
// with its numbered positions around the symbol; a click on a position runs the kind's field
// dialog in field-definition mode (OK sets the position, "&Remove Field" empties it), and
// OK adds the chosen fields (and, when checked, line pie charts and breakers, interface pie
// charts) around every selected symbol of the kind.
// "Positions for New Fields" (the default drawing values' editor holds it): the page of one
// kind shows the positions of one set of defaults, and a click edits that set's position.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "oneline/fieldoptions/FieldPositions.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace ky {

class TDDBaseOption;

class TfrmFieldPositions : public TRootDialogNonKyForm {
 public:
  // Insert mode over the selection.
  TfrmFieldPositions(QWidget* owner, const std::vector<TScreenObject*>& selection);
  // Default mode: every page, no check boxes and no buttons.
  explicit TfrmFieldPositions(QWidget* owner);

  // Default mode: only the page of the kind (none: the notice that the kind has no
  // positions), showing the set's positions (none for no set); a click on a position edits
  // the set's position, then Changed runs (the caller refreshes and shows the kind again).
  void ShowKind(std::optional<TFieldPositionsPage> page, TDDBaseOption* option, std::function<void()> changed);
  bool IsDefaultMode() const { return defaultMode_; }
  // Default mode: the label of a position of the page shown.
  QPushButton* PositionLabel(int position) const;

  // A click on the label of the position of the page.
  void LabelClick(TFieldPositionsPage page, int position);
  // The label of a position of a page (null when the page is not shown).
  QPushButton* PositionLabel(TFieldPositionsPage page, int position) const;
  const TFieldPositionsChoice& Choice() const { return choice_; }
  TFieldPositionsChoice ChoiceWithBoxes() const;
  const std::vector<TFieldPositionsPage>& Pages() const { return pages_; }

  QTabWidget* AutoFields = nullptr;
  QCheckBox* cbInsertNewPieCharts = nullptr;
  QCheckBox* cbInsertNewCircuitBreakers = nullptr;
  QCheckBox* cbInsertInterfacePieCharts = nullptr;
  QWidget* tabNotifyNone = nullptr;

 private:
  void Build(const std::vector<TFieldPositionsPage>& pages);
  void ShowPositions(TFieldPositionsPage page);
  const TDDAnaTypeList* ListOf(TFieldPositionsPage page) const;

  bool defaultMode_ = false;
  std::optional<TFieldPositionsPage> shownPage_;
  TDDBaseOption* option_ = nullptr;
  std::function<void()> changed_;
  std::vector<QWidget*> tabs_;
  std::vector<TFieldPositionsPage> pages_;
  TFieldPositionsChoice choice_;
  std::vector<std::vector<QPushButton*>> labels_;
};

// Runs the dialog on the window's selection; OK inserts the fields.
void ShowFieldPositionsDialog(TKyForm& window);

}  // namespace ky
