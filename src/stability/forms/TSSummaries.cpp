#include "stability/forms/TSSummaries.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/NumberFormat.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Gen.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr std::uint16_t kTSSummariesActive = 2664;
constexpr std::uint16_t kTSSummariesInactive = 2665;

// The records grid of one model type, made whole.
std::unique_ptr<TKyStringGrid> TSSummariesTypeGrid(TPowerSystem& ps, const TTSModelClass& cls) {
  auto grid = std::make_unique<TTSStringGridJustOneModelType>(&ps, cls, 85);
  grid->AfterConstruction();
  return grid;
}

// A container form over a grid made and refreshed here, named as the explorer names the entry.
void* TSSummariesForm(void* owner, std::unique_ptr<TKyStringGrid> grid, TGUINodeObject*, const char* caption) {
  grid->AfterConstruction();
  return new TKyStringGridContainerForm(static_cast<QWidget*>(owner), std::move(grid), QString::fromLatin1(caption));
}

}  // namespace

// ---- generators ----

TKyTSGenSummaryGrid::TKyTSGenSummaryGrid(TPowerSystem* ps, int columnWidth) : TKyGenStringGrid(ps, columnWidth) {}

void TKyTSGenSummaryGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout, {}, d, true);
  layout.AddColumn(1, 0, CheckDefaultFields(), 90, 2, 8);    // bus number
  layout.AddColumn(2, 0, CheckDefaultFields(), 90, 2, 8);    // bus name
  layout.AddColumn(91, 0, CheckDefaultFields(), 45, 4, 8);   // ID
  layout.AddColumn(92, 0, CheckDefaultFields(), 50, 2, 8);   // status
  layout.AddColumn(93, 0, CheckDefaultFields(), d, 2, 8);    // MW
  layout.AddColumn(478, 0, CheckDefaultFields(), d, 2, 8);   // MVA base
  for (std::uint16_t field : {2659, 2660, 2661, 2662, 2725})  // the models of each kind
    layout.AddColumn(field, 0, CheckDefaultFields(), d, 0, 0);
}

void TKyTSGenSummaryGrid::SetLocalMenuOptions() {
  TKyGenStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, false);
}

// ---- model types ----

TKyTSModelSummaryGrid::TKyTSModelSummaryGrid(TPowerSystem* ps, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &TTSModelSummaryObject::StaticClass(), ps, nullptr) {}

std::vector<TKyObject*> TKyTSModelSummaryGrid::Candidates() const {
  std::vector<TKyObject*> rows;
  TPowerSystem* ps = GetPowerSystem();
  if (ps == nullptr) return rows;
  TTSModelSummaryVector& summary = ps->TSSolution().ModelSummary();
  BuildModelSummary(summary, *ps);
  for (const auto& row : summary) rows.push_back(row.get());
  return rows;
}

void TKyTSModelSummaryGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout, {}, d, true);
  // Wide enough for the longest class and type names at the grid's font.
  layout.AddColumn(tsfield::ModelGeneralClass, 0, CheckDefaultFields(), 150, 0, 8);
  layout.AddColumn(tsfield::ObjectType, 0, CheckDefaultFields(), 150, 0, 8);
  layout.AddColumn(kTSSummariesActive, 0, CheckDefaultFields(), d, 0, 8);
  layout.AddColumn(kTSSummariesInactive, 0, CheckDefaultFields(), d, 0, 8);
  layout.AddColumn(tsfield::FullSupport, 0, CheckDefaultFields(), d, 0, 0);
}

void TKyTSModelSummaryGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, true);
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines"}, false);
}

void TKyTSModelSummaryGrid::DoShowDialog() {
  const auto* row = dynamic_cast<const TTSModelSummaryObject*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (row == nullptr || ps == nullptr) return;
  TTSSingleModelTypeDialog dialog(nullptr, *row, *ps);
  RunModalDialog(dialog);
}

// ---- one model type ----

TTSSingleModelTypeDialog::TTSSingleModelTypeDialog(QWidget* owner, const TTSModelSummaryObject& row, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, TSSummariesTypeGrid(ps, row.ModelClass()), QString()) {
  setObjectName(QStringLiteral("TSSingleModelTypeDialog"));
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("TntPanelTop"));
  auto* row1 = new QHBoxLayout(top);
  const auto count = [top, row1](const char* caption, const char* name) {
    row1->addWidget(new QLabel(QString::fromLatin1(caption), top));
    auto* edit = new QLineEdit(top);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMaximumWidth(100);
    row1->addWidget(edit);
    return edit;
  };
  nActive_ = count("Number of Active Models", "TntEditNActive");
  nInactive_ = count("Number of Inactive Models", "TntEditNInactive");
  row1->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"), top);
  close->setObjectName(QStringLiteral("TntBitBtn1"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  row1->addWidget(close);
  if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->insertWidget(0, top);
  resize(900, 400);
  ShowSummary(row);
}

void TTSSingleModelTypeDialog::ShowSummary(const TTSModelSummaryObject& row) {
  setWindowTitle(Q("Transient Stability Useage of Model Type " + row.ModelClass().ModelType()));
  nActive_->setText(Q(IntToStrWidth(row.ActiveCount(), 8)));
  nInactive_->setText(Q(IntToStrWidth(row.InactiveCount(), 8)));
  Grid().RefreshDisplay();
}

void RegisterTSSummaryDisplays() {
  RegisterCaseInfoDisplay(146, "TSGenSummary", &TGen::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject* node) -> void* {
                            return TSSummariesForm(owner,
                                                   std::make_unique<TKyTSGenSummaryGrid>(dynamic_cast<TPowerSystem*>(model)),
                                                   node, "Generator Transient Stability Model Summary");
                          });
  RegisterCaseInfoDisplay(147, "TSModelSummary", &TTSModelSummaryObject::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject* node) -> void* {
                            return TSSummariesForm(owner,
                                                   std::make_unique<TKyTSModelSummaryGrid>(dynamic_cast<TPowerSystem*>(model)),
                                                   node, "Transient Stability Model Summary Form");
                          });
}

}  // namespace ky
