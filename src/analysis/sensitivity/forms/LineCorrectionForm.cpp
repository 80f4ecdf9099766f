// The overload correction window (see LineCorrectionForm.h).
#include "analysis/sensitivity/forms/LineCorrectionForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/sensitivity/forms/LineCorrectionDialog.h"
#include "analysis/sensitivity/forms/SensitivityRecordGrids.h"
#include "case/PowerSystem.h"
#include "formats/ptidrawing/PtiDrawing.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "options/EnvironmentOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

QString Fixed(double value, int width, int decimals) {
  return QString::fromStdString(FormatRealWithDecimalsDot(width, decimals, value)).trimmed();
}

QString Text(const std::string& s) { return QString::fromStdString(std::string(TrimBlankView(s))); }

QLineEdit* LineCorrectionFormReadOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  return edit;
}

namespace fs = std::filesystem;

void Refuse(std::string_view key, int textPiece) {
  KyMessageBox(GetMsgText("LineCorrectionFrm", std::string(key) + ":" + std::to_string(textPiece)),
               GetMsgText("LineCorrectionFrm", std::string(key) + ":2"));
}

// Ends the modal loop once the window is hidden by closing it; the window system hiding it
// (minimized) leaves it open.
class THideWatcher : public QObject {
 public:
  explicit THideWatcher(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous()) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

TLineCorrectionForm::TLineCorrectionForm(QWidget* owner, TTRLine& branch, TPowerSystem& ownerCase, std::function<void()> solve)
    : QWidget(owner), case_(ownerCase), branch_(branch), solve_(std::move(solve)) {
  setWindowTitle("Transmission Line/Transformer Overload Correction Form");
  setWindowFlag(Qt::Window, true);
  if (!solve_)
    solve_ = [this] {
      if (HasMainWindowMessageHandler())
        SendMainWindowMessage(KyMsgSolveSingle, 0, 0);
      else
        SolvePowerFlow(case_);
    };
  runDialog_ = [](TLineCorrectionDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  changes_ = std::make_unique<TKyLineSenseChangeVector>(case_);

  auto* lineFrame = new QGroupBox("Transmission Line/Transformer", this);
  auto* lineLayout = new QGridLayout(lineFrame);
  identity_ = new QLabel(lineFrame);
  lineLayout->addWidget(identity_, 0, 0, 1, 3);
  lineLayout->addWidget(new QLabel("From end", lineFrame), 1, 0);
  lineLayout->addWidget(new QLabel("To end", lineFrame), 1, 1);
  for (int i = 0; i < 4; ++i) {
    fromText_[i] = new QLabel(lineFrame);
    toText_[i] = new QLabel(lineFrame);
    lineLayout->addWidget(fromText_[i], 2 + i, 0);
    lineLayout->addWidget(toText_[i], 2 + i, 1);
  }

  auto* correction = new QGroupBox("Proposed Line Flow Correction", this);
  auto* correctionLayout = new QFormLayout(correction);
  maxFlow_ = LineCorrectionFormReadOnlyEdit(correction);
  limit_ = LineCorrectionFormReadOnlyEdit(correction);
  required_ = LineCorrectionFormReadOnlyEdit(correction);
  percent_ = new TKyRealUpDownEdit(correction);
  percent_->SetDecimals(1);
  percent_->SetDigits(7);
  percent_->SetMaxValue(9999);
  percent_->SetIncrement(0.1);
  percent_->SetValue(98);
  correctionLayout->addRow("Original Max MVA Flow", maxFlow_);
  correctionLayout->addRow("MVA Limit    ", limit_);
  correctionLayout->addRow("Required MVA Change", required_);
  correctionLayout->addRow("Correction Percentage", percent_);

  auto* changesFrame = new QGroupBox("List of Selected Generation Changes", this);
  auto* changesLayout = new QVBoxLayout(changesFrame);
  list_ = new QListWidget(changesFrame);
  estimated_ = LineCorrectionFormReadOnlyEdit(changesFrame);
  solveButton_ = new QPushButton("Make Requested Generation Changes and Solve Power Flow", changesFrame);
  auto* closeButton = new QPushButton("&Close", changesFrame);
  auto* estimatedRow = new QHBoxLayout;
  estimatedRow->addWidget(new QLabel("Estimated New MVA Flow When Below Control Changes Are Made", changesFrame));
  estimatedRow->addWidget(estimated_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(solveButton_);
  buttons->addStretch(1);
  buttons->addWidget(closeButton);
  changesLayout->addWidget(list_, 1);
  changesLayout->addLayout(estimatedRow);
  changesLayout->addLayout(buttons);

  auto* top = new QHBoxLayout;
  top->addWidget(lineFrame);
  top->addWidget(correction);
  top->addWidget(changesFrame, 1);

  pages_ = new QTabWidget(this);
  QTabWidget* pages = pages_;
  auto* genPage = new QWidget(pages);
  auto* genLayout = new QGridLayout(genPage);
  auto* upFrame = new QGroupBox("Best Generation to Increase; Select One Generator to Increase", genPage);
  auto* downFrame = new QGroupBox("Best Generation to Decrease; Select One Generator to Decrease", genPage);
  genRows_ = MakeGenLineSenseRows(case_);
  FillSubstationLineSenseRows(case_, subRows_);
  up_ = std::make_unique<TKyGenLineSenseStringGrid>(&case_, true);
  down_ = std::make_unique<TKyGenLineSenseStringGrid>(&case_, false);
  subUp_ = std::make_unique<TKySubstationLineSenseStringGrid>(&case_, true);
  subDown_ = std::make_unique<TKySubstationLineSenseStringGrid>(&case_, false);
  for (TKySensitivityRecordGrid* grid : std::initializer_list<TKySensitivityRecordGrid*>{up_.get(), down_.get(), subUp_.get(), subDown_.get()})
    grid->AfterConstruction();
  up_->Bind(&genRows_);
  down_->Bind(&genRows_);
  (new QVBoxLayout(upFrame))->addWidget(new TKyStringGridView(*up_, upFrame));
  (new QVBoxLayout(downFrame))->addWidget(new TKyStringGridView(*down_, downFrame));
  auto* select = new QPushButton("Select MW Amount", genPage);
  genLayout->addWidget(upFrame, 0, 0);
  genLayout->addWidget(downFrame, 0, 1);
  genLayout->addWidget(select, 1, 0, 1, 2, Qt::AlignHCenter);
  genLayout->setColumnStretch(0, 1);
  genLayout->setColumnStretch(1, 1);
  pages->addTab(genPage, "Select by Individual Generators");
  auto* subPage = new QWidget(pages);
  auto* subLayout = new QGridLayout(subPage);
  auto* subUpFrame = new QGroupBox("Best Substations to Increase", subPage);
  auto* subDownFrame = new QGroupBox("Best Substations to Decrease", subPage);
  (new QVBoxLayout(subUpFrame))->addWidget(new TKyStringGridView(*subUp_, subUpFrame));
  (new QVBoxLayout(subDownFrame))->addWidget(new TKyStringGridView(*subDown_, subDownFrame));
  fastStart_ = new QCheckBox("Include Off-Line, Fast-Start Generators", subPage);
  fastStart_->setChecked(subRows_.IncludeFastStart);
  subUp_->Bind(&subRows_);
  subDown_->Bind(&subRows_);
  auto* selectSub = new QPushButton("Select MW Amount", subPage);
  subLayout->addWidget(subUpFrame, 0, 0);
  subLayout->addWidget(subDownFrame, 0, 1);
  subLayout->addWidget(fastStart_, 1, 0);
  subLayout->addWidget(selectSub, 1, 1, Qt::AlignLeft);
  subLayout->setColumnStretch(0, 1);
  subLayout->setColumnStretch(1, 1);
  pages->addTab(subPage, "Select Generation By Substation");
  auto* geoPage = new QWidget(pages);
  auto* geoLayout = new QVBoxLayout(geoPage);
  geoPanel_ = new QWidget(geoPage);
  auto* geoPanelLayout = new QVBoxLayout(geoPanel_);
  geoPanelLayout->setContentsMargins(0, 0, 0, 0);
  auto* selectGeo = new QPushButton("Select MW Amount", geoPage);
  geoLayout->addWidget(geoPanel_, 1);
  geoLayout->addWidget(selectGeo, 0, Qt::AlignHCenter);
  pages->addTab(geoPage, "Select Generation by Substation GDV");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages, 1);

  connect(percent_, &TKyRealUpDownEdit::Change, this, [this] { ShowLimitAndRequired(); });
  connect(select, &QPushButton::clicked, this, [this] { SelectGeneratorAmount(); });
  connect(selectSub, &QPushButton::clicked, this, [this] { SelectSubstationAmount(); });
  connect(selectGeo, &QPushButton::clicked, this, [this] { SelectGeographicAmount(); });
  connect(fastStart_, &QCheckBox::toggled, this, [this] { FillSubstationGrids(); });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { EditPair(list_->row(item) + 1); });
  connect(solveButton_, &QPushButton::clicked, this, [this] { ApplyAndSolve(); });
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

  // The geographic oneline found beside the program opens at once, and its page is shown.
  if (const std::string found = FindGeographicOnelineFile(); !found.empty()) OpenGeographicOneline(found);
  pages->setCurrentIndex(GeographicPage);
  connect(pages, &QTabWidget::currentChanged, this, [this](int page) { PageChanged(page); });
  ShowLine();
  solveButton_->setEnabled(false);
  resize(1200, 700);
}

TLineCorrectionForm::~TLineCorrectionForm() {
  delete geoView_;  // the view goes before the diagram it shows
  // The grid views go before the grids they show.
  qDeleteAll(findChildren<TKyStringGridView*>());
}

std::string FindGeographicOnelineFile() {
  constexpr const char* kName = "MoxGeoForm.kyd";
  std::error_code ec;
  std::vector<fs::path> places;
  if (const std::string folder = ProgramFolder(); !folder.empty()) places.push_back(fs::path(folder) / kName);
  if (const std::string data = UserDataFolder(); !data.empty()) places.push_back(fs::path(data) / "Korvanto" / kName);
  for (const fs::path& place : places)
    if (fs::is_regular_file(place, ec)) return place.string();
  return {};
}

bool TLineCorrectionForm::OpenGeographicOneline(const std::string& fileName) {
  auto oneline = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, &case_);
  RegisterCaseOnelineRecords();
  std::string error;
  bool read = false;
  if (AsciiUpperText(fs::path(fileName).extension().string()) == ".DRW") {
    // A drawing sizes its font by the view it is shown in.
    oneline->ClientWidth = geoPanel_->width();
    oneline->ClientHeight = geoPanel_->height();
    oneline->UpdateDrawingArea();
    const TPtiDrawingReadResult result = ReadPtiDrawingInto(*oneline, fileName);
    read = result.Read;
    error = result.ErrorText;
  } else {
    read = oneline->OpenOnelineFile(fileName, false, &error);
  }
  if (!read) {
    KyShowMessage(UTF8ToWide("The oneline " + fileName + " could not be read" + (error.empty() ? "." : ": " + error)),
                  false);
    return false;
  }
  delete geoView_;
  geoOneline_ = std::move(oneline);
  geoFileName_ = fileName;
  geoView_ = new TOnelineWidget(*geoOneline_, geoPanel_);
  geoPanel_->layout()->addWidget(geoView_);
  geoView_->show();
  return true;
}

void TLineCorrectionForm::PageChanged(int page) {
  if (page != GeographicPage || geoOneline_) return;
  const std::string folder = geoFileName_.empty() ? std::string() : fs::path(geoFileName_).parent_path().string();
  std::string chosen;
  if (chooseFile_)
    chosen = chooseFile_(folder);
  else
    chosen = QFileDialog::getOpenFileName(this, "Find GDV Oneline Open Dialog", QString::fromStdString(folder),
                                          QString::fromLatin1(KyGeographicOnelineFilters))
                 .toStdString();
  if (!chosen.empty()) OpenGeographicOneline(chosen);
}

bool TLineCorrectionForm::SelectGeographicAmount() {
  if (!geoOneline_) return false;
  std::vector<TSubstation*> selected;
  for (const TScreenLListRec* r = geoOneline_->Selection().First(); r; r = r->Next)
    if (auto* sub = r->Item ? dynamic_cast<TSubstation*>(r->Item->GetLinkedObject()) : nullptr) selected.push_back(sub);
  return SelectGeographicSubstations(selected);
}

bool TLineCorrectionForm::SelectGeographicSubstations(const std::vector<TSubstation*>& selected) {
  const TGDVSubstationPair pair = ChooseGDVSubstationPair(selected);
  if (!pair.Increase || !pair.Decrease || pair.Increase == pair.Decrease) {
    if (pair.Increase && pair.Increase == pair.Decrease)
      Refuse("KYS_Msg_YoumustselecttwosubstationsErrorYoumustselectasubs", 1);
    else if (pair.Increase)
      Refuse("KYS_Msg_YoumustselecttwosubstationsErrorYoumustselectasubs", 3);
    else if (pair.Decrease)
      Refuse("KYS_Msg_YoumustselectasubstationwithgenerationtoincreaseEr", 1);
    else
      Refuse("KYS_Msg_YoumustselectasubstationwithgenerationtoincreaseEr", 3);
    return false;
  }
  const double maxChange = std::min(pair.Increase->GetGenIncreaseRange(), pair.Decrease->GetGenDecreaseRange());
  return AddPair(pair.Increase, pair.Decrease, KyLineSensePairSubstation, SubstationIncreaseSensitivity(*pair.Increase, true),
                 SubstationDecreaseSensitivity(*pair.Decrease, true), maxChange);
}

void TLineCorrectionForm::ShowLine() {
  const bool dc = TPowerSystem::UseDCApprox();
  TBus* from = branch_.GetFromBus();
  TBus* to = branch_.GetToBus();
  const auto areaName = [](const TBus* bus) { return bus->GetArea() ? Text(bus->GetArea()->GetName()) : QString(); };
  identity_->setText(QString("%1 %2 (%3) to %4 %5 (%6) circuit %7")
                         .arg(from->GetBusNum()).arg(Text(from->GetName())).arg(areaName(from))
                         .arg(to->GetBusNum()).arg(Text(to->GetName())).arg(areaName(to))
                         .arg(Text(branch_.GetCircuit())));
  const double base = GetDisplaySBase();
  const QString realUnit = QString::fromStdU16String(RealPowerUnitText());
  const QString reactiveUnit = QString::fromStdU16String(ReactivePowerUnitText());
  const QString apparentUnit = QString::fromStdU16String(ApparentPowerUnitText());
  for (int end = 0; end < 2; ++end) {
    TBus* at = end == 0 ? from : to;
    TBus* other = end == 0 ? to : from;
    QLabel** texts = end == 0 ? fromText_ : toText_;
    double p = 0, q = 0;
    branch_.GetFlowAtBus(at, p, false, dc, q);
    const auto direction = [&](double value) { return QString(value >= 0 ? "to " : "from ") + Text(other->GetName()); };
    texts[0]->setText(Fixed(std::abs(p) * base, 7, 1) + " " + realUnit + " " + direction(p));
    texts[1]->setText(Fixed(std::abs(q) * base, 7, 1) + " " + reactiveUnit + " " + direction(q));
    texts[2]->setText(Fixed(branch_.GetMVAFlowAtBus(at, dc) * base, 7, 1) + " " + apparentUnit + "   (" +
                      Fixed(branch_.GetAmps(at, dc), 8, 1) + " Amps)");
    texts[3]->setText(Fixed(branch_.GetPercentLoadingAtBus(at, 0, dc), 7, 1) + " % Loading");
  }
  ShowLimitAndRequired();
  ComputeLineCorrectionSensitivities(case_, branch_, flow_.MeasuringBus);
  estimated_->setText(Fixed(flow_.MaxMVA - changes_->TotalFlowDecrease(), 7, 1));
  FillGrids();
}

void TLineCorrectionForm::ShowLimitAndRequired() {
  flow_ = GetLineCorrectionFlow(branch_);
  maxFlow_->setText(Fixed(flow_.MaxMVA, 7, 1));
  limit_->setText(Fixed(flow_.Limit, 7, 1));
  required_->setText(Fixed(flow_.Required(percent_->Value()), 7, 1));
  maxFlow_->setEnabled(!flow_.BelowLimit());
  required_->setEnabled(!flow_.BelowLimit());
}

double TLineCorrectionForm::GetCorrectionNeeded() const {
  return flow_.Required(percent_->Value()) - changes_->TotalFlowDecrease();
}

void TLineCorrectionForm::FillGrids() {
  RefreshKeepingCurrent(*up_);
  RefreshKeepingCurrent(*down_);
  FillSubstationGrids();
}

void TLineCorrectionForm::FillSubstationGrids() {
  subRows_.IncludeFastStart = fastStart_->isChecked();
  for (TKySubstationLineSenseStringGrid* grid : {subUp_.get(), subDown_.get()}) {
    grid->FollowFastStart();
    RefreshKeepingCurrent(*grid);
  }
}

TKyObject* TLineCorrectionForm::SelectedRecord(const TKySensitivityRecordGrid& grid) {
  return grid.GetRecord(grid.CurrentRow());
}

void TLineCorrectionForm::RefreshKeepingCurrent(TKySensitivityRecordGrid& grid) {
  const TKyObject* current = SelectedRecord(grid);
  grid.MarkRecordsChanged();
  grid.RefreshDisplay();
  const int row = current ? grid.FindRecordRow(current) : 0;
  grid.SetCurrentCell(1, row > 0 ? row : 0);
}

void TLineCorrectionForm::SelectRecord(TKySensitivityRecordGrid& grid, const TKyObject* element) {
  for (int row = 1; element && row <= grid.RecordCount(); ++row) {
    const TKyObject* record = grid.GetRecord(row);
    const auto* gen = dynamic_cast<const TKyGenLineSense*>(record);
    const auto* sub = dynamic_cast<const TKySubstationLineSense*>(record);
    if ((gen && &gen->Gen() == element) || (sub && &sub->Substation() == element)) return grid.SetCurrentCell(1, row);
  }
  grid.SetCurrentCell(1, 0);
}

void TLineCorrectionForm::SelectGenerators(const TGen* increase, const TGen* decrease) {
  SelectRecord(*up_, increase);
  SelectRecord(*down_, decrease);
}

void TLineCorrectionForm::SelectSubstations(const TSubstation* increase, const TSubstation* decrease) {
  SelectRecord(*subUp_, increase);
  SelectRecord(*subDown_, decrease);
}

bool TLineCorrectionForm::AddPair(TKyObject* increase, TKyObject* decrease, std::uint8_t kind, double s1, double s2,
                                  double maxChange) {
  TLineCorrectionDialog dialog(this, increase, decrease, s1, s2, GetCorrectionNeeded(), maxChange, false);
  if (!runDialog_(dialog)) return false;
  TKyLineSenseChange change;
  change.IncreaseElement = increase;
  change.DecreaseElement = decrease;
  change.PairKind = kind;
  change.IncreaseSensitivity = s1;
  change.DecreaseSensitivity = s2;
  change.MWChange = dialog.GetGenChange();
  changes_->AddChange(change);
  RefreshChangeList(true);
  return true;
}

bool TLineCorrectionForm::SelectGeneratorAmount() {
  TGen* increase = up_->GenOfRow(up_->CurrentRow());
  TGen* decrease = down_->GenOfRow(down_->CurrentRow());
  if (!increase || !decrease || increase == decrease) {
    if (increase && increase == decrease) Refuse("KYS_Msg_SelectedgeneratorscannotbethesameErrorYoumustselec", 1);
    else if (increase) Refuse("KYS_Msg_SelectedgeneratorscannotbethesameErrorYoumustselec", 3);
    else if (decrease) Refuse("KYS_Msg_YoumustselectageneratortoincreaseErrorYoumustselec", 1);
    else Refuse("KYS_Msg_YoumustselectageneratortoincreaseErrorYoumustselec", 3);
    return false;
  }
  const double maxChange = std::min(GenCorrectionRange(*increase, 0), GenCorrectionRange(*decrease, 1));
  return AddPair(increase, decrease, KyLineSensePairGen, -GenBusSensitivity(*increase), GenBusSensitivity(*decrease), maxChange);
}

bool TLineCorrectionForm::SelectSubstationAmount() {
  TSubstation* increase = subUp_->SubstationOfRow(subUp_->CurrentRow());
  TSubstation* decrease = subDown_->SubstationOfRow(subDown_->CurrentRow());
  if (!increase || !decrease || increase == decrease) {
    if (increase && increase == decrease) Refuse("KYS_Msg_SelectedsubstationscannotbethesameErrorYoumustsele", 1);
    else if (increase) Refuse("KYS_Msg_SelectedsubstationscannotbethesameErrorYoumustsele", 3);
    else if (decrease) Refuse("KYS_Msg_YoumustselectasubstationwithgenerationtoincreaseEr", 1);
    else Refuse("KYS_Msg_YoumustselectasubstationwithgenerationtoincreaseEr", 3);
    return false;
  }
  const bool fastStart = fastStart_->isChecked();
  const double maxChange = std::min(increase->GetGenIncreaseRange(), decrease->GetGenDecreaseRange());
  return AddPair(increase, decrease, KyLineSensePairSubstation, SubstationIncreaseSensitivity(*increase, fastStart),
                 SubstationDecreaseSensitivity(*decrease, fastStart), maxChange);
}

bool TLineCorrectionForm::EditPair(int index) {
  const TKyLineSenseChange* pair = changes_->GetChange(index);
  if (!pair) return false;
  TLineCorrectionDialog dialog(this, pair->IncreaseElement, pair->DecreaseElement, pair->IncreaseSensitivity,
                               pair->DecreaseSensitivity, GetCorrectionNeeded(), pair->MWChange, true);
  dialog.ChangeEdit()->SetValue(pair->MWChange);
  if (!runDialog_(dialog)) return false;
  if (dialog.Deleted())
    changes_->DeleteChange(index);
  else
    changes_->ReplaceAmount(index, dialog.GetGenChange());
  RefreshChangeList(true);
  return true;
}

void TLineCorrectionForm::RefreshChangeList(bool withGrids) {
  list_->clear();
  for (int i = 1; i <= changes_->Count(); ++i) list_->addItem(QString::fromStdString(changes_->Describe(i)));
  solveButton_->setEnabled(changes_->Count() > 0);
  estimated_->setText(Fixed(flow_.MaxMVA - changes_->TotalFlowDecrease(), 7, 1));
  if (withGrids) FillGrids();
}

void TLineCorrectionForm::ApplyAndSolve() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  changes_->ApplyAll();
  solve_();
  QApplication::restoreOverrideCursor();
  ShowLine();
  RefreshChangeList(false);
}

void ShowLineCorrectionFormModal(QWidget* owner, TTRLine& branch, TPowerSystem& ps) {
  TLineCorrectionForm form(owner, branch, ps);
  form.setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  THideWatcher watcher(loop);
  form.installEventFilter(&watcher);
  form.show();
  loop.exec();
}

}  // namespace ky
