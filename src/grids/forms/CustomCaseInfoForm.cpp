#include "grids/forms/CustomCaseInfoForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CustomCaseInfoGrid.h"
#include "grids/GridDisplayServices.h"
#include "grids/forms/KyStringGridView.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
std::u16string Msg(std::string_view key) { return GetMsgText("CaseInfoCustom", key); }
}  // namespace

TfrmCaseInfoCustom::TfrmCaseInfoCustom(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(ps), info_(*CustomCaseInfoOf(&ps)) {
  setObjectName(QStringLiteral("frmCaseInfoCustom"));
  setWindowTitle(tr("Custom Case Information"));
  const TKyCustomCaseInfoSettings& settings = KyCustomCaseInfoSettings();
  resize(settings.Width, settings.Height);
  auto* main = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  btnNew = new QPushButton(tr("New Sheet"), this);
  btnDelete = new QPushButton(tr("Delete Sheet"), this);
  btnRename = new QPushButton(tr("Rename Sheet"), this);
  auto* modes = new QGroupBox(tr("Custom Case Info Mode"), this);
  auto* modesLayout = new QHBoxLayout(modes);
  rgMatrixMode = new QButtonGroup(this);
  int id = 0;
  for (const char* text : {"Define Fields/Strings", "Change Field Data", "Show Fields Primary", "Show Fields Secondary"}) {
    auto* b = new QRadioButton(tr(text), modes);
    rgMatrixMode->addButton(b, id++);
    modesLayout->addWidget(b);
  }
  btnClose = new QPushButton(tr("Close"), this);
  for (QPushButton* b : {btnNew, btnDelete, btnRename}) buttons->addWidget(b);
  buttons->addWidget(modes, 1);
  buttons->addWidget(btnClose);
  main->addLayout(buttons);
  tcMatrixNames = new QTabBar(this);
  tcMatrixNames->setExpanding(false);
  tcMatrixNames->setShape(settings.TabPosition == 0 ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
  main->addWidget(tcMatrixNames);

  const std::vector<TCustomGridObjectMatrix*> sheets = KyCustomSheets(info_);
  TCustomGridObjectMatrix* first = sheets.front();
  for (TCustomGridObjectMatrix* sheet : sheets)
    if (sheet->Name() == settings.LastSheetName) first = sheet;
  grid_ = std::make_unique<TKyCustomGridObjectListGrid>(&ps, info_, first);
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, this);
  main->addWidget(view_, 1);
  FillSheetTabs(settings.LastSheetName, true);
  if (QAbstractButton* b = rgMatrixMode->button(CustomCaseInfoMode)) b->setChecked(true);

  connect(btnNew, &QPushButton::clicked, this, [this] { NewSheet(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { RenameSheet(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSheet(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(rgMatrixMode, &QButtonGroup::idClicked, this, [this](int mode) { SetMode(mode); });
  connect(tcMatrixNames, &QTabBar::currentChanged, this, [this] {
    if (!filling_) ShowSheet(CurrentSheetName());
  });
}

TfrmCaseInfoCustom::~TfrmCaseInfoCustom() {
  // The view goes before the grid, the grid's pending rows before the check of the sheet.
  delete view_;
  grid_.reset();
  KyCloseCustomCaseInfo(info_);
}

void TfrmCaseInfoCustom::FillSheetTabs(const std::string& name, bool show) {
  filling_ = true;
  while (tcMatrixNames->count() > 0) tcMatrixNames->removeTab(0);
  int selected = 0;
  for (TCustomGridObjectMatrix* sheet : KyCustomSheets(info_)) {
    const int at = tcMatrixNames->addTab(QString::fromStdString(sheet->Name()));
    if (sheet->Name() == name) selected = at;
  }
  tcMatrixNames->setCurrentIndex(selected);
  filling_ = false;
  if (show) ShowSheet(CurrentSheetName());
}

std::string TfrmCaseInfoCustom::CurrentSheetName() const {
  const int at = tcMatrixNames->currentIndex();
  return at < 0 ? std::string() : tcMatrixNames->tabText(at).toStdString();
}

void TfrmCaseInfoCustom::ShowSheet(const std::string& name) {
  TCustomGridObjectMatrix* sheet = info_.Sheets().FindByName(name);
  if (!sheet || !grid_) return;
  grid_->ShowSheet(sheet);
}

void TfrmCaseInfoCustom::SetMode(int mode) {
  CustomCaseInfoMode = static_cast<std::uint8_t>(std::clamp(mode, 0, 3));
  if (QAbstractButton* b = rgMatrixMode->button(CustomCaseInfoMode)) b->setChecked(true);
  grid_->RefreshDisplay();
}

void TfrmCaseInfoCustom::NewSheet() {
  const std::optional<std::string> name = KyInputQuery(Msg("KYS_Msg_CustomCaseInfoName"), Msg("KYS_Msg_PleaseEnterName"), "");
  if (!name || TrimBlankView(*name).empty()) return;
  const std::string trimmed(TrimBlankView(*name));
  if (info_.Sheets().FindByName(trimmed)) {
    if (KyMessageDlg(Msg("KYS_Msg_ACustomCaseAlreadyExists") + u"\r\n" + Msg("KYS_Msg_WouldLikeToMoveToThisGrid"),
                     KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes)
      FillSheetTabs(trimmed, true);
    return;
  }
  KyNewCustomSheet(info_, trimmed);
  FillSheetTabs(trimmed, true);
}

void TfrmCaseInfoCustom::RenameSheet() {
  TCustomGridObjectMatrix* sheet = info_.Sheets().FindByName(CurrentSheetName());
  if (!sheet) return;
  const std::optional<std::string> name =
      KyInputQuery(Msg("KYS_Msg_CustomCaseInfoName"), Msg("KYS_Msg_PleaseEnterName"), sheet->Name());
  if (!name || !KyRenameCustomSheet(info_, *sheet, *name)) return;
  FillSheetTabs(sheet->Name(), true);
}

void TfrmCaseInfoCustom::DeleteSheet() {
  const std::string name = CurrentSheetName();
  if (KyMessageDlg(Msg("KYS_Msg_SureWantDeleteThisCustomCase:1") + UTF8ToWide(name) + u"\"?\r\n" +
                       Msg("KYS_Msg_SureWantDeleteThisCustomCase:2"),
                   KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false) != KyResultYes)
    return;
  // The grid leaves the sheet before it goes; an emptied case gets the default sheet again.
  TCustomGridObjectMatrix* sheet = info_.Sheets().FindByName(name);
  if (!sheet) return;
  grid_->ShowSheet(nullptr);
  info_.Rows().RemoveRowsOfSheet(sheet);
  info_.Sheets().DeleteSheet(sheet);
  FillSheetTabs({}, true);
}

void TfrmCaseInfoCustom::resizeEvent(QResizeEvent* event) {
  TRootDialogNonKyForm::resizeEvent(event);
  KyCustomCaseInfoSettings().Width = width();
  KyCustomCaseInfoSettings().Height = height();
}

}  // namespace ky
