/*
 * Shows one generator's single-machine infinite-bus analysis: voltages, current and network
 * impedance on the first tab, the A matrix and its eigenvalues on two grids. Choosing a generator
 * in the inherited navigator leads to GeneratorShown and on to ComputeSMIB, which finds the
 * engine's counterpart, computes the result and fills the tabs. The result stays in the dialog
 * because both grids point into its matrix, so they must be detached before it is replaced. A
 * generator the engine does not hold gives blank values and empty grids.
 */
#include "stability/forms/TSGenSMIBDialog.h"

#include <cmath>

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Gen.h"
#include "stability/engine/Generators.h"
#include "stability/engine/SolutionObject.h"
#include "stability/forms/TSEigenGrids.h"
#include "stability/run/TSMapPowerSystem.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr double kTSGenSMIBDegrees = 180.0 / 3.14159265358979323846;

double TSGenSMIBMagnitude(const TComplex& z) { return std::hypot(z.Re, z.Im); }
// atan2 keeps the quadrant and accepts a zero real part, giving -180 to 180 degrees: Re 0, Im 1
// gives 90, and Re -1, Im 0 gives 180.
double TSGenSMIBAngle(const TComplex& z) { return std::atan2(z.Im, z.Re) * kTSGenSMIBDegrees; }

}  // namespace

TGenSMIBDialog::TGenSMIBDialog(QWidget* owner, TTSMapPowerSystem& map, int slot, TPowerSystem& ps)
    : TTSGenNavigatorForm(owner, ps, "GenSMIBDialog"), map_(map) {
  setWindowTitle(QStringLiteral("Generator SMIB Eigen Information"));
  auto* top = new QGroupBox(QStringLiteral("Generator Information (on Generator MVA Base)"), this);
  top->setObjectName(QStringLiteral("tntGroupTop"));
  auto* topLayout = new QVBoxLayout(top);
  pages_ = new QTabWidget(top);
  pages_->setObjectName(QStringLiteral("TntPageControl1"));
  topLayout->addWidget(pages_);

  auto* general = new QWidget(pages_);
  general->setObjectName(QStringLiteral("TntTabSheetGeneral"));
  auto* generalLayout = new QGridLayout(general);
  // The first string of each pair is the edit's object name and the key by which SetValue finds
  // it. A name changed here must change in ComputeSMIB too, or that value silently stays blank.
  const char* const values[][2] = {{"eMVABase", "Generator MVA Base  "},
                                   {"eInfVoltMag", "Infinite Bus Voltage Magnitude (pu)"},
                                   {"eInfVoltAngle", "Infinite Bus Angle (deg)"},
                                   {"eCurrentMag", "Terminal Current Magnitude (pu)"},
                                   {"eCurrentAngle", "Terminal Current Angle (deg)"},
                                   {"eVoltMag", "Terminal Voltage Magnitude (pu)"},
                                   {"eVoltAngle", "Terminal Voltage Angle (deg)"}};
  int row = 0;
  for (const auto& v : values) {
    generalLayout->addWidget(new QLabel(QString::fromLatin1(v[1]), general), row, 0);
    generalLayout->addWidget(ValueEdit(general, v[0]), row++, 1);
  }
  // Each row holds a title, then edit name and caption twice. The loop reads the caption at 2 + 2i
  // and the name at 1 + 2i: entries 2 and 1 for R, 4 and 3 for X.
  const char* const groups[][5] = {
      {"Network Impedance on Generator MVA Base", "eNetworkRGenBase", "Network R (Gen Base)  ", "eNetworkXGenBase",
       "Network X (Gen Base)  "},
      {"Network Impedance on System MVA Base", "eNetworkRSystemBase", "Network R (System Base)  ",
       "eNetworkXSystemBase", "Network X (System Base) "}};
  for (const auto& g : groups) {
    auto* box = new QGroupBox(QString::fromLatin1(g[0]), general);
    auto* boxLayout = new QGridLayout(box);
    for (int i = 0; i < 2; ++i) {
      boxLayout->addWidget(new QLabel(QString::fromLatin1(g[2 + 2 * i]), box), i, 0);
      boxLayout->addWidget(ValueEdit(box, g[1 + 2 * i]), i, 1);
    }
    generalLayout->addWidget(box, row++, 0, 1, 2);
  }
  generalLayout->setRowStretch(row, 1);
  generalLayout->setColumnStretch(2, 1);
  pages_->addTab(general, QStringLiteral("General Info"));

  matrixGrid_ = std::make_unique<TKyTSEigenMatrixGrid>(&ps_, 80);
  matrixGrid_->AfterConstruction();
  valuesGrid_ = std::make_unique<TKyTSEigenValuesGrid>(&ps_, 90);
  valuesGrid_->AfterConstruction();
  // Plain pointers for the loop only; the unique_ptr members keep ownership, and each view works
  // on the grid it is given.
  const std::pair<TKyStringGrid*, const char*> tabs[] = {{matrixGrid_.get(), "A Matrix"},
                                                         {valuesGrid_.get(), "Eigenvalues"}};
  for (const auto& [grid, caption] : tabs) {
    auto* tab = new QWidget(pages_);
    tab->setObjectName(grid == matrixGrid_.get() ? QStringLiteral("tntTabSheetMatrix")
                                                 : QStringLiteral("TntTabSheetEigenValues"));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(new TKyStringGridView(*grid, tab));
    pages_->addTab(tab, QString::fromLatin1(caption));
    grid->RefreshData();
  }
  BodyLayout()->addWidget(top, 1);
  AddButtons();
  // Must follow the creation of the edits and grids, because it ends in ComputeSMIB, which writes
  // to them. Called from this constructor, the virtual calls already reach this class's overrides.
  ShowGenerator(slot);
  resize(820, 560);
}

// Members are destroyed before the QWidget base deletes its children, so without this loop the
// views would for a while refer to grids already gone. A deleted child removes itself from its
// parent, so nothing is deleted twice.
TGenSMIBDialog::~TGenSMIBDialog() {
  // The views go with the form; the grids they show must not go first.
  for (auto* view : findChildren<TKyStringGridView*>()) delete view;
}

QLineEdit* TGenSMIBDialog::ValueEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  edit->setMaximumWidth(140);
  edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return edit;
}

// An unknown name gives the same empty text as a cleared field, so a caller cannot tell the two
// apart.
QString TGenSMIBDialog::ValueText(const char* name) const {
  const auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name));
  return edit != nullptr ? edit->text() : QString();
}

void TGenSMIBDialog::SetValue(const char* name, int width, int decimals, double value) {
  if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name))) {
    std::string text = FormatRealWithDecimals(0, decimals, value);
    // Pads on the left so that figures line up in the fixed-width font: a 7-character text at
    // width 8 gets one space. Longer text is kept whole, and the test also stops the unsigned
    // subtraction from wrapping.
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    edit->setText(Q(text));
  }
}

void TGenSMIBDialog::ClearValues() {
  // Relies on the general tab being added first. The search is recursive, so the edits inside the
  // impedance boxes are cleared as well.
  for (QLineEdit* edit : pages_->widget(0)->findChildren<QLineEdit*>()) edit->clear();
}

void TGenSMIBDialog::GeneratorShown(TGen* gen) {
  // No generator chosen: what was shown before stays.
  if (gen != nullptr) ComputeSMIB(gen);
}

void TGenSMIBDialog::ComputeSMIB(TGen* gen) {
  // Null when the map has no counterpart for this generator or it is of another type; either way
  // the blank branch below is taken.
  auto* twin = dynamic_cast<TTxGenObject*>(map_.EngineObjectOf(gen));
  TTxSolutionObject* engine = map_.Engine();
  // The grids let go of the old matrix before it goes.
  matrixGrid_->SetEigenMatrix(nullptr);
  valuesGrid_->SetEigenMatrix(nullptr);
  // Frees the previous matrix, which the grids showed through a bare pointer.
  result_ = {};
  if (twin == nullptr || engine == nullptr) {
    // Not part of the simulation: blank values, empty grids.
    ClearValues();
  } else {
    result_ = ComputeGenSMIB(engine->PowerSystemOf(), engine->Integrator(), *twin, work_);
    // The MVA base is read from the case's generator; the other values come from the computed
    // result.
    SetValue("eMVABase", 8, 3, gen->GetMVABase());
    SetValue("eInfVoltMag", 8, 4, TSGenSMIBMagnitude(result_.InfiniteBusVoltage));
    SetValue("eInfVoltAngle", 8, 4, TSGenSMIBAngle(result_.InfiniteBusVoltage));
    SetValue("eCurrentMag", 8, 4, TSGenSMIBMagnitude(result_.Current));
    SetValue("eCurrentAngle", 8, 3, TSGenSMIBAngle(result_.Current));
    SetValue("eVoltMag", 7, 4, TSGenSMIBMagnitude(result_.BusVoltage));
    SetValue("eVoltAngle", 8, 4, TSGenSMIBAngle(result_.BusVoltage));
    SetValue("eNetworkRGenBase", 8, 5, result_.NetworkImpedance.Re);
    SetValue("eNetworkXGenBase", 9, 5, result_.NetworkImpedance.Im);
    SetValue("eNetworkRSystemBase", 8, 5, result_.NetworkImpedanceSystemBase.Re);
    SetValue("eNetworkXSystemBase", 8, 5, result_.NetworkImpedanceSystemBase.Im);
  }
  // The grids only borrow this pointer, so result_ has to keep the matrix until the next call
  // detaches them. In the blank branch it is null, which leaves the grids without a matrix.
  matrixGrid_->SetEigenMatrix(result_.Eigen.get());
  matrixGrid_->RefreshDisplay();
  valuesGrid_->SetEigenMatrix(result_.Eigen.get());
  // The participation columns follow the matrix's size.
  if (TKyStringGridCust* layout = valuesGrid_->Layout()) valuesGrid_->SetDefaultData(*layout);
  valuesGrid_->RefreshDisplay();
}

}  // namespace ky
