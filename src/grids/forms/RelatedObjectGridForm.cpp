#include "grids/forms/RelatedObjectGridForm.h"

#include <memory>

#include "grids/RelatedObjectGrid.h"
#include "objects/KyObject.h"

namespace ky {

namespace {

std::unique_ptr<TKyStringGrid> RelatedObjectGridFormMakeGrid(const TKyObjectClass& recordClass,
                                                              TKyGenericDataModel* model) {
  auto grid = std::make_unique<TKyFormRelatedObjectGrid>(recordClass, model);
  grid->AfterConstruction();
  return grid;
}

}  // namespace

TKyFormRelatedObjectGridForm::TKyFormRelatedObjectGridForm(QWidget* owner, const QString& caption,
                                                           const TKyObjectClass& recordClass,
                                                           TKyGenericDataModel* displayModel)
    : TKySingleStringGridContainerForm(owner, RelatedObjectGridFormMakeGrid(recordClass, displayModel),
                                       caption.isEmpty() ? QString::fromStdU16String(recordClass.objectNamePretty())
                                                         : caption) {}

}  // namespace ky
