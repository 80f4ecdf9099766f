// The listing window of a user-defined display: the display's layout over a data model, in
// a single-grid window. Every user-defined node of the explorers opens one.
#pragma once

#include "grids/forms/KyGridContainerForm.h"

namespace ky {

class TKyGenericDataModel;
class TKyStringGridCust;
class TGUINodeObject;
class TNWin;

class TUserDefinedRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  // Layout: the display's layout (none: a grid of plain objects without one).
  TUserDefinedRecList(QWidget* owner, TKyStringGridCust* layout, TKyGenericDataModel* model);
};

// The display of a user-defined node: the node's layout (none when the node is not a
// user-defined one) over the model the explorer gives or, when it gives none, the display
// model of the explorer's diagram window. Null without either.
TUserDefinedRecList* KyOpenUserDefinedDisplay(QWidget* owner, TKyGenericDataModel* model, TGUINodeObject* node,
                                              TNWin* window = nullptr);

// Every user-defined node opens its display through KyOpenUserDefinedDisplay.
void RegisterUserDefinedDisplays();

}  // namespace ky
