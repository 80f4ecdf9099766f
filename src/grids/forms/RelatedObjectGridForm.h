// The window of one related-object grid: a diagram's display-option records of one class.
#pragma once

#include "grids/forms/GridContainerForms.h"

namespace ky {

class TKyGenericDataModel;
class TKyObjectClass;

class TKyFormRelatedObjectGridForm : public TKySingleStringGridContainerForm {
  Q_OBJECT

 public:
  // Caption: the window's title; empty: the record class's own display name.
  TKyFormRelatedObjectGridForm(QWidget* owner, const QString& caption, const TKyObjectClass& recordClass,
                               TKyGenericDataModel* displayModel);
};

}  // namespace ky
