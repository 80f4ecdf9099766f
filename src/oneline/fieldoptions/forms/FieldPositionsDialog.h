// "Insert New Fields Around": a page per kind of symbol in a case diagram's selection, each
// with its numbered positions around the symbol; a click on a position runs the kind's field
// dialog in field-definition mode (OK sets the position, "&Remove Field" empties it), and
// OK adds the chosen fields (and, when checked, line pie charts and breakers, interface pie
// charts) around every selected symbol of the kind.
#pragma once

#include <vector>

#include "oneline/fieldoptions/FieldPositions.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace ky {

class TfrmFieldPositions : public TRootDialogNonKyForm {
 public:
  TfrmFieldPositions(QWidget* owner, const std::vector<TScreenObject*>& selection);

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

 private:
  void ShowPositions(TFieldPositionsPage page);

  std::vector<TFieldPositionsPage> pages_;
  TFieldPositionsChoice choice_;
  std::vector<std::vector<QPushButton*>> labels_;
};

// Runs the dialog on the window's selection; OK inserts the fields.
void ShowFieldPositionsDialog(TKyForm& window);

}  // namespace ky
