// The listing window of a user-defined display (see UserDefinedRecList.h).
#include "grids/forms/UserDefinedRecList.h"

#include "grids/DataModelDisplays.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineWindow.h"
#include "objects/ExplorerNodes.h"
#include "objects/GridLayoutContainer.h"

namespace ky {

namespace {

// A layout named Losses gives "User-Defined Case Info: Losses"; without a layout, or with an
// unnamed one, the fixed title stands alone.
QString Caption(const TKyStringGridCust* layout) {
  QString caption = QStringLiteral("User-Defined Case Info");
  if (layout && !layout->LayoutName().empty())
    caption += QStringLiteral(": ") + QString::fromStdString(layout->LayoutName());
  return caption;
}

}  // namespace

TUserDefinedRecList::TUserDefinedRecList(QWidget* owner, TKyStringGridCust* layout, TKyGenericDataModel* model)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyUserDefinedStringGrid>(layout, model, 75), Caption(layout)) {}

TUserDefinedRecList* KyOpenUserDefinedDisplay(QWidget* owner, TKyGenericDataModel* model, TGUINodeObject* node,
                                              TNWin* window) {
  if (!model && window) model = window->GetDisplayModel();
  if (!model) return nullptr;
  TKyStringGridCust* layout = nullptr;
  // Both casts have to succeed: a null node, a node of another kind or a linked object of another
  // class leaves the layout null, and the window still opens.
  if (auto* userNode = dynamic_cast<TGUINodeObjectUserDefined*>(node))
    layout = dynamic_cast<TKyStringGridCustUserDefined*>(userNode->LinkedObject);
  return new TUserDefinedRecList(owner, layout, model);
}

void RegisterUserDefinedDisplays() {
  KyUserDefinedDisplays().SetOpenProc(
      // Only the display explorer passes a window, its diagram window.
      [](void* owner, TKyGenericDataModel* model, void* window, TGUINodeObject* node) -> void* {
        // The owner and the window arrive as void pointers, and static_cast checks nothing, so a
        // caller must pass exactly a QWidget* and a TNWin*. A pointer to another base of the same
        // object would be misread here.
        return KyOpenUserDefinedDisplay(static_cast<QWidget*>(owner), model, node, static_cast<TNWin*>(window));
      });
}

}  // namespace ky
