// The renumbering windows (see RenumberForms.h).
#include "grids/forms/RenumberForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "case/tools/BusGroupSwap.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {

namespace {

constexpr int kGridTop = 155;

QGroupBox* RadioBox(QWidget* owner, const char* caption, std::initializer_list<const char*> items,
                    QButtonGroup*& group, bool vertical = true) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), owner);
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                : static_cast<QBoxLayout*>(new QHBoxLayout(box));
  group = new QButtonGroup(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(QString::fromUtf8(item), box);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return box;
}

void Check(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------

TKyQtSwapProgress::TKyQtSwapProgress(QWidget* parent, const QString& caption, const QString& message)
    : dialog_(new QProgressDialog(message, QString(), 0, 1, parent)) {
  dialog_->setWindowTitle(caption);
  dialog_->setMinimumDuration(500);
}

TKyQtSwapProgress::~TKyQtSwapProgress() { delete dialog_; }

void TKyQtSwapProgress::SetMessage(const std::u16string& text) {
  dialog_->setLabelText(QString::fromStdU16String(text));
}
void TKyQtSwapProgress::SetMaximum(int maximum) { dialog_->setMaximum(std::max(1, maximum)); }
void TKyQtSwapProgress::SetPosition(int position) { dialog_->setValue(position); }

// ---------------------------------------------------------------------------------------
// Renumber Buses

TBusNumberSwapListForm::TBusNumberSwapListForm(QWidget* owner, TPowerSystem& ps)
    : TRootDialogForm(owner), tool_(ps) {
  setWindowTitle("Renumber Buses");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  resize(720, 480);
  setup_ = new QPushButton("Setup Bus Swap List", this);
  clear_ = new QPushButton("Clear Bus Swap List", this);
  change_ = new QPushButton("Change Bus Numbers", this);
  auto* close = new QPushButton("Close", this);
  auto* help = new QPushButton("Help", this);
  auto* sourceBox = RadioBox(this, "Automatic Setup of Bus List",
                             {"Load All Buses in Case", "Load All Buses with Valid Area/Zone Filters",
                              "Load Only Buses on Oneline", "Load Buses from File", "Freshen Current Oneline"},
                             sources_);
  changeBox_ = RadioBox(this, "Bus Change Options",
                        {"Change Both Case and Onelines", "Change Only Case", "Change Only Onelines"},
                        changeOptions_);
  fileLabel_ = new QLabel(
      "Specify the file that identifies how bus objects on the oneline should be linked to buses in the case:", this);
  fileLabel_->setWordWrap(true);
  fileEdit_ = new QLineEdit(this);
  browse_ = new QPushButton("Browse", this);
  duplicates_ = new QLabel("Duplicate bus numbers are shown in red.  Please resolve these.", this);
  duplicates_->setWordWrap(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {setup_, clear_, change_, close, help}) buttons->addWidget(b);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileEdit_);
  fileRow->addWidget(browse_);
  auto* middle = new QVBoxLayout;
  middle->addWidget(fileLabel_);
  middle->addLayout(fileRow);
  middle->addWidget(duplicates_);
  middle->addStretch();
  // Wide enough for the file explanation in three lines and the duplicates note in two.
  const int textWidth = fileLabel_->fontMetrics().horizontalAdvance(
      QStringLiteral("Specify the file that identifies how bus objects"));
  fileLabel_->setMinimumWidth(textWidth);
  duplicates_->setMinimumWidth(textWidth);
  // Four columns: the band above the grid is too low for the change options under the file.
  auto* top = new QHBoxLayout;
  top->addLayout(buttons);
  top->addWidget(sourceBox);
  top->addLayout(middle, 1);
  top->addWidget(changeBox_, 0, Qt::AlignTop);
  controls_ = new QWidget;
  controls_->setLayout(top);
  // The controls keep their room: in a window narrower than they need (a tile of the work
  // area) their band scrolls sideways instead of being cut.
  band_ = new QScrollArea(this);
  band_->setFrameShape(QFrame::NoFrame);
  band_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  band_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  band_->setWidgetResizable(true);
  band_->setWidget(controls_);
  resize(std::max(width(), controls_->minimumSizeHint().width()), height());

  view_ = new TKyStringGridView(tool_.Grid(), this);
  tool_.Grid().RefreshData();
  LayOutGrid();

  Check(sources_, tool_.Source);
  Check(changeOptions_, tool_.ChangeOption);
  connect(sources_, &QButtonGroup::idClicked, this, [this](int id) {
    tool_.Source = id;
    UpdateControls();
  });
  connect(changeOptions_, &QButtonGroup::idClicked, this, [this](int id) {
    tool_.ChangeOption = id;
    tool_.Grid().RefreshData();
  });
  connect(setup_, &QPushButton::clicked, this, [this] { Setup(); });
  connect(clear_, &QPushButton::clicked, this, [this] { tool_.Clear(); });
  connect(change_, &QPushButton::clicked, this, [this] { Change(); });
  connect(close, &QPushButton::clicked, this, [this] { this->close(); });
  connect(browse_, &QPushButton::clicked, this, [this] {
    if (const std::optional<std::string> name = KyGridFrontEnd().ChooseOpenFile(
            "Bus swap files (*.aux)|*.aux|Bus swap files (*.txt)|*.txt", "aux"))
      fileEdit_->setText(QString::fromStdString(*name));
  });
  UpdateControls();
}

TBusNumberSwapListForm::~TBusNumberSwapListForm() { delete view_; }

void TBusNumberSwapListForm::UpdateControls() {
  const TBusSwapListTool::TControls c = tool_.UpdateControls();
  sources_->button(KyBusSwapSourceOneline)->setEnabled(c.OnelineSourcesEnabled);
  sources_->button(KyBusSwapSourceFreshen)->setEnabled(c.OnelineSourcesEnabled);
  Check(sources_, tool_.Source);
  fileLabel_->setEnabled(c.FileEnabled);
  fileEdit_->setEnabled(c.FileEnabled);
  browse_->setEnabled(c.FileEnabled);
  Check(changeOptions_, tool_.ChangeOption);
  changeBox_->setEnabled(c.ChangeOptionsEnabled);
}

void TBusNumberSwapListForm::Setup() {
  duplicates_->setVisible(false);
  tool_.FileName = fileEdit_->text().toStdString();
  TKyQtSwapProgress progress(this, "Generating Bus Swap List", "Please wait while the bus swap list is generated.");
  tool_.SetupBuses(&progress);
  duplicates_->setVisible(tool_.DuplicateLabelVisible);
}

void TBusNumberSwapListForm::Change() {
  tool_.Grid().CommitEdit();
  tool_.ChangeOption = changeOptions_->checkedId() < 0 ? tool_.ChangeOption : changeOptions_->checkedId();
  TKyQtSwapProgress progress(this, "Swapping bus numbers in case",
                             "Please wait while the numbers of all buses in the case are updated.");
  tool_.ChangeBusNumbers(&progress);
}

int TBusNumberSwapListForm::GridTop() const {
  const QSize needed = controls_->minimumSizeHint();
  int top = std::max(kGridTop, needed.height());
  if (width() < needed.width()) top += band_->horizontalScrollBar()->sizeHint().height();
  return top;
}

void TBusNumberSwapListForm::LayOutGrid() {
  const int top = GridTop();
  band_->setGeometry(0, 0, width(), top);
  view_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void TBusNumberSwapListForm::resizeEvent(QResizeEvent* event) {
  TRootDialogForm::resizeEvent(event);
  LayOutGrid();
}

void TBusNumberSwapListForm::closeEvent(QCloseEvent* event) {
  tool_.StoreChoices();
  TRootDialogForm::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Renumber Areas/Zones/Substations

TfrmAreaZoneSubSwap::TfrmAreaZoneSubSwap(QWidget* owner, TPowerSystem& ps)
    : TRootDialogForm(owner), tool_(ps) {
  setWindowTitle("Renumber Areas/Zones/Substations");
  setProperty("helpContext", 639);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setFixedWidth(441);
  setup_ = new QPushButton("Setup Swap List", this);
  clear_ = new QPushButton("Clear Swap List", this);
  swap_ = new QPushButton("Renumber", this);
  auto* sourceBox = RadioBox(this, "Automatic Setup of Swap List",
                             {"Load All Areas/Zones/Substations in Case",
                              "Load Only Areas/Zones/Substations on Oneline", "Freshen Current Oneline",
                              "Load From File"},
                             sources_);
  fileEdit_ = new QLineEdit(sourceBox);
  browse_ = new QPushButton("Browse", sourceBox);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileEdit_);
  fileRow->addWidget(browse_);
  static_cast<QVBoxLayout*>(sourceBox->layout())->addLayout(fileRow);
  typesBox_ = new QGroupBox("Types to Insert", this);
  auto* typesLayout = new QHBoxLayout(typesBox_);
  areas_ = new QCheckBox("Areas", typesBox_);
  zones_ = new QCheckBox("Zones", typesBox_);
  substations_ = new QCheckBox("Substations", typesBox_);
  for (QCheckBox* box : {areas_, zones_, substations_}) {
    box->setChecked(true);
    typesLayout->addWidget(box);
  }
  renumberBox_ = RadioBox(this, "Renumber Options",
                          {"Renumber Case and Onelines", "Renumber Case", "Renumber Onelines"},
                          renumberOptions_);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {setup_, clear_, swap_}) buttons->addWidget(b);
  view_ = new TKyStringGridView(tool_.Grid(), this);
  tool_.Grid().RefreshData();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(sourceBox);
  layout->addWidget(typesBox_);
  layout->addWidget(renumberBox_);
  layout->addWidget(view_, 1);

  Check(sources_, tool_.Source);
  Check(renumberOptions_, tool_.RenumberOption);
  connect(sources_, &QButtonGroup::idClicked, this, [this](int id) {
    tool_.Source = id;
    UpdateControls();
  });
  connect(renumberOptions_, &QButtonGroup::idClicked, this, [this](int id) { tool_.RenumberOption = id; });
  connect(setup_, &QPushButton::clicked, this, [this] {
    TakeChoices();
    tool_.SetupSwapList();
  });
  connect(clear_, &QPushButton::clicked, this, [this] { tool_.Clear(); });
  connect(swap_, &QPushButton::clicked, this, [this] {
    TakeChoices();
    tool_.Renumber();
  });
  connect(browse_, &QPushButton::clicked, this, [this] {
    if (const std::optional<std::string> name =
            KyGridFrontEnd().ChooseOpenFile("Swap files (*.aux)|*.aux|Swap files (*.txt)|*.txt", "aux"))
      fileEdit_->setText(QString::fromStdString(*name));
  });
  UpdateControls();
}

TfrmAreaZoneSubSwap::~TfrmAreaZoneSubSwap() { delete view_; }

void TfrmAreaZoneSubSwap::TakeChoices() {
  tool_.FileName = fileEdit_->text().toStdString();
  tool_.Areas = areas_->isChecked();
  tool_.Zones = zones_->isChecked();
  tool_.Substations = substations_->isChecked();
}

void TfrmAreaZoneSubSwap::UpdateControls() {
  const TGroupSwapListTool::TControls c = tool_.UpdateControls();
  sources_->button(KyGroupSwapSourceOneline)->setEnabled(c.OnelineSourcesEnabled);
  sources_->button(KyGroupSwapSourceFreshen)->setEnabled(c.OnelineSourcesEnabled);
  Check(sources_, tool_.Source);
  fileEdit_->setEnabled(c.FileEnabled);
  browse_->setEnabled(c.FileEnabled);
  typesBox_->setEnabled(c.TypesEnabled);
  Check(renumberOptions_, tool_.RenumberOption);
  renumberBox_->setEnabled(c.RenumberOptionsEnabled);
}

}  // namespace ky
