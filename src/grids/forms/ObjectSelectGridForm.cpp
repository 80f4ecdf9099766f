// The selection grid window of one object class (see ObjectSelectGridForm.h).
#include "grids/forms/ObjectSelectGridForm.h"

#include <QBoxLayout>
#include <QPushButton>

#include <memory>

#include "grids/DataModelDisplays.h"
#include "objects/KyObject.h"

namespace ky {

namespace {

std::unique_ptr<TKyStringGrid> MakeSelectGrid(const TKyObjectClass& cls, TKyGenericDataModel* model) {
  auto grid = std::make_unique<TKyObjectSelectGrid>(&cls, model);
  grid->AfterConstruction();
  return grid;
}

}  // namespace

TKyObjectSelectGridForm::TKyObjectSelectGridForm(QWidget* owner, const TKyObjectClass& cls, TKyGenericDataModel* model)
    : TKySingleStringGridContainerForm(owner, MakeSelectGrid(cls, model),
                                       QString::fromStdString(cls.objectName()) + " Selection") {
  close_ = new QPushButton("&Close", Content());
  if (auto* layout = qobject_cast<QBoxLayout*>(Content()->layout())) layout->addWidget(close_, 0, Qt::AlignRight);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  resize(640, 480);
}

}  // namespace ky
