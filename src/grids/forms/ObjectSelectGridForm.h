// The selection grid of one object class of a case: the objects with their Selected field
// and keys, in which the user marks the objects a tool works on.
#pragma once

#include "grids/forms/GridContainerForms.h"

class QPushButton;

namespace ky {

class TKyGenericDataModel;
class TKyObjectClass;

class TKyObjectSelectGridForm : public TKySingleStringGridContainerForm {
  Q_OBJECT

 public:
  // Captioned with the class's name followed by " Selection"; a Close button under the grid.
  TKyObjectSelectGridForm(QWidget* owner, const TKyObjectClass& cls, TKyGenericDataModel* model);
  QPushButton* CloseButton() const { return close_; }

 private:
  QPushButton* close_;
};

}  // namespace ky
