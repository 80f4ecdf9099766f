// The facility analysis page (see FacilityAnalysisPage.h).
#include "case/forms/FacilityAnalysisPage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "oneline/layout/MinimumCut.h"
#include "foundation/CaptionLookup.h"
#include "grids/BranchGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/forms/KyStringGridView.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Read-only, since FindMinimumCut reads the numbers back from these boxes and typed text would
// distort its size check.
QLineEdit* CountBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  return box;
}

}  // namespace

TFacilityAnalysisPage::TFacilityAnalysisPage(QWidget* parent, TPowerSystem& ownerCase)
    : QWidget(parent), case_(ownerCase) {
  auto* external = new QGroupBox("External Region", this);
  auto* externalForm = new QFormLayout(external);
  externalCount_ = CountBox(external);
  externalCapacity_ = CountBox(external);
  externalForm->addRow("Number of Buses", externalCount_);
  externalForm->addRow("Capacity", externalCapacity_);
  auto* facility = new QGroupBox("Facility", this);
  auto* facilityForm = new QFormLayout(facility);
  facilityCount_ = CountBox(facility);
  facilityCapacity_ = CountBox(facility);
  facilityForm->addRow("Number of Buses", facilityCount_);
  facilityForm->addRow("Capacity", facilityCapacity_);
  find_ = new QPushButton("Find Minimum Cut", this);
  showPaths_ = new QPushButton("Show Paths", this);
  showPaths_->setEnabled(false);
  status_ = new QLabel(this);
  // The branches of the cut in the case's cut-line grid (layout "CutLine").
  cut_ = std::make_unique<TKyCutLineStringGrid>(&case_, true, KyProgramLayout(KyGridCutLine));
  cut_->AfterConstruction();
  cutView_ = new TKyStringGridView(*cut_, this);
  paths_ = new QPlainTextEdit(this);
  paths_->setReadOnly(true);
  paths_->hide();
  auto* regions = new QHBoxLayout;
  regions->addWidget(external);
  regions->addWidget(facility);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(find_);
  buttons->addWidget(showPaths_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(regions);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  layout->addWidget(cutView_, 1);
  layout->addWidget(paths_, 1);
  connect(find_, &QPushButton::clicked, this, &TFacilityAnalysisPage::FindMinimumCut);
  connect(showPaths_, &QPushButton::clicked, this, &TFacilityAnalysisPage::TogglePaths);
  // Comes last because it writes to the controls, the grid and the buttons made above. Messages
  // are off, as the page is only being created and an incomplete selection is no surprise yet.
  BuildGraph(false);
}

TFacilityAnalysisPage::~TFacilityAnalysisPage() {
  // The view goes before its grid.
  delete cutView_;
}

// Refreshes counts, capacities and the state of the Find button from the current flags of the
// case. It runs the full cut calculation but does not show the cut found.
void TFacilityAnalysisPage::BuildGraph(bool messages) {
  // The grid forgets the last cut's branches and shows that none is defined.
  arcs_.clear();
  cut_->SetCutArcs(nullptr);
  cut_->RefreshDisplay();
  // The qualified name is needed: inside the class the plain name finds the member of the same
  // name.
  const TMinimumCutResult r = ky::FindMinimumCut(case_);
  externalCount_->setText(QString(" %1").arg(r.ExternalCount));
  facilityCount_->setText(QString(" %1").arg(r.FacilityCount));
  if (!r.Ready) {
    externalCapacity_->clear();
    facilityCapacity_->clear();
    // The conditions are independent, so several messages can follow one another, for example two
    // when both regions are empty.
    if (messages) {
      const auto say = [](const char* key) {
        KyMessageDlg(GetMsgText("EquivNew", key), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      };
      if (r.ExternalCount == 0) say("KYS_Msg_AtLeastExternalBus");
      if (r.FacilityCount == 0) say("KYS_Msg_AtLeastFacilityBus");
      if (r.ConflictCount > 0) say("KYS_Msg_FacilityBusesNotExternal");
    }
    find_->setEnabled(false);
    status_->setText("Graph structure incomplete");
    return;
  }
  externalCapacity_->setText(QString::number(r.ExternalCapacity));
  facilityCapacity_->setText(QString::number(r.FacilityCapacity));
  status_->setText("Graph structure ready");
  find_->setEnabled(true);
}

// Rebuilds first, since flags may have changed after the last build, and uses the enabled state of
// the button as the sign that the graph is ready.
void TFacilityAnalysisPage::FindMinimumCut() {
  BuildGraph(true);
  if (!find_->isEnabled()) return;
  // Buses in neither region, read back from the boxes; trimming removes the leading space put
  // there by BuildGraph. With 15000 buses, 120 external and 80 facility, this gives 14800. The
  // question follows only above 10000 and with both capacities over 100; any answer but Yes leaves
  // the grid empty.
  const int others = case_.BusCount() - externalCount_->text().trimmed().toInt() - facilityCount_->text().trimmed().toInt();
  if (others > 10000 && externalCapacity_->text().toInt() > 100 && facilityCapacity_->text().toInt() > 100 &&
      KyMessageDlg(GetMsgText("EquivNew", "KYS_Msg_WantProceed"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  const TMinimumCutResult r = ky::FindMinimumCut(case_);
  paths_->clear();
  // Paths are numbered from 1, so a first path over buses 1, 4 and 7 reads "PATH 1 (3 buses): 1 4
  // 7".
  for (std::size_t n = 0; n < r.Paths.size(); ++n) {
    QString line = QString("PATH %1 (%2 buses):").arg(n + 1).arg(r.Paths[n].size());
    for (const int bus : r.Paths[n]) line += QString(" %1").arg(bus);
    paths_->appendPlainText(line);
  }
  arcs_.clear();
  for (const TCutBranch& branch : r.Cut) arcs_.push_back({branch.FromBus, branch.ToBus, branch.Circuit, false});
  // The grid receives the address of the member list, which outlives this call as a local list
  // would not.
  cut_->SetCutArcs(&arcs_);
  cut_->RefreshDisplay();
  status_->setText(QString::fromStdString(r.Status));
  showPaths_->setEnabled(!r.Cut.empty());
}

void TFacilityAnalysisPage::TogglePaths() {
  // isHidden reports the explicit hide state of the box itself, so it does not depend on whether
  // the page around it is visible.
  const bool show = paths_->isHidden();
  paths_->setVisible(show);
  showPaths_->setText(show ? "Hide Paths" : "Show Paths");
}

}  // namespace ky
