/*
 * Shows the binding elements of one time point in a grid. The time box, both arrows and the
 * constructor all go through SelectIndex, which alone sets the shown index, the box's entry and
 * the grid's point, so the three stay in step.
 */
#include "analysis/timestep/forms/BindingElementsDialog.h"
#include "analysis/timestep/forms/TimeBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/grids/TimePointBindingGrid.h"
#include "case/PowerSystem.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

TTimeDomainOPFBindDialog::TTimeDomainOPFBindDialog(QWidget* owner, int position, TPowerSystem& ps)
    : QDialog(owner), ps_(ps) {
  setWindowTitle(QStringLiteral("Binding Elements Dialog"));
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Time     "), this));
  times_ = new QComboBox(this);
  times_->setObjectName(QStringLiteral("TimeDateComboBox"));
  KyFillTimeBox(*times_, ps_.TimePointList());
  top->addWidget(times_, 1);
  auto* down = new QToolButton(this);
  down->setArrowType(Qt::DownArrow);
  auto* up = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  top->addWidget(down);
  top->addWidget(up);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  top->addWidget(close);
  main->addLayout(top);
  grid_ = std::make_unique<TTimeDomainOPFBindGrid>(&ps_);
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, this);
  main->addWidget(view_, 1);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(down, &QToolButton::clicked, this, [this] { StepDown(); });
  connect(up, &QToolButton::clicked, this, [this] { StepUp(); });
  // The activated signal comes from the user's choice only, so setCurrentIndex in SelectIndex does
  // not call back into it.
  connect(times_, &QComboBox::activated, this, [this](int index) { SelectIndex(index); });
  SelectIndex(position - 1);
  resize(820, 420);
}

// The view works on the grid, and the grid's unique_ptr is released before QDialog deletes its
// child widgets. Deleting the view here keeps it from outliving its grid.
TTimeDomainOPFBindDialog::~TTimeDomainOPFBindDialog() {
  delete view_;
  view_ = nullptr;
}

void TTimeDomainOPFBindDialog::SelectIndex(int index) {
  const TKyOPFTimePointList* list = ps_.TimePointList();
  const int count = list ? list->Count() : 0;
  // Stepping past an end stays there: with 24 points, index 24 becomes 23 and -1 becomes 0. An
  // empty list gives 0.
  shown_ = std::clamp(index, 0, std::max(count - 1, 0));
  if (count > 0) times_->setCurrentIndex(shown_);
  grid_->SetTimePoint(list ? list->TimePointAt(shown_ + 1) : nullptr);
}

}  // namespace ky
