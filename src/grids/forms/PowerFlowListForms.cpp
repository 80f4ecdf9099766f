#include "grids/forms/PowerFlowListForms.h"

#include <algorithm>
#include <sstream>
#include <ctime>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextStream>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/tools/CaseHeaderText.h"
#include "case/tools/CaseInformation.h"
#include "grids/forms/KyStringGridView.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/PowerFlowList.h"
#include "grids/forms/CaseGridForms.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/GridLayoutContainer.h"
#include "objects/ModeFlags.h"
#include "options/CaseInfoOptions.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

constexpr std::string_view kQuickSection = "QuickPo";
constexpr std::string_view kListSection = "Lisrpout";

QString Pmi(std::string_view section, std::string_view key) {
  return QString::fromStdU16String(GetPmiText(section, key));
}

QPointer<TQuickPoutForm>& SharedQuickList() {
  static QPointer<TQuickPoutForm> form;
  return form;
}

// The quick list's font options (kept by the option persistence of the main window).
struct TQuickListFont {
  int Size = 12;
  std::string Name = "Courier New";
  bool Bold = true;
  bool Italic = false;
  std::int32_t Color = 0;
};
TQuickListFont& QuickListFont() {
  static TQuickListFont font;
  return font;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The power flow list window

TPoutRecList::TPoutRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyPoutStringGrid>(&ps, KyProgramLayout(KyGridPowerFlowList), 75, onelineForm),
                                 QStringLiteral("Power Flow List")) {
  Grid().HelpContext = 2032;
  setProperty("helpContext", 2032);
}

TKyPoutStringGrid& TPoutRecList::PoutGrid() const { return static_cast<TKyPoutStringGrid&>(Grid()); }

void TPoutRecList::resizeEvent(QResizeEvent* event) {
  TKyStringGridContainerForm::resizeEvent(event);
  const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int width = std::max(contentsRect().width() - scroll - 10, 75);
  if (TKyStringGridCust* layout = Grid().Layout(); layout && layout->ColumnCount() > 1) {
    layout->SetColumnWidth(1, width);
    Grid().ApplyLayout(false);
  }
}

void TPoutRecList::showEvent(QShowEvent* event) {
  TKyStringGridContainerForm::showEvent(event);
  if (widened_) return;
  widened_ = true;
  const QAbstractItemModel* model = View().model();
  if (!model || model->columnCount() < 2) return;
  int widest = 0;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex cell = model->index(row, 1);
    const QVariant font = model->data(cell, Qt::FontRole);
    const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : View().font());
    widest = std::max(widest, metrics.horizontalAdvance(model->data(cell, Qt::DisplayRole).toString()));
  }
  const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int more = widest + scroll + 10 - View().viewport()->width();
  if (more <= 0) return;
  QWidget* placed = PlacementWidget();
  placed->resize(placed->width() + more, placed->height());
}

// ---------------------------------------------------------------------------------------
// The quick list's lines

TQPCircularListBox::TQPCircularListBox(TPowerSystem& ps, QWidget* parent)
    : TCircularListBox(false, parent), blocks_(std::make_unique<TKyQuickPoutList>(ps, Log())) {
  const char* keys[] = {"KYS_PMI_DisplayObjectDialog", "KYS_PMI_GotoLinesOtherBus",
                        "KYS_PMI_FindShortestPathbetweenBuses", "KYS_PMI_ToggleLineStatus"};
  const std::function<void()> commands[] = {[this] { DisplayObjectDialog(); }, [this] { GotoLinesOtherBus(); },
                                            [this] { FindShortestPath(); }, [this] { ToggleLineStatus(); }};
  for (int i = 0; i < 4; ++i) items_[i] = InsertMenuItem(i, Pmi(kQuickSection, keys[i]), commands[i]);
  viewMSLines_ = InsertMenuItem(4, Pmi(kQuickSection, "KYS_PMI_ViewMultiSectionLines"),
                                [this] { blocks_->ShowMultiSectionLines = !blocks_->ShowMultiSectionLines; });
  viewMSLines_->setCheckable(true);
  PopupMenu()->insertSeparator(PopupMenu()->actions().value(5));
  PopupMenu()->addSeparator();
  AddMenuItem(Pmi(kQuickSection, "KYS_PMI_Close"), [this] {
    if (QWidget* w = window()) w->close();
  });
  connect(this, &TCircularListBox::RowDoubleClicked, this, [this](int) { GotoLinesOtherBus(); });
}

TQPCircularListBox::~TQPCircularListBox() = default;

int TQPCircularListBox::CurrentLine() const { return Log().FirstSelectedRow(); }

bool TQPCircularListBox::PrepareMenu() {
  const bool open = TCircularListBox::PrepareMenu();
  const int line = CurrentLine();
  const bool any = line >= 0 && Log().Count() > 0;
  for (QAction* item : items_) item->setVisible(any);
  if (any) {
    const std::string text = WideToUTF8(Log().Line(line));
    const bool busOrTo = text.rfind("BUS", 0) == 0 || text.rfind(" TO", 0) == 0;
    items_[2]->setVisible(busOrTo);
    const TKyQuickPoutList::TConnectionOfLine c = blocks_->ConnectionOfLine(line);
    items_[3]->setVisible(false);
    if (c.MSLine) {
      items_[3]->setVisible(true);
      items_[3]->setText(Pmi(kListSection, c.MSLine->GetStatusCode() == KyMSLineClosed ? "KYS_PMI_OpenMultiSectionLine"
                                                                                       : "KYS_PMI_CloseMultiSectionLine"));
    } else if (auto* branch = dynamic_cast<TTRLine*>(c.Element)) {
      items_[3]->setVisible(true);
      items_[3]->setText(Pmi(kListSection, branch->GetStatus() ? "KYS_PMI_OpenLine" : "KYS_PMI_CloseLine"));
    }
  }
  viewMSLines_->setChecked(blocks_->ShowMultiSectionLines);
  for (QAction* a : PopupMenu()->actions())
    if (a->text() == QString::fromStdU16String(GetPmiText("CirListBoxUnit", "KYS_PMI_DisableLogging")) ||
        a->text() == QString::fromStdU16String(GetPmiText("CirListBoxUnit", "KYS_PMI_DisableTimeStamp")))
      a->setVisible(false);
  return open;
}

void TQPCircularListBox::DisplayObjectDialog() {
  const int line = CurrentLine();
  int toCount = 0;
  TBus* bus = blocks_->BusOfLine(line, toCount);
  if (!bus) return;
  TPowerSystem& ps = blocks_->Case();
  const std::string text = WideToUTF8(Log().Line(line));
  const bool editable = !IsRunMode();
  TKyCaseDialogRequest request;
  request.Case = &ps;
  const auto id = [&text](std::size_t from) { return text.size() > from ? TrimBlankView(text.substr(from, 2)) : ""; };
  if (text.rfind("BUS", 0) == 0) {
    TKyBusStringGrid::ShowBusDialog(bus->GetBusNum(), bus->GetTableIndex(), ps, nullptr);
    return;
  }
  if (text.rfind(" LO", 0) == 0 && !bus->Loads().empty()) {
    TBusLoad* load = bus->Loads().front();
    for (TBusLoad* l : bus->Loads())
      if (TrimBlankView(l->GetID()) == id(6)) load = l;
    request.Record = load;
    request.Dialog = std::string(editable ? case_dialog::LoadOptions : case_dialog::LoadInformation);
  } else if (text.rfind(" GE", 0) == 0) {
    for (TGen* g : bus->Generators())
      if (TrimBlankView(g->GetID()) == id(11)) request.Record = g;
    request.Dialog = std::string(editable ? case_dialog::GenOptions : case_dialog::GenInformation);
  } else if (text.rfind(" SW", 0) == 0) {
    for (TSwitchedSHunt* s : bus->SwitchedShunts())
      if (TrimBlankView(s->GetID()) == id(16)) request.Record = s;
    request.Dialog = std::string(case_dialog::ShuntInformation);
  } else if (text.rfind(" TO", 0) == 0) {
    const TKyQuickPoutList::TConnectionOfLine c = blocks_->ConnectionOfLine(line);
    if (c.MSLine) {
      request.Record = c.MSLine;
      request.Dialog = std::string(editable ? case_dialog::MSLineOptions : case_dialog::MSLineInformation);
    } else if (dynamic_cast<TTRLine*>(c.Element)) {
      request.Record = c.Element;
      request.Dialog = std::string(editable ? case_dialog::BranchOptions : case_dialog::BranchInformation);
    } else if (dynamic_cast<TDCLine*>(c.Element)) {
      request.Record = c.Element;
      request.Dialog = std::string(case_dialog::DCLineOptions);
    }
  } else if (text.rfind(" IN", 0) == 0) {
    for (const auto& record : ps.MTDCRecords())
      if (record && record->HasConverterAtBus(bus)) {
        TKyCaseDialogRequest each = request;
        each.Record = record.get();
        each.Dialog = std::string(case_dialog::MTDCRecord);
        KyShowCaseDialog(each);
      }
    return;
  }
  if (!request.Record) return;
  request.BusNumber = bus->GetBusNum();
  KyShowCaseDialog(request);
}

void TQPCircularListBox::GotoLinesOtherBus() {
  TBus* bus = blocks_->NumberedBusOfLine(CurrentLine());
  if (bus && window() == SharedQuickList().data()) ShowBusInQuickList(blocks_->Case(), bus);
}

void TQPCircularListBox::FindShortestPath() {
  const std::string text = WideToUTF8(Log().Line(CurrentLine()));
  if (text.rfind("BUS", 0) != 0 && text.rfind(" TO", 0) != 0) return;
  TBus* bus = blocks_->NumberedBusOfLine(CurrentLine());
  if (bus && KyCaseGridHooks().ShowShortestPath) KyCaseGridHooks().ShowShortestPath(blocks_->Case(), bus, nullptr);
}

void TQPCircularListBox::ToggleLineStatus() {
  const TKyQuickPoutList::TConnectionOfLine c = blocks_->ConnectionOfLine(CurrentLine());
  TPowerSystem& ps = blocks_->Case();
  if (c.MSLine) {
    KyTogglePoutLine(ps, {c.MSLine, pout_code::MSLineFirst});
  } else if (auto* branch = dynamic_cast<TTRLine*>(c.Element)) {
    KyTogglePoutLine(ps, {branch, pout_code::BranchFrom});
  }
}

void TQPCircularListBox::WritePrintHeader(QTextStream& out) {
  std::ostringstream header;
  WriteCaseHeader(blocks_->Case(), header, std::time(nullptr));
  out << QString::fromStdString(header.str());
}

// ---------------------------------------------------------------------------------------
// The quick list window

TQuickPoutForm::TQuickPoutForm(QWidget* owner, TPowerSystem& ps) : TRootDialogForm(owner), ps_(&ps) {
  setProperty("helpContext", 2033);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Bus Number"), this));
  buses_ = new QLineEdit(this);
  buses_->setObjectName(QStringLiteral("buses"));
  buses_->setToolTip(QStringLiteral("Enter a range of buses that you want shown (1-4, 6, 10).  Then hit Show."));
  row->addWidget(buses_, 1);
  auto* show = new QPushButton(QStringLiteral("Show Buses"), this);
  show->setObjectName(QStringLiteral("btnShowBus"));
  auto* print = new QPushButton(QStringLiteral("Print"), this);
  print->setObjectName(QStringLiteral("Print"));
  auto* clear = new QPushButton(QStringLiteral("Clear List"), this);
  clear->setObjectName(QStringLiteral("ClearList"));
  stop_ = new QPushButton(QString::fromStdU16String(GetBmcText("QuickPo", "KYS_Cap_Close")), this);
  stop_->setObjectName(QStringLiteral("btnStop"));
  for (QPushButton* b : {show, print, clear, stop_}) row->addWidget(b);
  layout->addLayout(row);
  list_ = new TQPCircularListBox(ps, this);
  const TQuickListFont& f = QuickListFont();
  list_->SetLogFont(f.Size, f.Name, f.Color, f.Bold, f.Italic);
  layout->addWidget(list_, 1);
  connect(show, &QPushButton::clicked, this, &TQuickPoutForm::ShowBuses);
  connect(buses_, &QLineEdit::returnPressed, this, &TQuickPoutForm::ShowBuses);
  connect(buses_, &QLineEdit::textEdited, this, [this] { UpdateCaption(); });
  connect(print, &QPushButton::clicked, list_, &TCircularListBox::PrintSelection);
  connect(clear, &QPushButton::clicked, list_, &TCircularListBox::Clear);
  connect(stop_, &QPushButton::clicked, this, &TQuickPoutForm::CloseOrAbort);
  resize(720, 420);
  UpdateCaption();
}

TQuickPoutForm::~TQuickPoutForm() {
  if (SharedQuickList() == this) SharedQuickList() = nullptr;
}

TQuickPoutForm* TQuickPoutForm::Shared() { return SharedQuickList().data(); }

bool TQuickPoutForm::Running() const { return list_->Blocks().Running(); }

void TQuickPoutForm::UpdateCaption() {
  setWindowTitle(QString::fromStdU16String(GetBmcText("QuickPo", "KYS_Cap_QuickPwrFlowList") + GetModeCaption(*ps_)));
}

void TQuickPoutForm::ShowBuses() {
  UpdateCaption();
  if (buses_->text().trimmed().isEmpty() || Running()) return;
  stop_->setText(QString::fromStdU16String(GetBmcText("QuickPo", "KYS_Cap_Abort")));
  // Events run between buses: a close or a new case meanwhile ends the run cleanly.
  QPointer<TQuickPoutForm> self(this);
  TPowerSystem* ps = ps_;
  list_->Blocks().ShowBusRange(
      buses_->text().toStdString(), [] { QApplication::processEvents(); },
      [self, ps] { return self && self->ps_ == ps; });
  if (!self) return;
  stop_->setText(QString::fromStdU16String(GetBmcText("QuickPo", "KYS_Cap_Close")));
  buses_->selectAll();
  list_->ScrollToLast();
}

void TQuickPoutForm::CloseOrAbort() {
  if (Running())
    list_->Blocks().RequestStop();
  else
    close();
}

void TQuickPoutForm::closeEvent(QCloseEvent* event) {
  if (Running()) {
    list_->Blocks().RequestStop();
    event->ignore();
    return;
  }
  if (SharedQuickList() == this) SharedQuickList() = nullptr;
  TRootDialogForm::closeEvent(event);
}

void TQuickPoutForm::keyPressEvent(QKeyEvent* event) {
  // Enter in the bus box runs Show Buses there and goes no further.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && buses_->hasFocus()) {
    event->accept();
    return;
  }
  TRootDialogForm::keyPressEvent(event);
}

void ShowBusInQuickList(TPowerSystem& ps, TBus* bus) {
  QPointer<TQuickPoutForm>& shared = SharedQuickList();
  if (shared && &shared->Case() != &ps) shared->close();
  if (!shared) {
    shared = new TQuickPoutForm(KyMainWindow(), ps);
    shared->setAttribute(Qt::WA_DeleteOnClose);
  }
  shared->show();
  shared->raise();
  if (!bus) return;
  TCircularListBoxGeneric& lines = shared->List().Log();
  const int before = lines.Count();
  const int added = shared->List().Blocks().AppendBusBlock(*bus);
  SetKyCurrentBusNumber(ps, bus->GetBusNum());
  // The last line first, then the block's first line, so that the block shows from its top.
  shared->List().FocusRow(lines.Count() - 1);
  shared->List().FocusRow(std::max(lines.Count() - added, std::min(before, lines.Count() - 1)));
}

TQuickPoutForm* SharedQuickPowerFlowList() { return SharedQuickList().data(); }

void RegisterPowerFlowListForms() {
  KyCaseGridHooks().ShowBusInQuickList = [](TPowerSystem& ps, TBus& bus) { ShowBusInQuickList(ps, &bus); };
}

}  // namespace ky
