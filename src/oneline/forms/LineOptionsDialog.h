// "Line Options Dialog": thickness, colour, background fill and immobility of a background
// polyline, the grid of its vertices, and shifting and scaling all vertices at once. The line
// changes only when the dialog is saved (OK, "Save and Update Display"), and then not
// undoably; a line the grid refuses (fewer than two points) keeps all its settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ky {

class TKyLinePointsStringGrid;
class TKyStringGridCust;
class TKyStringGridView;
class TLine;

class TBackgroundLineOptions : public TRootDialogNonKyForm {
 public:
  TBackgroundLineOptions(QWidget* owner, TKyStringGridCust* layout, TLine& line);
  ~TBackgroundLineOptions() override;

  void LoadControls();
  // Stores the entries when the grid takes the vertices; false (after the message box) when
  // it does not, with the line as it was.
  bool Save();
  // "Shift All Values" and "Scale All Values" after their question; true when done.
  bool ShiftAllValues();
  bool ScaleAllValues();

  std::int32_t LineColour() const { return lineColour_; }
  std::int32_t FillColour() const { return fillColour_; }
  void SetLineColour(std::int32_t colour);
  void SetFillColour(std::int32_t colour);
  TKyLinePointsStringGrid& Grid() const { return *grid_; }

  // The colour chooser (started on a colour; none when cancelled); the program's colour
  // dialog unless replaced.
  std::function<std::optional<std::int32_t>(std::int32_t)> ChooseColour;

  QSpinBox* Thickness = nullptr;
  QLineEdit* LineColor = nullptr;
  QPushButton* btnLineColor = nullptr;
  QCheckBox* chkUseFill = nullptr;
  QLineEdit* FillColor = nullptr;
  QPushButton* btnFillColor = nullptr;
  QCheckBox* chkImmobile = nullptr;
  QWidget* LinePointsPanel = nullptr;
  QGroupBox* grpShift = nullptr;
  QDoubleSpinBox* xShiftValue = nullptr;
  QDoubleSpinBox* YShiftValue = nullptr;
  QGroupBox* grpScale = nullptr;
  QDoubleSpinBox* xScaleValue = nullptr;
  QDoubleSpinBox* yScaleValue = nullptr;
  QPushButton* btnSaveAndUpdate = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PickColour(bool fill);
  bool Confirm(const char* key) const;

  TLine& line_;
  std::unique_ptr<TKyLinePointsStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
  std::int32_t lineColour_ = 0;
  std::int32_t fillColour_ = -1;
};

// Opens the dialog on the line; true when it was saved with OK.
bool EditBackgroundLineOptions(QWidget* owner, TLine& line);
// Makes a polyline's options command open the dialog (over the active window).
void InstallBackgroundLineOptionsDialog();

}  // namespace ky
