// The grid of the eight limits A to H that every dialog with a set of limits embeds: one
// labelled row per limit; the owning dialog says where the values come from, their scale and
// whether the grid may be edited.
#pragma once

#include <QTableWidget>

#include <string>

#include "dialogs/LimitArray.h"

namespace ky {

class TBranchLimitArrayGrid : public QTableWidget {
  Q_OBJECT

 public:
  TBranchLimitArrayGrid(QWidget* parent, std::string unitSuffix);

  void SetLimits(const TLimitArray& limits, double scale);
  TLimitReading GetLimits(double scale) const;
  bool LimitsAreValid() const { return GetLimits(1).Error.empty(); }
  // The texts as typed.
  TLimitTexts Texts() const;
  void SetTexts(const TLimitTexts& texts);
  // -1: every row may be edited; 0-7 that row only; any other row number: none (gray).
  void SetEditableRow(int row);
  int EditableRow() const { return editableRow_; }

 private:
  void FillRowLabels();
  void ApplyEditable();

  std::string unitSuffix_;
  int editableRow_ = -1;
};

}  // namespace ky
