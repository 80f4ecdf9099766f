// The LP OPF dialog (see LPOPFDialog.h).
#include "analysis/scopf/forms/LPOPFDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include "analysis/opf/OPFCustomFile.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/scopf/SCOPFAux.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "analysis/scopf/forms/LPDialogs.h"
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "objects/FileClass.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using O = TOPFOptions;

// LoadAuxFile tells these two formats apart by the extension of the chosen name, so a format added
// to this filter also needs a branch there.
constexpr const char* kFileFilter = "Korvanto Auxiliary File (*.aux)|*.aux|Korvanto OPF Format (*.kyo)|*.kyo";
// These captions are lookup keys as well as labels. Control and SetSummary compare the whole text,
// trailing blanks included, so the row and its lookups share one constant. A caption that differs
// by a single blank finds no row.
constexpr const char* kGenCostModel = "Generator Cost Models";
constexpr const char* kPointsPerCurve = "Total Points per Cost Curve   ";
constexpr const char* kMWPerSegment = "MWs per Cost Curve Segment  ";
constexpr const char* kSaveLinCurve = "Save Existing Piecewise Linear Cost Curves";
constexpr const char* kPFUpdate = "Power Flow Recalculation  ";
constexpr const char* kPFUpdateGenChange = "When total Gen MW change > ";
constexpr const char* kDegenerateRun = "Number of Sequential Degenerate Iterations for Last Case       ";
constexpr const char* kCyclingRowMult =
    "Minimum Number of Degerate Iterations Multiplied by Number of Tableau Rows   ";
constexpr const char* kStartTime = "Solution Start Time  ";
constexpr const char* kUnenforceableAreas = "Unenforceable Area Constraints  ";
constexpr const char* kUnenforceableSuperAreas = "Unenforceable Super Area Constraints  ";
constexpr const char* kInitialLines = "Initial Line MVA Violations  ";
constexpr const char* kInitialInterfaces = "Initial Interface MW Violations  ";
constexpr const char* kLinesLeft = "Line MVA Violations Left  ";
constexpr const char* kUnenforceableLines = "Unenforceable Line Constraints  ";
constexpr const char* kBindingLines = "Binding Lines  ";
constexpr const char* kLineMC = "Highest Line MVA Marginal Cost  ";
constexpr const char* kInterfacesLeft = "Interface MW Violations Left  ";
constexpr const char* kUnenforceableInterfaces = "Unenforceable Interface Constraints  ";
constexpr const char* kBindingInterfaces = "Binding Interfaces  ";
constexpr const char* kInterfaceMC = "Highest Interface MW Marginal Cost  ";
constexpr const char* kInitialGens = "Initial Generator MW Limit Violations  ";
constexpr const char* kGensLeft = "Generator MW Limit Violations Left  ";
constexpr const char* kInitialXFReg = "Transformer Regulation: Initial  ";
constexpr const char* kBindingXFReg = "Transformer Regulation: Binding  ";
constexpr const char* kUnenforceableXFReg = "Transformer Regulation: Unenforceable  ";
constexpr const char* kAuxFilter = "Korvanto Auxiliary File (*.aux)|*.aux";

// A real as the dialog shows it: with Decimals fixed decimals, else its shortest exact text.
QString RealText(double value, int decimals) {
  // A negative Decimals asks for the shortest text. An option set to 0.1 is held as a single,
  // which widened to double is 0.10000000149...; casting back to float first makes to_chars give
  // "0.1" rather than the long digits.
  if (decimals >= 0) return QString::fromStdString(FormatRealWithDecimalsDot(0, decimals, value));
  // The options are singles: their shortest text reads back as the same single.
  char text[32];
  // The shortest text of a single is about 15 characters at its longest, so the 32-byte buffer
  // can't overflow and the error code isn't looked at. to_chars writes no terminating zero, hence
  // the explicit length below.
  const auto end = std::to_chars(text, text + sizeof text, static_cast<float>(value)).ptr;
  return QString::fromLatin1(text, static_cast<int>(end - text));
}

// The system base in the present power unit (the scaled options are kept per unit).
double PowerBase() { return TTesSolutionOptions::getSBase() * (KiloOrMega() == 1 ? 1000.0 : 1.0); }

// Setters of options that refuse nothing.
auto Plain(bool (*set)(bool)) {
  // The setter's bool answer is dropped so that the result fits the void(bool) parameter of
  // AddCheck. An option that can turn a value down must not be wrapped here, as its refusal would
  // go unseen.
  return [set](bool on) { set(on); };
}

// The title of the group box a form sits in, stored with each option row so that Control can tell
// equal captions apart. A form whose parent is no group box gives an empty group.
QString GroupOf(const QFormLayout* form) {
  const auto* box = qobject_cast<const QGroupBox*>(form->parentWidget());
  return box ? box->title() : QString();
}

// An amount with two decimals, a blank, the currency text and the caller's suffix: 12.5 with "/hr"
// reads 12.50, the currency, then /hr.
QString Money(double value, const char* per) {
  return QString::fromStdString(FormatRealWithDecimalsDot(0, 2, value)) + ' ' +
         QString::fromStdU16String(ExpandCaptionPlaceholders(u"$$$")) + QString::fromLatin1(per);
}

// A caption as shown: the power units and the currency put in.
QString Shown(const char* caption) {
  // Expansion is for the label alone. The option rows keep the raw caption, "$$$" included, so a
  // lookup by caption works whatever currency or power unit is set.
  return QString::fromStdU16String(ExpandCaptionPlaceholders(UTF8ToWide(caption)));
}

// Joins the unit and an "h" behind the slash, so the unit MW gives a price per MWh. Callers pass
// the apparent power unit for line costs and the real power unit for bus and interface costs.
QString PerUnitPrice(double value, const std::u16string& unit) {
  return Money(value, "/") + QString::fromStdU16String(unit) + 'h';
}

}  // namespace

// Builds the option controls, then the grids, then the views that show them, and fills everything
// at the end. The order matters: ShowResults writes to fields of both the options and the summary
// page and refreshes the LP grids, so it can run only once all of them exist.
TLPOPFDialog::TLPOPFDialog(QWidget* owner, TPowerSystem& ownerCase, TPage page)
    : TRootDialogNonKyForm(owner), case_(ownerCase) {
  setWindowTitle(QStringLiteral("LP OPF Dialog"));
  setMinimumSize(625, 450);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->addTab(OptionsPage(), QStringLiteral("Options"));

  mwPrices_ = std::make_unique<TKyOPFBusPriceGrid>(&case_, TKyOPFBusPriceKind::MW);
  mvarPrices_ = std::make_unique<TKyOPFBusPriceGrid>(&case_, TKyOPFBusPriceKind::Mvar);
  marginalControls_ = std::make_unique<TKyOPFBusPriceGrid>(&case_, TKyOPFBusPriceKind::MarginalControls);
  variables_ = std::make_unique<TLPVariableGrid>(&case_, false);
  basic_ = std::make_unique<TLPVariableGrid>(&case_, true);
  basis_ = std::make_unique<TPSLPConstraintGrid>(&case_, false);
  inverse_ = std::make_unique<TLPInverseOfBasisGrid>(&case_);
  trace_ = std::make_unique<TLPSolutionTraceListStringGrid>(&case_);
  // Each grid gets its AfterConstruction call here, before the dialog openers are hooked up and
  // before a view is put on it.
  for (TKyStringGrid* grid : std::initializer_list<TKyStringGrid*>{mwPrices_.get(), mvarPrices_.get(),
                                                                     marginalControls_.get(), variables_.get(),
                                                                     basic_.get(), basis_.get(), inverse_.get(),
                                                                     trace_.get()})
    grid->AfterConstruction();
  KyOpenLPDialogsFromGrids(this, case_, *variables_, *basic_, *basis_);

  resultPages_ = new QTabWidget(pages_);
  resultPages_->addTab(SummaryPage(), QStringLiteral("Solution Summary"));
  resultPages_->addTab(new TKyStringGridView(*mwPrices_, resultPages_), QStringLiteral("Bus MW Marginal Price Details"));
  resultPages_->addTab(new TKyStringGridView(*mvarPrices_, resultPages_),
                       QStringLiteral("Bus Mvar Marginal Price Details"));
  resultPages_->addTab(new TKyStringGridView(*marginalControls_, resultPages_), QStringLiteral("Bus Marginal Controls"));
  pages_->addTab(resultPages_, QStringLiteral("Results"));
  lpPages_ = new QTabWidget(pages_);
  lpPages_->addTab(new TKyStringGridView(*variables_, lpPages_), QStringLiteral("All LP Variables"));
  lpPages_->addTab(new TKyStringGridView(*basic_, lpPages_), QStringLiteral("LP Basic Variables"));
  lpPages_->addTab(new TKyStringGridView(*basis_, lpPages_), QStringLiteral("LP Basis Matrix"));
  lpPages_->addTab(new TKyStringGridView(*inverse_, lpPages_), QStringLiteral("Inverse of LP Basis"));
  lpPages_->addTab(new TKyStringGridView(*trace_, lpPages_), QStringLiteral("Trace Solution"));
  pages_->addTab(lpPages_, QStringLiteral("LP Solution Details"));
  layout->addWidget(pages_);
  // Connected after all three tab widgets are filled. QTabWidget emits currentChanged when its
  // first page is added, and the handler reads all three members, so an earlier connection would
  // run it on widgets not yet made.
  for (QTabWidget* tabs : {pages_, resultPages_, lpPages_})
    connect(tabs, &QTabWidget::currentChanged, this, [this] { RefreshShownGrid(); });

  // The bottom panel, its buttons centred.
  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  // Makes one button of the bottom panel and returns it so the caller can adjust it, as is done
  // for OK. The buttons stand between two stretches, which keeps them in the middle.
  const auto button = [this, row](const char* caption, auto onClick) {
    auto* b = new QPushButton(QString::fromLatin1(caption), buttons_);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, onClick);
    return b;
  };
  button("Initialize LP OPF", [this] { InitializeClick(); });
  // Both solve buttons run the same path and differ in the method handed to SolveClick.
  button("Solve LP OPF", [this] { SolveClick(KyOPFMethodPrimal); });
  button("Single Outer Loop", [this] { SolveClick(KyOPFMethodPrimalSingleLoop); });
  button("Save As Aux", [this] { SaveAsAuxClick(); });
  button("Load Aux", [this] { LoadAuxClick(); });
  button("OK", [this] { OKClick(); })->setDefault(true);
  // Cancel drops edits still in the controls. Options already stored by an earlier Solve or Save
  // As Aux in this dialog stay as stored.
  button("Cancel", [this] { reject(); });
  button("Print", [this] { PrintClick(); });
  row->addStretch();
  layout->addWidget(buttons_);

  // Needs every option row in place, because it loads them all and then sets which ones are
  // enabled through lookups by caption.
  LoadOptionsToControls();
  ShowResults();
  optionPages_->setCurrentIndex(0);
  resultPages_->setCurrentIndex(0);
  lpPages_->setCurrentIndex(0);
  // The numbers are the order in which the tabs were added above: 0 Options, 1 Results, 2 LP
  // Solution Details. ShowOnlyPage uses the same mapping, so a new or moved tab changes both.
  pages_->setCurrentIndex(page == TPage::Options ? 0 : page == TPage::Results ? 1 : 2);

  // Registered last, so a run that ends can't call ShowResults on a half-built dialog. The id is
  // kept for the destructor.
  runListener_ = KyListenToOPFRuns(this, case_, [this] { ShowResults(); });
}

TLPOPFDialog::~TLPOPFDialog() {
  // Done before anything is torn down, so that no later run calls back into this dialog. The views
  // are then deleted by hand: as child widgets they would otherwise live until the QWidget base
  // destructor, which runs after the unique_ptr members have already freed the grids.
  KyRemoveOPFRunListener(runListener_);
  // The views go before the grids they show.
  for (QWidget* view : findChildren<TKyStringGridView*>()) delete view;
}

// Adds a check box and a matching row in options_, whose two closures are how the dialog later
// loads and stores it. The closures copy the getter, the setter and the box pointer, as they run
// long after this call returns. Storing a check box can't be refused.
void TLPOPFDialog::AddCheck(QFormLayout* form, const char* caption, std::function<bool()> get,
                            std::function<void(bool)> set) {
  auto* box = new QCheckBox(Shown(caption), form->parentWidget());
  form->addRow(box);
  options_.push_back({QString::fromLatin1(caption), GroupOf(form), box, [box, get] { box->setChecked(get()); },
                      [box, set](std::string&) {
                        set(box->isChecked());
                        return true;
                      }});
}

void TLPOPFDialog::AddInt(QFormLayout* form, const char* caption, int low, int high, std::function<int()> get,
                          std::function<bool(int, std::string&)> set) {
  auto* spin = new QSpinBox(form->parentWidget());
  // The range has to cover the values the option can hold. QSpinBox clamps what it is given, and
  // storing writes back what the box shows: with a range of 0 to 16000, an option of 20000 would
  // show and be stored as 16000.
  spin->setRange(low, high);
  spin->setMaximumWidth(120);
  form->addRow(Shown(caption), spin);
  options_.push_back({QString::fromLatin1(caption), GroupOf(form), spin, [spin, get] { spin->setValue(get()); },
                      [spin, set](std::string& refused) { return set(spin->value(), refused); }});
}

// Adds a text field for a real. Loading writes the formatted value and remembers that text.
// Storing first compares against it, then parses and checks the entry, and hands a good number to
// the setter, which may still refuse it with a reason of its own.
void TLPOPFDialog::AddReal(QFormLayout* form, const char* caption, int decimals, std::function<double()> get,
                           std::function<bool(double, std::string&)> set) {
  auto* edit = new QLineEdit(form->parentWidget());
  edit->setMaximumWidth(120);
  form->addRow(Shown(caption), edit);
  const QString name = QString::fromLatin1(caption).trimmed();
  // The text loaded is kept: storing an edit left as it was keeps the option's exact value
  // (the display may round it).
  options_.push_back({QString::fromLatin1(caption), GroupOf(form), edit,
                      [edit, get, decimals] {
                        edit->setText(RealText(get(), decimals));
                        // Kept on the widget itself, as load and store are separate closures.
                        // Every load renews it, so the comparison is with what the user was last
                        // shown.
                        edit->setProperty("loaded", edit->text());
                      },
                      [edit, set, name](std::string& refused) {
                        const std::string text = edit->text().trimmed().toStdString();
                        // With four decimals an option of 1.23456 shows as 1.2346. Left alone, the
                        // text matches and the setter isn't called, so 1.23456 stays; parsing it
                        // would store 1.2346. Blanks at the ends don't count as a change.
                        if (QString::fromStdString(text) == edit->property("loaded").toString().trimmed()) return true;
                        double value = 0;
                        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                        // from_chars reads a point as the decimal sign in every locale and stops
                        // at the first character it can't use, so "5x" parses as 5 and is caught
                        // by the end test. A number too large for a double sets the error code,
                        // while "inf" and "nan" parse and fall to the finite test.
                        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
                            !std::isfinite(value)) {
                          refused = "\"" + text + "\" is not a number (" + name.toStdString() + ")";
                          return false;
                        }
                        return set(value, refused);
                      }});
}

// The option's value is the index of the item, so the order of Items is the meaning of the stored
// number. Inserting or reordering items changes what existing settings select.
void TLPOPFDialog::AddChoice(QFormLayout* form, const char* caption, const std::vector<const char*>& items,
                             std::function<int()> get, std::function<bool(int, std::string&)> set) {
  auto* combo = new QComboBox(form->parentWidget());
  for (const char* item : items) combo->addItem(QString::fromLatin1(item));
  form->addRow(Shown(caption), combo);
  options_.push_back({QString::fromLatin1(caption), GroupOf(form), combo, [combo, get] { combo->setCurrentIndex(get()); },
                      [combo, set](std::string& refused) { return set(combo->currentIndex(), refused); }});
}

// Builds the option tabs, each a scroll area with a column of group boxes, and registers every
// option through the Add methods. The order of those calls is the order in which options are
// loaded and stored, apart from the cycling multiplier moved at the end. The options file field
// and the monitoring button go under the tabs.
QWidget* TLPOPFDialog::OptionsPage() {
  optionPages_ = new QTabWidget(this);
  const auto page = [this](const char* caption) {
    auto* scroll = new QScrollArea(optionPages_);
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    optionPages_->addTab(scroll, QString::fromLatin1(caption));
    return column;
  };
  const auto group = [](QVBoxLayout* column, const char* caption) {
    auto* box = new QGroupBox(QString::fromLatin1(caption), column->parentWidget());
    auto* form = new QFormLayout(box);
    column->addWidget(box);
    return form;
  };
  // Hides the option added just before, so it must directly follow its Add call. The row stays in
  // options_ and is still loaded and stored. A hidden real keeps the text it was loaded with, so
  // storing it doesn't reach the setter.
  const auto hideLast = [this] {
    QWidget* control = options_.back().Control;
    control->setVisible(false);
    if (auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout())) form->setRowVisible(control, false);
  };

  // Common options.
  QVBoxLayout* common = page("Common Options");
  QFormLayout* form = group(common, "Common Options");
  AddChoice(form, "Objective Function", {"Minimum Cost", "Minimum Control Change"}, &O::getOPF_ObjFunc,
            &O::setOPF_ObjFunc);
  AddChoice(form, "Solution Type", {"Dual ", "Primal", "Dual/Primal"}, &O::getOPF_SolutionType,
            &O::setOPF_SolutionType);
  hideLast();
  form = group(common, "LP Control Variables");
  // Generators and loads share one indexed option: 0 is the generator switch and 1 the load
  // switch.
  AddCheck(form, "Disable All Generator MW Controls  ", [] { return O::getOPF_DisGenMW(0); },
           [](bool on) { O::setOPF_DisGenMW(0, on); });
  AddCheck(form, "Disable All Load MW Controls  ", [] { return O::getOPF_DisGenMW(1); },
           [](bool on) { O::setOPF_DisGenMW(1, on); });
  AddCheck(form, "Disable All Phase Shifter Controls", &O::getOPF_DisPhaseShift, Plain(&O::setOPF_DisPhaseShift));
  AddCheck(form, "Disable Area-to-Area MW Transaction Controls", &O::getOPF_DisAreaTrans,
           Plain(&O::setOPF_DisAreaTrans));
  AddCheck(form, "Disable DC Transmission Line MW Controls", &O::getOPF_DisDCLineMW, Plain(&O::setOPF_DisDCLineMW));
  form = group(common, "LP Options");
  AddInt(form, "Maximum Number of LP Iterations    ", 0, 99999999, &O::getOPF_MaxLPIterations,
         &O::setOPF_MaxLPIterations);
  AddReal(form, "Phase Shifter Cost ($$$ / degree)       ", 4, &O::getOPF_PhaseShiftCost, &O::setOPF_PhaseShiftCost);
  AddCheck(form, "Calculate Bus Marginal Cost of Reactive Power", &O::getOPFCalculateBusReactiveLMP,
           Plain(&O::setOPFCalculateBusReactiveLMP));
  AddCheck(form, "Save Full OPF Results in KYB File", &O::getOPFSaveTableauInKYB, Plain(&O::setOPFSaveTableauInKYB));
  // The option says that logging is disabled while the box says that it is on, so both the getter
  // and the setter negate it.
  AddCheck(form, "Do Detailed LP Logging (i.e., Each Pivot)", [] { return !TTesSolutionOptions::getLogDisableLogging(5); },
           [](bool on) { TTesSolutionOptions::setLogDisableLogging(5, !on); });
  AddCheck(form, "Treat Maximum LP Iteration Solutions as Valid", &O::getOPFValidSolutionOnMaxITR,
           Plain(&O::setOPFValidSolutionOnMaxITR));
  AddCheck(form, "Start with Last Valid OPF Solution    ", &O::getOPFUseLastTableau, Plain(&O::setOPFUseLastTableau));
  form = group(common, "Further Options");
  AddCheck(form, "Show Breakdown of Bus LMPs", &O::getOPFShowLMPComponents, Plain(&O::setOPFShowLMPComponents));
  hideLast();
  AddReal(form, "Min. Constraint/MW Control Sensitivity  ", -1, &O::getOPF_MinControlSense,
          &O::setOPF_MinControlSense);
  hideLast();
  // The option is kept per unit and shown in MW per degree. With a system base of 100, a stored
  // 0.002 shows as 0.2, and an entry of 0.2 is divided by 100 again before it is stored.
  AddReal(
      form, "Min. Phase Shifter Sensitivity (MW/Degree)   ", -1,
      [] { return O::getOPF_MinPhaseShiftSense() * TTesSolutionOptions::getSBase(); },
      [](double value, std::string& refused) {
        return O::setOPF_MinPhaseShiftSense(value / TTesSolutionOptions::getSBase(), refused);
      });
  hideLast();
  AddCheck(form, "Include OPF Reserve Requirements ", &O::getOPFIncludeReserveRequirements,
           Plain(&O::setOPFIncludeReserveRequirements));
  AddCheck(form, "Use a Single Control for Up/Down Regulation", &O::getUseSameRRControlForUpDown,
           Plain(&O::setUseSameRRControlForUpDown));

  // Constraint options.
  QVBoxLayout* constraints = page("Constraint Options");
  form = group(constraints, "Area Constraints");
  AddCheck(form, "Disable ACE Enforcement for Areas", &O::getOPF_DisableACE, Plain(&O::setOPF_DisableACE));
  // Hides the whole group box, label and all. Its option remains in the list and is stored back
  // with the state it was loaded with.
  form->parentWidget()->setVisible(false);
  form = group(constraints, "Line/Transformer Constraints");
  AddCheck(form, "Disable Line/Transformer MVA Limit Enforcement    ", &O::getOPF_DisLineEnforce,
           Plain(&O::setOPF_DisLineEnforce));
  AddReal(form, "Percent Correction Tolerance  ", -1, &O::getOPF_LineCorrectTol, &O::setOPF_LineCorrectTol);
  // This caption also stands in the interface and the phase shifter groups. Control needs the
  // group title to reach those two, since a search without a group ends at this first one.
  AddReal(form, "Maximum Violation Cost ($$$/MWhr)   ", -1, &O::getOPF_LineMaxViolCost, &O::setOPF_LineMaxViolCost);
  AddReal(form, "MVA Auto Release Percentage       ", -1, &O::getOPF_LineMVARelease, &O::setOPF_LineMVARelease);
  AddCheck(form, "Enforce Line/Transformer MW Flow Limits (not MVA)", &O::getOPFBranchUseMW,
           Plain(&O::setOPFBranchUseMW));
  form = group(constraints, "Interface Constraints");
  AddCheck(form, "Disable Interface MW Limit Enforcement  ", &O::getOPF_DisIntEnforce, Plain(&O::setOPF_DisIntEnforce));
  AddReal(form, "Percent Correction Tolerance   ", -1, &O::getOPF_IntCorrectTol, &O::setOPF_IntCorrectTol);
  AddReal(form, "MW Auto Release Percentage       ", -1, &O::getOPF_IntMWRelease, &O::setOPF_IntMWRelease);
  AddReal(form, "Maximum Violation Cost ($$$/MWhr)   ", -1, &O::getOPF_IntMaxViolCost, &O::setOPF_IntMaxViolCost);
  form = group(constraints, "Constraint Options");
  AddChoice(form, "Monitor/Enforce Contingent Interface Elements",
            {"Never", "Power Flow/OPF but not CA/SCOPF", "All Applications including CA/SCOPF"},
            &TTesSolutionOptions::getContingentInterfaceEnforcement, &TTesSolutionOptions::setContingentInterfaceEnforcement);
  form = group(constraints, "Phase Shifting Transformer Regulation Limits");
  AddCheck(form, "Disable Phase Shifter Regulation Limit Enforcement   ", &O::getOPFDisableXFRegPSEnforce,
           Plain(&O::setOPFDisableXFRegPSEnforce));
  AddReal(form, "Maximum Violation Cost ($$$/MWhr)   ", -1, &O::getOPFXFRegPSMaxViolCost,
          &O::setOPFXFRegPSMaxViolCost);
  AddReal(form, "In Range Cost ($$$/MWhr)   ", -1, &O::getOPFXFRegPSInRangeCost, &O::setOPFXFRegPSInRangeCost);
  constraints->addStretch();

  // Generators, areas, cycling and the power flow.
  QVBoxLayout* advanced = page("Advanced Options");
  form = group(advanced, "Fast Start Generator Options");
  AddCheck(form, "Allow Commitment of Fast Start Generators     ", &O::getOPFGenAllowCommitment,
           Plain(&O::setOPFGenAllowCommitment));
  AddCheck(form, "Allow Decommitment of Fast Start Generators ", &O::getOPFGenAllowDecommitment,
           Plain(&O::setOPFGenAllowDecommitment));
  AddReal(form, "Round to On Percentage of Min Limit  ", -1, &O::getOPFGenFastStartTurnOnPercent,
          &O::setOPFGenFastStartTurnOnPercent);
  form = group(advanced, "Modeling Generators without Piecewise Linear Cost Curves");
  AddChoice(form, kGenCostModel,
            {"Ignore them", "Change to Specified Points per Curve", "Change to Specified MWs per Segment"},
            &O::getOPF_GenCostModel, &O::setOPF_GenCostModel);
  AddInt(form, kPointsPerCurve, 0, 16000, &O::getOPF_PtsPerCurve, &O::setOPF_PtsPerCurve);
  AddReal(form, kMWPerSegment, -1, &O::getOPF_MWPerSegment, &O::setOPF_MWPerSegment);
  AddCheck(form, kSaveLinCurve, &O::getOPF_SaveLinCurve, Plain(&O::setOPF_SaveLinCurve));
  form = group(advanced, "Modeling of OPF Areas/Superareas");
  // Both area control choices use this one list, so index 2 means Economic Dispatch in each of
  // them.
  const std::vector<const char*> areaControl = {"No Area Control", "Participation Factors", "Economic Dispatch",
                                                "Area Slack Bus Control"};
  AddChoice(form, "During Stand-Alone Power Flow Solutions", areaControl, &O::getOPFAreaStandAlonePFControl,
            &O::setOPFAreaStandAlonePFControl);
  AddChoice(form, "During the Initial OPF Power Flow Solution", areaControl, &O::getOPFAreaInitPFControl,
            &O::setOPFAreaInitPFControl);
  AddCheck(form,
           "Treat Area/Superarea MW Constraints as unenforceable even when the ACE is less than the AGC Tolerance "
           "(default is checked)",
           &O::getOPFIncludeUnenforceCost, Plain(&O::setOPFIncludeUnenforceCost));
  form = group(advanced, "Detection of LP Cycling");
  AddInt(form, "Minimum Number of Degenerate Iterations to Assume Cycling   ", 1, 99999, &O::getOPFCyclingMinItr,
         &O::setOPFCyclingMinItr);
  AddInt(form, kCyclingRowMult, 1, 99999, &O::getOPFCyclingRowMult, &O::setOPFCyclingRowMult);
  auto* degenerate = new QLineEdit(form->parentWidget());
  degenerate->setReadOnly(true);
  degenerate->setMaximumWidth(degenerate->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
  form->addRow(QString::fromLatin1(kDegenerateRun), degenerate);
  // This field sits on the options page but is registered with the summary fields, so ShowResults
  // clears and fills it with the rest. It has no row in options_ and is not stored.
  summary_.emplace_back(QString::fromLatin1(kDegenerateRun), degenerate);
  form = group(advanced, "Advanced Options");
  // The setter takes a byte. The three items give indexes 0 to 2, which the cast keeps. Index 0 is
  // the choice that makes the change threshold below editable, see UpdateEnabledControls.
  AddChoice(form, kPFUpdate, {"When total Gen MW change >", "After each LP solution", "Only at end of LP OPF"},
            &O::getOPFPFUpdate, [](int value, std::string&) { return O::setOPFPFUpdate(static_cast<std::uint8_t>(value)); });
  // Shown in the present power unit. With a base of 100, a stored 0.05 reads 5.0 in megawatts and
  // 5000.0 in kilowatts; storing divides by the same factor.
  AddReal(
      form, kPFUpdateGenChange, 1, [] { return O::getOPFPFUpdateGenChange() * PowerBase(); },
      [](double value, std::string& refused) { return O::setOPFPFUpdateGenChange(value / PowerBase(), refused); });
  form = group(advanced, "Trace Solution");
  AddChoice(form, "Trace LP OPF Solution",
            {"Do not trace solution", "Store just the basic variable values", "Store all variable values"},
            &O::getLPSolutionTrace, &O::setLPSolutionTrace);
  advanced->addStretch();
  common->addStretch();
  // The cycling multiplier is stored last.
  const auto multiplier = std::find_if(options_.begin(), options_.end(), [](const TOptionRow& row) {
    return row.Caption == QString::fromLatin1(kCyclingRowMult);
  });
  // Moves the one row to the end and keeps the others in order. The search must find its row: with
  // no match, multiplier + 1 would lie beyond the end of the list.
  std::rotate(multiplier, multiplier + 1, options_.end());

  // The options file and the limit monitoring settings.
  auto* wrapper = new QWidget(this);
  auto* column = new QVBoxLayout(wrapper);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(optionPages_);
  // Hidden, yet still part of loading and storing: StoreOptionsFromControls writes its text back
  // as the options file name. Whoever changes that name elsewhere has to reload the controls, or
  // the next store puts the old name back.
  optionsFile_ = new QLineEdit(wrapper);
  optionsFile_->setVisible(false);
  column->addWidget(optionsFile_);
  auto* monitoring = new QPushButton(QStringLiteral("Limit Monitoring Settings ..."), wrapper);
  connect(monitoring, &QPushButton::clicked, this, [this] {
    // ShowLimitMonitoring is a hook. While it isn't set, the click does nothing.
    if (ShowLimitMonitoring) ShowLimitMonitoring(case_);
  });
  auto* monitoringRow = new QHBoxLayout();
  monitoringRow->addWidget(monitoring);
  monitoringRow->addStretch();
  column->addLayout(monitoringRow);

  // These two choices decide which other options can be edited. They are connected once every row
  // exists, since the handler looks up rows on several parts of the page.
  for (const char* caption : {kGenCostModel, kPFUpdate})
    if (auto* combo = qobject_cast<QComboBox*>(Control(QString::fromLatin1(caption))))
      connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabledControls(); });
  return wrapper;
}

// Adds a read-only result field, wide enough for a full date and time, and lists it under its
// caption for SetSummary and SummaryText. The fields start empty and are filled by ShowResults.
void TLPOPFDialog::AddSummary(QFormLayout* form, const char* caption) {
  auto* edit = new QLineEdit(form->parentWidget());
  edit->setReadOnly(true);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00 PM")) + 12);
  edit->setMaximumWidth(edit->minimumWidth());
  form->addRow(QString::fromLatin1(caption), edit);
  summary_.emplace_back(QString::fromLatin1(caption), edit);
}

// Lays the result fields out in two columns. The captions written out here have to match those in
// ShowResults to the last blank, since SetSummary passes over a caption it doesn't find and the
// field would stay empty.
QWidget* TLPOPFDialog::SummaryPage() {
  auto* scroll = new QScrollArea(this);
  auto* page = new QWidget(scroll);
  scroll->setWidget(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* columns = new QHBoxLayout(page);
  auto* left = new QFormLayout();
  auto* right = new QFormLayout();
  columns->addLayout(left);
  columns->addLayout(right);
  for (const char* caption : {kStartTime, "Solution End Time  ", "Solution Time  ", "Last Solution Status  ",
                              "Number of LP Iterations  ", "Initial Cost Function Value    ", "Number of Buses in OPF   ",
                              "Highest Bus MW Marginal Cost  ", "Lowest Bus MW Marginal Cost  ",
                              "Average Bus MW Marginal Cost  ", "Std. Dev. of Bus MW Marginal Cost  ", kInitialGens,
                              kGensLeft, kInitialXFReg, kBindingXFReg, kUnenforceableXFReg})
    AddSummary(left, caption);
  for (const char* caption : {"Final Cost Function Value  ", "Final Slack Cost  ", "Final Total Cost  ",
                              "Fast Start Generators Turned On  ", "Fast Start Generators Turned Off  ",
                              kUnenforceableAreas, kUnenforceableSuperAreas, kInitialLines, kInitialInterfaces,
                              kLinesLeft, kUnenforceableLines, kBindingLines, kLineMC, kInterfacesLeft,
                              kUnenforceableInterfaces, kBindingInterfaces, kInterfaceMC})
    AddSummary(right, caption);
  auto* save = new QPushButton(QStringLiteral("Save As Aux"), page);
  connect(save, &QPushButton::clicked, this, [this] { SaveSummaryAsAuxClick(); });
  left->addRow(save);
  save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  left->setAlignment(save, Qt::AlignLeft);
  // A flat button that serves as a notice. ShowResults shows it as long as the case has no
  // solution start time, and a click on it opens the limit monitoring settings.
  notSolved_ = new QPushButton(QStringLiteral("You Must First Solve the LP Optimal Power Flow (OPF)"), page);
  notSolved_->setFlat(true);
  connect(notSolved_, &QPushButton::clicked, this, [this] {
    if (ShowLimitMonitoring) ShowLimitMonitoring(case_);
  });
  right->addRow(notSolved_);
  columns->addStretch();
  return scroll;
}

// The first row with this raw caption, in the present order of options_, or null when there is
// none. An empty group accepts any group; pass one where a caption occurs more than once.
QWidget* TLPOPFDialog::Control(const QString& caption, const QString& group) const {
  for (const TOptionRow& row : options_)
    if (row.Caption == caption && (group.isEmpty() || row.Group == group)) return row.Control;
  return nullptr;
}

// Sets every field registered under the caption and ignores an unknown one.
void TLPOPFDialog::SetSummary(const char* caption, const QString& text) {
  for (auto& [name, edit] : summary_)
    if (name == QString::fromLatin1(caption)) edit->setText(text);
}

QString TLPOPFDialog::SummaryText(const QString& caption) const {
  for (const auto& [name, edit] : summary_)
    if (name == caption) return edit->text();
  return {};
}

// Enables the options that the two governing choices make use of. Model 0 (ignore) disables all
// three curve options, 1 enables the points per curve and 2 the MWs per segment; saving the curves
// goes with 1 and 2. The lookups are used without a null test, so these rows must be registered
// first. Disabled options are still stored.
void TLPOPFDialog::UpdateEnabledControls() {
  const int model = qobject_cast<QComboBox*>(Control(QString::fromLatin1(kGenCostModel)))->currentIndex();
  Control(QString::fromLatin1(kPointsPerCurve))->setEnabled(model == 1);
  Control(QString::fromLatin1(kMWPerSegment))->setEnabled(model == 2);
  Control(QString::fromLatin1(kSaveLinCurve))->setEnabled(model != 0);
  const int update = qobject_cast<QComboBox*>(Control(QString::fromLatin1(kPFUpdate)))->currentIndex();
  Control(QString::fromLatin1(kPFUpdateGenChange))->setEnabled(update == 0);
}

void TLPOPFDialog::LoadOptionsToControls() {
  for (const TOptionRow& row : options_) row.Load();
  optionsFile_->setText(QString::fromStdString(GetOPFCustomizationFileName()));
  // Called even though the combo boxes signal changes: a box that already stands at the loaded
  // index emits nothing. After construction a box with items is at 0, so a loaded 0 would leave
  // the dependent options enabled.
  UpdateEnabledControls();
}

// Tries every row rather than stopping at the first refusal, so the accepted options are stored
// even when the answer is false. The reasons are joined, one per line, in refused_ and shown in a
// single message; a setter that gives no reason is reported by its caption.
bool TLPOPFDialog::StoreOptionsFromControls() {
  refused_.clear();
  for (const TOptionRow& row : options_) {
    std::string reason;
    if (row.Store(reason)) continue;
    if (!refused_.empty()) refused_ += '\n';
    refused_ += reason.empty() ? row.Caption.trimmed().toStdString() : reason;
  }
  SetOPFCustomizationFileName(optionsFile_->text().toStdString());
  if (refused_.empty()) return true;
  // The refused options keep their values: the controls show them again with the reasons.
  KyMessageDlg(UTF8ToWide(refused_), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  // Reloading replaces the refused text with the option's value. It also renews the remembered
  // texts, so the next store sees these fields as unchanged.
  LoadOptionsToControls();
  return false;
}

// Rewrites all result fields from the case's summary and refreshes the grids. It runs on opening,
// after a solve, an initialization or a load, and after each run reported by the listener.
// Everything is cleared first, so a field skipped below stays blank instead of keeping the value
// of an earlier run.
void TLPOPFDialog::ShowResults() {
  for (auto& entry : summary_) entry.second->clear();
  const TOPFSolutionSummary& s = case_.OPFSummary();
  // The state is asked for only when the case has one, and the pointer stays null otherwise. The
  // uses below test for that.
  const TKyOPFCaseState* state = case_.GetOPFState() ? &KyOPFCaseState(case_) : nullptr;
  // Overwritten a few lines down when there is a start time; a start of zero or less means no run.
  SetSummary(kStartTime, QStringLiteral("LP OPF Has Not Been Run"));
  notSolved_->setVisible(s.SolutionDateTime[0] <= 0);
  if (s.SolutionDateTime[0] > 0) {
    SetSummary(kStartTime, QString::fromStdString(DateTimeCText(s.SolutionDateTime[0])));
    // An end time before the start belongs to no finished run, so the end and the duration are
    // left blank.
    if (s.SolutionDateTime[1] >= s.SolutionDateTime[0]) {
      SetSummary("Solution End Time  ", QString::fromStdString(DateTimeCText(s.SolutionDateTime[1])));
      SetSummary("Solution Time  ",
                 QString::fromStdString(FormatRealWithDecimalsDot(0, 3, s.SolutionTime)) + QStringLiteral(" Seconds"));
    }
    SetSummary("Last Solution Status  ", QString::fromStdString(s.Status));
    SetSummary("Number of LP Iterations  ", QString::number(s.Iterations));
    SetSummary("Initial Cost Function Value    ", Money(s.CostFunction[0], "/hr"));
    SetSummary("Number of Buses in OPF   ", QString::number(s.NumberOfBuses));
    // The state must exist and its last solution must be valid. Prices, final costs and what is
    // left of the violations are shown under this test, while the initial counts and the status
    // appear for a failed run too.
    const bool valid = state && state->LastOPFValid;
    if (valid && s.NumberOfBuses > 0) {
      const std::u16string unit = RealPowerUnitText();
      SetSummary("Highest Bus MW Marginal Cost  ", PerUnitPrice(s.BusMC[0], unit));
      SetSummary("Lowest Bus MW Marginal Cost  ", PerUnitPrice(s.BusMC[1], unit));
      SetSummary("Average Bus MW Marginal Cost  ", PerUnitPrice(s.BusMC[2], unit));
      SetSummary("Std. Dev. of Bus MW Marginal Cost  ", PerUnitPrice(s.BusMC[3], unit));
    }
    // A count with the amount it stands for.
    const auto counted = [](int count, double amount, const std::u16string& unit) {
      // A count of 3 with 12.5 MW gives "3 (12.50 MW)".
      return QString::number(count) + QStringLiteral(" (") + QString::fromStdString(FormatRealWithDecimalsDot(0, 2, amount)) +
             ' ' + QString::fromStdU16String(unit) + ')';
    };
    SetSummary(kUnenforceableAreas, QString::number(s.UnenforceableViol[2]));
    SetSummary(kUnenforceableSuperAreas, QString::number(s.UnenforceableViol[3]));
    // Sums holds pairs of initial and remaining amounts: 0 and 1 for lines, 2 and 3 for
    // interfaces, 4 and 5 for generators. InitialViolations is indexed by kind instead: 0 lines, 1
    // interfaces, 2 generators, 3 transformer regulation.
    SetSummary(kInitialLines, counted(s.InitialViolations[0], s.Sums[0], ApparentPowerUnitText()));
    SetSummary(kInitialInterfaces, counted(s.InitialViolations[1], s.Sums[2], RealPowerUnitText()));
    SetSummary(kInitialGens, counted(s.InitialViolations[2], s.Sums[4], RealPowerUnitText()));
    if (valid) {
      const auto real = [](double value, const std::u16string& unit) {
        return QString::fromStdString(FormatRealWithDecimalsDot(0, 2, value)) + ' ' + QString::fromStdU16String(unit);
      };
      SetSummary(kLinesLeft, real(s.Sums[1], ApparentPowerUnitText()));
      SetSummary(kUnenforceableLines, QString::number(s.UnenforceableViol[0]));
      SetSummary(kBindingLines, QString::number(s.BindingLines[0]));
      // A highest cost of zero or less leaves the field blank, and so does the interface cost
      // below.
      if (s.MarginalCosts[0] > 0) SetSummary(kLineMC, PerUnitPrice(s.MarginalCosts[0], ApparentPowerUnitText()));
      SetSummary(kInterfacesLeft, real(s.Sums[3], RealPowerUnitText()));
      SetSummary(kUnenforceableInterfaces, QString::number(s.UnenforceableViol[1]));
      SetSummary(kBindingInterfaces, QString::number(s.BindingLines[1]));
      if (s.MarginalCosts[1] > 0) SetSummary(kInterfaceMC, PerUnitPrice(s.MarginalCosts[1], RealPowerUnitText()));
      // UnenforceableViol has its own order: 0 lines, 1 interfaces, 2 areas, 3 super areas, 4
      // generators, 5 transformer regulation. The generator entry is shown here as the violations
      // left.
      SetSummary(kGensLeft, counted(s.UnenforceableViol[4], s.Sums[5], RealPowerUnitText()));
      SetSummary(kInitialXFReg, QString::number(s.InitialViolations[3]));
      SetSummary(kBindingXFReg, QString::number(s.BindingLines[2]));
      SetSummary(kUnenforceableXFReg, QString::number(s.UnenforceableViol[5]));
    }
    if (valid) {
      SetSummary("Final Cost Function Value  ", Money(s.CostFunction[1], "/h"));
      SetSummary("Final Slack Cost  ", Money(s.CostFunction[2], "/h"));
      SetSummary("Final Total Cost  ", Money(s.CostFunction[3], "/h"));
      SetSummary("Fast Start Generators Turned On  ", QString::number(s.FastStartTurnedOn));
      SetSummary("Fast Start Generators Turned Off  ", QString::number(s.FastStartTurnedOff));
    }
  }
  // Null both without a state and with a state that has no tableau; the degenerate count then
  // shows 0.
  const TKyLPOPFTableau* tableau = state ? state->Tableau.get() : nullptr;
  SetSummary(kDegenerateRun, QString::number(tableau ? tableau->LongestDegenerateRun() : 0));
  // The LP grids are refreshed whether or not they are on the page shown. The three bus price
  // grids are left out and brought up to date through RefreshShownGrid when their page is in view.
  for (TKyStringGrid* grid : std::initializer_list<TKyStringGrid*>{variables_.get(), basic_.get(), basis_.get(),
                                                                     inverse_.get(), trace_.get()})
    grid->RefreshData();
  RefreshShownGrid();
}

void TLPOPFDialog::RefreshShownGrid() { KyRefreshShownGrid(*pages_, resultPages_, lpPages_, true); }

// A refused option keeps the dialog open, with the controls already reloaded. The displays are
// told to refresh before the dialog closes, and this happens even if no option was changed.
void TLPOPFDialog::OKClick() {
  if (!StoreOptionsFromControls()) return;
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 1);
  accept();
}

// Works with the options as last stored. Unlike SolveClick it doesn't take over edits from the
// controls, which stay there unstored.
void TLPOPFDialog::InitializeClick() {
  InitializeLPOPF(case_, true, true);
  ShowResults();
}

// Stores the options, runs the solution and shows the outcome, then answers whether the run
// succeeded. A refused option doesn't stop the run: the user has been told by then, and the
// solution uses the value the option kept.
bool TLPOPFDialog::SolveClick(int method) {
  StoreOptionsFromControls();
  const bool ok = SolveLPOPF(case_, method, true, true);
  ShowResults();
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 1);
  // A failed run says why here, where it was asked for, not only in the log behind the dialog.
  if (!ok) {
    std::u16string text = GetLogText("LPPrimal", "KYS_Log_LPOPFAbortedwith") + UTF8ToWide(case_.OPFSummary().Status);
    const std::vector<std::u16string> advice = KyOPFErrorAdvice(KyOPFCaseState(case_).Status, &case_);
    // Each advice line brings its own line break in front, so this extra one leaves an empty line
    // between the status and the advice.
    if (!advice.empty()) text += u"\n";
    for (const std::u16string& line : advice) text += u"\n" + line;
    KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
  }
  return ok;
}

// Reads an options file (.kyo) or an auxiliary file and answers whether it was read. The controls,
// results and displays are renewed in either case, which discards edits not yet stored.
bool TLPOPFDialog::LoadAuxFile(const std::string& fileName) {
  bool ok = false;
  std::string error;
  if (std::filesystem::path(fileName).extension() == ".kyo") {
    // The file is the case's OPF options file from now on, read or not.
    SetOPFCustomizationFileName(fileName);
    const TKyOPFFileResult result = ReadOPFCustomizationFile(case_);
    ok = result.Ok();
    error = result.ErrorText;
  } else {
    TKyGenericDataModel* model = &case_;
    ok = LoadAuxDataFile(fileName, model, error, GetKyLogSink());
  }
  // A failure without any text is passed on through the return value alone.
  if (!ok && !error.empty()) KyShowMessage(UTF8ToWide(error), false);
  // Needed after a failure too: the .kyo branch has already changed the options file name, and the
  // hidden name field must follow it or the next store would bring the former name back.
  LoadOptionsToControls();
  ShowResults();
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 1);
  return ok;
}

bool TLPOPFDialog::LoadAuxClick() {
  // Browsing works on a copy, so a cancelled dialog leaves lastFile_ as it was. The name is kept
  // before the file is read and is offered next time even if reading fails.
  std::string fileName = lastFile_;
  if (!FileClass::BrowseForFile(true, "aux", fileName, "OPF File Dialog", kFileFilter)) return false;
  lastFile_ = fileName;
  return LoadAuxFile(fileName);
}

// Writes the file without storing the controls first; SaveAsAuxClick does that for the button. A
// failure is shown to the user and answered with false.
bool TLPOPFDialog::SaveAsAuxFile(const std::string& fileName) {
  std::string error;
  if (WriteOPFOptionsAndResultsFile(case_, fileName, true, error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

bool TLPOPFDialog::SaveSummaryAsAuxFile(const std::string& fileName) {
  std::string error;
  if (WriteOPFSolutionSummaryFile(case_, fileName, error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

bool TLPOPFDialog::SaveAsAuxClick() {
  // Stored first so that the file holds what the controls show. The options stay stored even when
  // the file dialog is cancelled afterwards.
  StoreOptionsFromControls();
  std::string fileName;
  if (!FileClass::BrowseForFile(false, "aux", fileName, "Save OPF Options and Results", kAuxFilter)) return false;
  return SaveAsAuxFile(fileName);
}

// Writes the summary of the last run as the case holds it. Options edited in the controls are not
// stored on this way.
bool TLPOPFDialog::SaveSummaryAsAuxClick() {
  std::string fileName;
  if (!FileClass::BrowseForFile(false, "aux", fileName, "Save OPF Solution Summary", kAuxFilter)) return false;
  return SaveSummaryAsAuxFile(fileName);
}

void TLPOPFDialog::PrintClick() { PrintForm(); }

// Turns the dialog into a display of a single page by hiding the buttons and the tab bar. A
// ResultPage above 0 also fixes the page within Results; 0 or less leaves the inner tabs usable.
// The title follows the page: Results with 1 gives "OPF Bus MW Marginal Price Details".
void TLPOPFDialog::ShowOnlyPage(TPage page, int resultPage) {
  buttons_->setVisible(false);
  pages_->tabBar()->setVisible(false);
  const int index = page == TPage::Options ? 0 : page == TPage::Results ? 1 : 2;
  pages_->setCurrentIndex(index);
  QString caption = pages_->tabText(index);
  if (page == TPage::Results && resultPage > 0) {
    // Lifts the minimum size set in the constructor, so that a display with a single grid can be
    // made small.
    setMinimumSize(0, 0);
    resultPages_->tabBar()->setVisible(false);
    resultPages_->setCurrentIndex(resultPage);
    caption = resultPages_->tabText(resultPage);
  }
  setWindowTitle(QStringLiteral("OPF ") + caption);
  // Asked for directly because no tab may have changed: when the dialog was constructed on this
  // page already, setCurrentIndex emits no signal.
  RefreshShownGrid();
}

// Registers four case displays that open this dialog reduced to one page. The factory runs each
// time a display is asked for and makes a new dialog for the case it is given.
void RegisterLPOPFDialogDisplays() {
  const auto add = [](int id, const char* key, const TKyObjectClass* cls, TLPOPFDialog::TPage page, int resultPage) {
    RegisterCaseInfoDisplay(id, key, cls,
                            [page, resultPage](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              // A model that isn't a power system case gets no display.
                              if (!ps) return nullptr;
                              auto* dialog = new TLPOPFDialog(static_cast<QWidget*>(owner), *ps, page);
                              dialog->ShowOnlyPage(page, resultPage);
                              // The result travels as a void pointer, so it is converted to
                              // QWidget* first. A void pointer must be cast back to the very type
                              // it came from, and with several base classes the address of the
                              // dialog and of its QWidget part may differ. The owner passed in
                              // relies on the same rule.
                              return static_cast<QWidget*>(dialog);
                            });
  };
  using P = TLPOPFDialog::TPage;
  // The last number is the tab position within Results as added in the constructor: 1 MW prices, 2
  // Mvar prices, 3 marginal controls, with 0 being the summary. Moving those tabs would make these
  // displays open the wrong page.
  add(103, "ResultsMWPriceDetailsOPF", &TBus::StaticClass(), P::Results, 1);
  add(104, "ResultsMvarPriceDetailsOPF", &TBus::StaticClass(), P::Results, 2);
  add(105, "ResultsMarginalControlsOPF", &TBus::StaticClass(), P::Results, 3);
  // This display is tied to no object class, and -1 says that there is no page within Results to
  // select. All the LP tabs stay reachable, under the title "OPF LP Solution Details".
  add(106, "LPSolutionDetailsOPF", nullptr, P::LPSolutionDetails, -1);
}

}  // namespace ky
