// The parameter fields the load and DC line model pages share: one up-down edit with its
// label per parameter of the selected model, made and dropped as the count changes.
#pragma once

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace ky {

class TKyRealUpDownEdit;
class TTSGenericObject;

// The controls the model pages share: a container ("tntPanelContainer") holding the control
// panel (type combo, Insert, Delete, Active and "Show Block Diagram" in rows 0 to 2 of its
// grid, column 5 stretching) and the "Parameters" group with its scroll box, whose
// viewport's events go to the filter.
struct TTSModelPageControls {
  QWidget* Container = nullptr;
  QVBoxLayout* ContainerLayout = nullptr;
  QGridLayout* ControlGrid = nullptr;
  QComboBox* Combo = nullptr;
  QPushButton* Insert = nullptr;
  QPushButton* Delete = nullptr;
  QCheckBox* Active = nullptr;
  QPushButton* BlockDiagram = nullptr;
  QGroupBox* Parameters = nullptr;
  QScrollArea* Scroll = nullptr;
  QWidget* FieldPanel = nullptr;
};
TTSModelPageControls BuildModelPageControls(QWidget* parent, QObject* viewportFilter);

// Keeps Count edits and labels on the panel (made or freed as needed) and shows the model's
// first Count parameters in them on the display base, unmodified; answers the width the
// labels need (at least 46).
int FillModelParameterFields(const TTSGenericObject* model, int count, QWidget& panel,
                             std::vector<TKyRealUpDownEdit*>& edits, std::vector<QLabel*>& labels);
// Writes the edits the user changed into the model's first Count parameters; true when any
// was written.
bool StoreModelParameterFields(TTSGenericObject& model, int count, const std::vector<TKyRealUpDownEdit*>& edits);

}  // namespace ky
