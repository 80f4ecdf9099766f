/*
 * Builds the window in which the sheets of one case are shown, added, renamed, reordered and
 * deleted. New, Rename and Delete change the case's sheet list first; FillSheetTabs then rebuilds
 * the tab bar from that list and ShowSheet hands the selected sheet to the grid. Tabs and sheets
 * are matched by name, and filling_ keeps the tab bar's own signals from acting during a rebuild.
 * The buttons, the sheet menu and the grid share one mode and one settings object that live
 * outside the window. Case changes made elsewhere arrive through an event responder, which queues
 * a refresh to the window.
 */
#include "grids/forms/CustomCaseInfoForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "files/CustomAuxFileData.h"
#include "foundation/KyEvent.h"
#include "foundation/StringClass.h"
#include "grids/CustomCaseInfoGrid.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
std::u16string Msg(std::string_view key) { return GetMsgText("CaseInfoCustom", key); }

// Case data changes reach the window on the main thread.
class TCustomInfoResponder : public IKyEventResponder {
 public:
  explicit TCustomInfoResponder(TfrmCaseInfoCustom* form) : form_(form) {}
  void HandleEvent(const std::shared_ptr<IKyEvent>& event) override {
    const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
    // A failed cast gives null, so events that are not case changes are dropped together with
    // changes of another kind.
    if (!change || change->GetKind() != TKyPSChangeEvent::kCaseDataChanged) return;
    // The refresh is queued and runs later from the form's event loop. The pointer is tested now
    // and again inside the call, because the window may be destroyed in between.
    QPointer<TfrmCaseInfoCustom> form = form_;
    if (form)
      QMetaObject::invokeMethod(form, [form] {
        if (form) form->RefreshAfterChange();
      }, Qt::QueuedConnection);
  }

 private:
  // Becomes null by itself when the form is destroyed, so the responder may outlive the window.
  QPointer<TfrmCaseInfoCustom> form_;
};
}  // namespace

// Dereferences CustomCaseInfoOf at once, so the case must have custom case information; the
// creator in RegisterCustomCaseInfoForm tests that before it gets here. The tab signals are
// connected after the first fill, and the responder is added once grid and view exist, since a
// refresh uses both the tabs and the view.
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
  // The button ids run 0 to 3 in the order of the texts and are used directly as
  // CustomCaseInfoMode, so this order must match the menu in BuildSheetMenu.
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
  tcMatrixNames->setMovable(true);
  tcMatrixNames->setContextMenuPolicy(Qt::CustomContextMenu);
  main->addWidget(tcMatrixNames);

  const std::vector<TCustomGridObjectMatrix*> sheets = KyCustomSheets(info_);
  // Relies on KyCustomSheets giving at least one sheet. That first sheet is used when the last
  // shown name is no longer in the case.
  TCustomGridObjectMatrix* first = sheets.front();
  for (TCustomGridObjectMatrix* sheet : sheets)
    if (sheet->Name() == settings.LastSheetName) first = sheet;
  grid_ = std::make_unique<TKyCustomGridObjectListGrid>(&ps, info_, first);
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, this);
  main->addWidget(view_, 1);
  BuildSheetMenu();
  // The grid opens the same menu as the tabs. Passing the current tab keeps Rename and Delete
  // visible, since they act on the sheet being shown.
  grid_->ShowSheetMenu = [this] { OpenSheetMenu(QCursor::pos(), tcMatrixNames->currentIndex()); };
  FillSheetTabs(settings.LastSheetName, true);
  // Checking a button from code does not emit idClicked, so this does not run SetMode.
  if (QAbstractButton* b = rgMatrixMode->button(CustomCaseInfoMode)) b->setChecked(true);

  connect(btnNew, &QPushButton::clicked, this, [this] { NewSheet(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { RenameSheet(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSheet(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(rgMatrixMode, &QButtonGroup::idClicked, this, [this](int mode) { SetMode(mode); });
  connect(tcMatrixNames, &QTabBar::currentChanged, this, [this] {
    // Removing and adding tabs also changes the current tab; without the test each rebuild would
    // switch the grid through passing tabs.
    if (!filling_) ShowSheet(CurrentSheetName());
  });
  // A dragged tab moves past the others one place at a time; the case's list follows.
  connect(tcMatrixNames, &QTabBar::tabMoved, this, [this](int from, int to) {
    if (!filling_) KyMoveCustomSheet(info_, from, to);
  });
  // Kept as a member because the destructor has to remove this same object from the dispatcher.
  responder_ = std::make_shared<TCustomInfoResponder>(this);
  if (auto dispatcher = GetEventDispatcher()) dispatcher->AddResponder(responder_, {1});
  connect(tcMatrixNames, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
    OpenSheetMenu(tcMatrixNames->mapToGlobal(at), tcMatrixNames->tabAt(at));
  });
}

// Builds the menu once; OpenSheetMenu only shows or hides items in it. Check marks are not kept up
// to date here but set from the mode and settings each time a submenu is about to show.
void TfrmCaseInfoCustom::BuildSheetMenu() {
  tcPopupMenu = new QMenu(this);
  menuRenameSheet = tcPopupMenu->addAction(tr("Rename Sheet"), this, [this] { RenameSheet(); });
  menuDeleteSheet = tcPopupMenu->addAction(tr("Delete Sheet"), this, [this] { DeleteSheet(); });
  menuNewSheet = tcPopupMenu->addAction(tr("New Sheet"), this, [this] { NewSheet(); });
  menuSaveSheets = tcPopupMenu->addAction(tr("Save All Sheets..."), this, [this] { SaveAllSheets(); });
  tcPopupMenu->addSeparator();
  menuModeCustomInfoOptions = tcPopupMenu->addMenu(tr("&Custom Case Info Mode"));
  auto* modes = new QActionGroup(menuModeCustomInfoOptions);
  int mode = 0;
  for (const char* text : {"Define Fields/Strings", "Change Field Data", "Show Fields Primary", "Show Fields Secondary"}) {
    // The mode is captured by value, so each action keeps its own number after the counter moves
    // on.
    QAction* a = menuModeCustomInfoOptions->addAction(tr(text), this, [this, mode] { SetMode(mode); });
    a->setCheckable(true);
    modes->addAction(a);
    ++mode;
  }
  connect(menuModeCustomInfoOptions, &QMenu::aboutToShow, this, [this] {
    const QList<QAction*> items = menuModeCustomInfoOptions->actions();
    // The position in the menu serves as the mode number, so nothing but the four mode actions may
    // be added to this submenu, not even a separator.
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == CustomCaseInfoMode);
  });
  // Pastes always start at the current cell: the choice stays hidden.
  menuPasteModeOption = tcPopupMenu->addMenu(tr("Paste Mode"));
  QAction* absolute = menuPasteModeOption->addAction(tr("Absolute"), this, [] { KyCustomCaseInfoSettings().RelativePaste = false; });
  QAction* relative = menuPasteModeOption->addAction(tr("Relative"), this, [] { KyCustomCaseInfoSettings().RelativePaste = true; });
  for (QAction* a : {absolute, relative}) a->setCheckable(true);
  connect(menuPasteModeOption, &QMenu::aboutToShow, this, [absolute, relative] {
    absolute->setChecked(!KyCustomCaseInfoSettings().RelativePaste);
    relative->setChecked(KyCustomCaseInfoSettings().RelativePaste);
  });
  menuPasteModeOption->menuAction()->setVisible(false);
  menuPlainTextColor = tcPopupMenu->addMenu(tr("Plain Text Change Data Color"));
  menuUsePlainTextColor = menuPlainTextColor->addAction(tr("Use Plain Text Color"), this, [this] { ToggleUsePlainTextColor(); });
  menuUsePlainTextColor->setCheckable(true);
  menuChoosePlainTextColor = menuPlainTextColor->addAction(tr("Choose Color"), this, [this] { ChoosePlainTextColor(); });
  connect(menuPlainTextColor, &QMenu::aboutToShow, this,
          [this] { menuUsePlainTextColor->setChecked(KyCustomCaseInfoSettings().UsePlainTextColor); });
  // Needs menuPlainTextColor to exist, as the swatch is set on that submenu's action.
  UpdatePlainTextColorImage();
}

void TfrmCaseInfoCustom::UpdatePlainTextColorImage() {
  const std::uint32_t c = KyCustomCaseInfoSettings().PlainTextColor;
  QPixmap swatch(16, 16);
  // Red is in the lowest byte, then green, then blue: 0x00FF8000 gives red 0, green 128 and blue
  // 255.
  swatch.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  menuPlainTextColor->menuAction()->setIcon(QIcon(swatch));
}

void TfrmCaseInfoCustom::OpenSheetMenu(const QPoint& globalPos, int tab) {
  // Rename and Delete work on the current sheet, so the clicked tab is made current first; the tab
  // signal then shows its sheet in the grid.
  if (tab >= 0 && tab != tcMatrixNames->currentIndex()) tcMatrixNames->setCurrentIndex(tab);
  menuRenameSheet->setVisible(tab >= 0);
  menuDeleteSheet->setVisible(tab >= 0);
  // popup returns at once, while exec runs until the menu closes.
  if (PopupWithoutWaiting) tcPopupMenu->popup(globalPos);
  else tcPopupMenu->exec(globalPos);
}

void TfrmCaseInfoCustom::contextMenuEvent(QContextMenuEvent* event) {
  // Outside the tabs: only New of the sheet items.
  OpenSheetMenu(event->globalPos(), -1);
}

// The tabs are rebuilt without showing a sheet again, so the grid keeps the sheet it has and is
// only repainted.
void TfrmCaseInfoCustom::RefreshAfterChange() {
  FillSheetTabs(CurrentSheetName(), false);
  if (view_) view_->viewport()->update();
}

void TfrmCaseInfoCustom::SaveAllSheets() {
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseSaveFile("Auxiliary Files (*.aux)|*.aux|All Files (*.*)|*.*", "aux");
  if (!file) return;
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = TCustomAuxFileData::WriteAuxFileOutput(
      *file, [this](std::ostream& out, std::string& e) { return KyWriteAllCustomSheets(out, info_, e); }, error);
  // The normal cursor comes back before an error is shown, so the message box does not appear
  // under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!ok && !error.empty()) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, true);
}

void TfrmCaseInfoCustom::ToggleUsePlainTextColor() {
  KyCustomCaseInfoSettings().UsePlainTextColor = !KyCustomCaseInfoSettings().UsePlainTextColor;
  grid_->RefreshDisplay();
}

void TfrmCaseInfoCustom::ChoosePlainTextColor() {
  TKyCustomCaseInfoSettings& settings = KyCustomCaseInfoSettings();
  const std::optional<int> chosen = KyGridFrontEnd().ChooseColor(static_cast<int>(settings.PlainTextColor));
  if (!chosen) return;
  // Only the three colour bytes are kept: 0x010000FF is stored as 0x000000FF, which is red.
  settings.PlainTextColor = static_cast<std::uint32_t>(*chosen) & 0x00FFFFFFu;
  UpdatePlainTextColorImage();
  grid_->RefreshDisplay();
}

// The responder is removed first so that no new change is sent to a window being taken down. The
// view is deleted by hand because Qt would delete it as a child only after the members, and so
// after the grid it refers to.
TfrmCaseInfoCustom::~TfrmCaseInfoCustom() {
  if (auto dispatcher = GetEventDispatcher()) dispatcher->RemoveResponder(responder_);
  // The view goes before the grid, the grid's pending rows before the check of the sheet.
  delete view_;
  grid_.reset();
  KyCloseCustomCaseInfo(info_);
}

// With filling_ set, selecting the tab does not reach the grid, which is why the sheet is shown by
// an explicit call at the end.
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
  // The tab text is the key to the sheet; with no tab selected the result is an empty name.
  return at < 0 ? std::string() : tcMatrixNames->tabText(at).toStdString();
}

void TfrmCaseInfoCustom::ShowSheet(const std::string& name) {
  TCustomGridObjectMatrix* sheet = info_.Sheets().FindByName(name);
  // An unknown name leaves the grid on its present sheet.
  if (!sheet || !grid_) return;
  grid_->ShowSheet(sheet);
}

// Reached from both the radio buttons and the menu, so it sets the button as well. Values outside
// the range are clamped: 7 becomes 3 and -1 becomes 0.
void TfrmCaseInfoCustom::SetMode(int mode) {
  CustomCaseInfoMode = static_cast<std::uint8_t>(std::clamp(mode, 0, 3));
  if (QAbstractButton* b = rgMatrixMode->button(CustomCaseInfoMode)) b->setChecked(true);
  grid_->RefreshDisplay();
}

void TfrmCaseInfoCustom::NewSheet() {
  const std::optional<std::string> name = KyInputQuery(Msg("KYS_Msg_CustomCaseInfoName"), Msg("KYS_Msg_PleaseEnterName"), "");
  if (!name || TrimBlankView(*name).empty()) return;
  const std::string trimmed(TrimBlankView(*name));
  // A name already in use adds no second sheet, since lookups go by name; the user is offered the
  // existing one instead.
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
  // The name is read back from the sheet rather than from the typed text, so the tab selected is
  // the one the sheet now carries.
  FillSheetTabs(sheet->Name(), true);
}

// Only the name is held while the question is open; the sheet is looked up after the answer, and
// nothing happens if it has gone by then.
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
  // The rows are found through the sheet pointer, so they are removed while the sheet still
  // exists.
  info_.Rows().RemoveRowsOfSheet(sheet);
  info_.Sheets().DeleteSheet(sheet);
  FillSheetTabs({}, true);
}

// Each resize is stored at once, and the constructor reads the size back when the window is next
// opened.
void TfrmCaseInfoCustom::resizeEvent(QResizeEvent* event) {
  TRootDialogNonKyForm::resizeEvent(event);
  KyCustomCaseInfoSettings().Width = width();
  KyCustomCaseInfoSettings().Height = height();
}

void RegisterCustomCaseInfoForm() {
  RegisterCaseInfoDisplay(65, "CustomCaseInformation", &TCustomGridObjectList::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            // The owner arrives as a bare pointer and must be a widget. A model
                            // that is not a power system, or has no custom case information,
                            // yields null instead of a window.
                            return ps && CustomCaseInfoOf(ps) ? new TfrmCaseInfoCustom(static_cast<QWidget*>(owner), *ps)
                                                              : nullptr;
                          });
}

}  // namespace ky
