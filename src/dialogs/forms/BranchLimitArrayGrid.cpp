#include "dialogs/forms/BranchLimitArrayGrid.h"

#include <QHeaderView>

#include <algorithm>

#include "foundation/StringClass.h"
#include "ui/forms/QtText.h"

namespace ky {

TBranchLimitArrayGrid::TBranchLimitArrayGrid(QWidget* parent, std::string unitSuffix)
    : QTableWidget(8, 1, parent), unitSuffix_(std::move(unitSuffix)) {
  setObjectName("LimitGrid");
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FillRowLabels();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFixedHeight(verticalHeader()->defaultSectionSize() * 8 + 2 * frameWidth());
}

void TBranchLimitArrayGrid::FillRowLabels() {
  QStringList labels;
  for (int i = 0; i < 8; ++i) {
    labels << Q(LimitRowLabel(i, unitSuffix_));
    auto* item = new QTableWidgetItem(QString::fromStdString(LimitTexts(TLimitArray{}, 1)[0]));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(i, 0, item);
  }
  setVerticalHeaderLabels(labels);
  ApplyEditable();
}

void TBranchLimitArrayGrid::SetLimits(const TLimitArray& limits, double scale) { SetTexts(LimitTexts(limits, scale)); }

void TBranchLimitArrayGrid::SetTexts(const TLimitTexts& texts) {
  for (int i = 0; i < 8; ++i) item(i, 0)->setText(QString::fromStdString(texts[static_cast<std::size_t>(i)]));
}

TLimitTexts TBranchLimitArrayGrid::Texts() const {
  TLimitTexts texts;
  for (int i = 0; i < 8; ++i) texts[static_cast<std::size_t>(i)] = item(i, 0)->text().toStdString();
  return texts;
}

TLimitReading TBranchLimitArrayGrid::GetLimits(double scale) const { return ReadLimitTexts(Texts(), scale, unitSuffix_); }

void TBranchLimitArrayGrid::SetEditableRow(int row) {
  editableRow_ = row;
  ApplyEditable();
}

void TBranchLimitArrayGrid::ApplyEditable() {
  for (int i = 0; i < 8; ++i) {
    QTableWidgetItem* cell = item(i, 0);
    if (!cell) continue;
    const bool editable = editableRow_ < 0 || editableRow_ == i;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    cell->setFlags(flags);
    cell->setForeground(editable ? palette().text() : palette().brush(QPalette::Disabled, QPalette::Text));
  }
}

}  // namespace ky
