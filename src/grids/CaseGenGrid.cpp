// The generator grid and its commands: curve plots, the cost and capability data in files,
// the conversion of voltage setpoints for line-drop compensation (see CaseElementGrids.h).
#include <filesystem>
#include <unordered_set>

#include "case/PowerSystem.h"
#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/GenTextDataFiles.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Shows the generators of a case as grid rows and adds the generator commands to the local menu.
// AddLocalMenuItems binds each command to this grid; plots go out through a window hook, while
// cost and capability data pass through the text data and auxiliary file routines. One flag given
// at construction turns the same class into a list of generators that are out of service, which
// changes the rows it accepts, the cells it lets be edited and the menu it shows. Commands turn a
// row into a generator through GetRecord and skip rows for which that gives none.
constexpr std::string_view kCaseGenGridSection = "LisRGen";
constexpr std::string_view kFuelCostAux = "KYS_PMI_AuxiliaryFileonlyfuelcostinformation";
constexpr std::string_view kFuelCostText = "KYS_PMI_FuelCostinTessarine6or7format";
constexpr std::string_view kCapabilityText = "KYS_PMI_ReactiveCapabilityinTessarine6and7format";
constexpr std::string_view kConvertLDC = "KYS_PMI_ConvertVoltageSetpointforLDCRCC";

constexpr const char* kCostFilter =
    "Text File (*.txt)|*.txt|Auxiliary Files (*.aux)|*.aux|Generator Cost Data (*.gcd)|*.gcd|All Files (*.*)|*.*";
constexpr const char* kCapabilityFilter =
    "Text File (*.txt)|*.txt|Auxiliary Files (*.aux)|*.aux|Generator Capability Curves (*.gcp)|*.gcp|All Files "
    "(*.*)|*.*";

// Key serves both to find the menu item again and to look up its caption. Kind is the number
// handed to the plot hook, and CaptionKey names the title of the plot.
struct TCurveItem {
  std::string_view Key;
  int Kind;
  std::string_view CaptionKey;
};
// The kinds are not positions in this table: the fifth entry has kind 6 and no entry has kind 5.
// Look an entry up by Kind, as ShowCurve does, and not by index.
constexpr TCurveItem kCurves[] = {
    {"KYS_PMI_InputOutputCurve", 1, "KYS_BMC_GeneratorInputOutputCurve"},
    {"KYS_PMI_FuelCost", 2, "KYS_BMC_GeneratorFuelCostCurve"},
    {"KYS_PMI_IncrementalCost", 3, "KYS_BMC_GeneratorIncrementalCostCurve"},
    {"KYS_PMI_HeatRate", 4, "KYS_BMC_GeneratorHeatRateCurve"},
    {"KYS_PMI_ReactiveCapabilityCurve", 6, "KYS_BMC_GeneratorReactiveCapabilityCurve"},
};

std::u16string Pmi(std::string_view key) { return GetPmiText(kCaseGenGridSection, key); }

// The generator fields of the cost section of an auxiliary file.
constexpr std::string_view kCostFields[] = {"GenCostModel", "GenFixedCost", "GenFuelCost",      "GenIOA",
                                            "GenIOB",       "GenIOC",       "GenIOD",           "GenCostMultiplier",
                                            "GenVariableOM", "GenExtraOMCost", "GenExtraFuelCost"};

// Writes the text to the file, after what the file holds when Append; through a complete new
// file either way.
// Whether the file reads as an auxiliary file (DATA or SCRIPT sections).
bool IsAuxFile(const std::string& fileName) {
  // Judges by content and not by extension. A file that cannot be opened counts as not auxiliary
  // and its error text is dropped here; LoadOlderFormat then passes it to the text reader, which
  // reports its own error.
  TAuxFileLineSource source;
  std::string error;
  return source.Open(fileName, error) && IsAuxFileText(source);
}

}  // namespace

// The generator cost section of an auxiliary file for the generators.
bool KyWriteGenCostSection(std::ostream& out, TPowerSystem& ps, const std::vector<TKyObject*>& gens,
                           std::string& errorText) {
  // The options below keep only a pointer to this list, so it has to outlive the write; as a
  // static it is built once and stays.
  static const TKyClassList bidPoints{&TGenBid::StaticClass()};
  TSGFieldList fields;
  // A name that the field table does not know is left out, so the section then has fewer columns
  // instead of failing.
  for (std::string_view variable : kCostFields)
    if (const std::optional<std::uint16_t> f = FindFieldTypeByVariableName(variable)) fields.AddField(*f, 0);
  TAuxWriteOptions options;
  options.SubDataClasses = &bidPoints;
  return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, gens, &fields, TGen::StaticClass());
}

TKyGenStringGrid::TKyGenStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                   bool outageList, void* onelineForm)
    : TKyElementStringGrid(defaultColumnWidth, layout, &TGen::StaticClass(), ps, onelineForm),
      outageList_(outageList) {
  HelpContext = outageList ? 2034 : 2042;
}

// Returns a new list of the case's generators, empty without a case. In-service generators are
// still in it for the outage list; AcceptsRecord turns them down.
std::vector<TKyObject*> TKyGenStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem()) list.assign(ps->Gens().begin(), ps->Gens().end());
  return list;
}

std::optional<double> TKyGenStringGrid::TableSignature() const {
  const TPowerSystem* ps = GetPowerSystem();
  // Without a case there is no value at all, which a caller can tell from a signature that happens
  // to be 0.
  return ps ? std::optional<double>(ps->GenSignature()) : std::nullopt;
}

int TKyGenStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const auto* gen = dynamic_cast<const TGen*>(GetRecord(row));
  // 0 stands for no bus. BusOfIndex turns it into null, so the bus commands pass over a row
  // without a generator or without a bus.
  return gen ? IndexOfBus(gen->GetBus()) : 0;
}

TKyObject* TKyGenStringGrid::GetRecord(int row) const {
  TKyObject* record = TKyElementStringGrid::GetRecord(row);
  // A generator can be put back in service after the outage list was collected. Its row then
  // yields null although the row itself may still be there, so callers have to test the result on
  // every row.
  if (outageList_)
    if (const auto* gen = dynamic_cast<const TGen*>(record); gen && gen->GetStatus()) return nullptr;
  return record;
}

// Applies the same status test as GetRecord, but to a record on its way into the list. In the
// outage list a record that is not a generator is refused here.
bool TKyGenStringGrid::AcceptsRecord(const TKyObject& record) const {
  if (!outageList_) return true;
  const auto* gen = dynamic_cast<const TGen*>(&record);
  return gen && !gen->GetStatus();
}

int TKyGenStringGrid::DisabledReason(int row, std::uint16_t fieldType, int location, std::string& reason) const {
  // Gives the same nonzero answer for every cell of the outage list and leaves the reason text as
  // it was.
  if (outageList_) return 1;
  return TKyElementStringGrid::DisabledReason(row, fieldType, location, reason);
}

void TKyGenStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // These identifying columns come first in both layouts below. The values in braces are variable,
  // location, width and decimals, so GenID is 50 wide with 4 decimals, while BusNum takes the
  // default width.
  KyAddDefaultColumns(layout, {{"BusNum"}, {"BusName"}, {"GenID", 0, 50, 4}}, d, true);
  // The time domain layout ends after one more column; the return keeps the general columns out of
  // it.
  if (layout.GridTypeID() == KyGridTimeDomainGen) {
    KyAddDefaultColumns(layout, {{"TimeDomainSelected", 0, 75, 2}}, d);
    return;
  }
  // A trailing true marks an AC-only column. Under the DC approximation five of these twelve are
  // left out (GenMVR, GenVoltSet, GenAVRAble, GenMVRMin, GenMVRMax) and seven remain. That is
  // decided when the defaults are set.
  KyAddDefaultColumns(layout,
                      {{"GenStatus", 0, 60, 2},
                       {"GenMW"},
                       {"GenMVR", 0, d, 2, 8, true},
                       {"GenVoltSet", 0, 60, 5, 8, true},
                       {"GenAGCAble", 0, 40, 2},
                       {"GenAVRAble", 0, 40, 2, 8, true},
                       {"GenMWMin"},
                       {"GenMWMax"},
                       {"GenMVRMin", 0, d, 2, 8, true},
                       {"GenMVRMax", 0, d, 2, 8, true},
                       {"GenCostModel"},
                       {"GenParFac"}},
                      d);
}

void TKyGenStringGrid::AddLocalMenuItems() {
  // The base call has to come first, because the submenus extended below are looked up by key in
  // the finished menu. Where one is not found, its additions are skipped.
  TKyElementStringGrid::AddLocalMenuItems();
  TKyMenuItem& m = LocalMenu();
  if (!outageList_)
    if (TKyMenuItem* plot = m.Find("KYS_PMI_Plot"))
      for (const TCurveItem& c : kCurves) {
        // The command runs long after this loop has ended, so it holds its own copy of the kind.
        const int kind = c.Kind;
        plot->Add(std::string(c.Key), GetPmiText(kCaseGenGridSection, c.Key), [this, kind] { ShowCurve(kind); });
      }
  if (TKyMenuItem* saveAs = m.Find("KYS_PMI_SaveAs")) {
    // Places the fuel cost item right behind the item for selected records. If that item is at
    // index 2, after is 3: the separator goes to 3 and the new item to 4.
    const int after = saveAs->IndexOf(saveAs->Find("KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns")) + 1;
    saveAs->Insert(after, "-", u"-", nullptr);
    saveAs->Insert(after + 1, std::string(kFuelCostAux), Pmi(kFuelCostAux), [this] { SaveFuelCostAux(); });
    saveAs->Add(std::string(kFuelCostText), Pmi(kFuelCostText), [this] { SaveOlderFormat(KyGenTextCostData); });
    saveAs->Add(std::string(kCapabilityText), Pmi(kCapabilityText),
                [this] { SaveOlderFormat(KyGenTextCapabilityCurves); });
  }
  if (TKyMenuItem* load = m.Find("KYS_PMI_Load")) {
    load->AddSeparator();
    // The same keys are used under Save As, so these items can only be told apart by looking them
    // up in their own submenu.
    load->Add(std::string(kFuelCostText), Pmi(kFuelCostText), [this] { LoadOlderFormat(KyGenTextCostData); });
    load->Add(std::string(kCapabilityText), Pmi(kCapabilityText),
              [this] { LoadOlderFormat(KyGenTextCapabilityCurves); });
  }
  AddLocalMenuItem(std::string(kConvertLDC), Pmi(kConvertLDC), [this] { ConvertLDCRCCSetpoints(); });
  AddLocalMenuItem("KYS_PMI_CreateInjectionGroupFromSelection", Pmi("KYS_PMI_CreateInjectionGroupFromSelection"),
                   [this] { KyCreateInjectionGroupFromSelection(*this); });
}

void TKyGenStringGrid::SetLocalMenuOptions() {
  // The general settings hide the bus commands, so they must be applied before the lines below
  // show them again. The other order would leave them hidden.
  TKyElementStringGrid::SetLocalMenuOptions();
  if (outageList_) {
    ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
  } else {
    ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", KyPmiQuickPowerFlowList, "KYS_PMI_Plot",
                        KyPmiBusViewOneline},
                       true);
  }
}

bool TKyGenStringGrid::PrepareLocalMenu() {
  const bool shown = TKyElementStringGrid::PrepareLocalMenu();
  static const std::optional<std::uint16_t> x = FindFieldTypeByVariableName("GenXLDCRCC");
  static const std::optional<std::uint16_t> use = FindFieldTypeByVariableName("GenUseLDCRCC");
  const std::uint16_t field = FieldTypeOfColumn(CurrentCol());
  // Offers the conversion only while the current column is one of the two compensation fields.
  // Field 0 is a column without a field and is ruled out first; a name missing from the field
  // table leaves an empty optional, which equals no field number.
  if (TKyMenuItem* item = MenuItem(kConvertLDC)) item->Visible = field != 0 && (field == x || field == use);
  // The plot items need a generator in the current row.
  if (TKyMenuItem* plot = MenuItem("KYS_PMI_Plot")) {
    // The submenu itself stays enabled so that it can still be opened; only its curve items are
    // greyed when the current row has no generator.
    plot->Enabled = true;
    for (const TCurveItem& c : kCurves)
      if (TKyMenuItem* item = plot->Find(c.Key)) item->Enabled = GetRecord(CurrentRow()) != nullptr;
  }
  return shown;
}

void TKyGenStringGrid::DoShowDialog() {
  auto* gen = dynamic_cast<TGen*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  // Also ends the command for an outage row whose generator is back in service, since GetRecord
  // gives null there.
  if (!gen || !ps) return;
  ShowElementDialog(case_dialog::GenOptions, case_dialog::GenInformation, gen, ps->GetGenIndex(gen), gen->GetID(),
                    gen->GetBus() ? gen->GetBus()->GetBusNum() : 0);
}

void TKyGenStringGrid::DoInsert() { InsertWithDialog(case_dialog::GenOptions, "1"); }

void TKyGenStringGrid::ShowCurve(int kind) {
  auto* gen = dynamic_cast<TGen*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  // Until the window layer has set the hook, choosing a plot does nothing.
  if (!gen || !ps || !hooks.ShowGenCurve) return;
  // Finds the title by kind: 6 matches the last entry and gives the reactive capability title. A
  // kind that is not in the table plots nothing.
  for (const TCurveItem& c : kCurves)
    if (c.Kind == kind) hooks.ShowGenCurve(*ps, *gen, kind, GetBmcText(kCaseGenGridSection, c.CaptionKey));
}

void TKyGenStringGrid::SaveFuelCostAux() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  std::vector<TKyObject*> gens(ps->Gens().begin(), ps->Gens().end());
  // Asks only when the grid lists a different number of generators than the case holds. With 40
  // rows for 55 generators the question appears; with 55 rows it does not. Any answer but Yes
  // keeps the full list.
  if (RecordCount() != static_cast<int>(ps->Gens().size())) {
    constexpr std::string_view key = "KYS_Msg_WouldyouliketosaveonlythosegeneratorslistedClickYe";
    const std::u16string text = GetMsgText(kCaseGenGridSection, std::string(key) + ":1") + u"\n" +
                                GetMsgText(kCaseGenGridSection, std::string(key) + ":2");
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnAll, 0, KyResultYes, false) == KyResultYes) {
      gens.clear();
      // Rows count from 1, as row 0 is the header. Rows that yield no record are left out.
      for (int row = 1; row <= RecordCount(); ++row)
        if (TKyObject* gen = GetRecord(row)) gens.push_back(gen);
    }
  }
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseSaveFile("Auxiliary Files (*.aux)|*.aux|All Files (*.*)|*.*", "aux");
  if (!file) return;
  // The auxiliary file writer's own question (overwrite or append) and safe write.
  std::string error;
  // The callback refers to locals of this method, among them the generator list, so it may only be
  // used during this call.
  const bool written = TCustomAuxFileData::WriteAuxFileOutput(
      *file, [&](std::ostream& out, std::string& errorText) { return KyWriteGenCostSection(out, *ps, gens, errorText); },
      error);
  // A failure that comes with no error text ends without a message.
  if (!written && !error.empty()) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, true);
}

void TKyGenStringGrid::SaveOlderFormat(int kind) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::optional<TKyGridSaveChoice> choice =
      KyGridFrontEnd().ChooseGridSaveFile(kind == KyGenTextCostData ? kCostFilter : kCapabilityFilter, "", 2, true);
  if (!choice) return;
  // Only the generators at the buses of the listed ones; the buses themselves are not
  // touched.
  std::unordered_set<const TBus*> buses;
  // The restriction is by bus and not by generator. If one of two generators at a bus is listed,
  // the bus goes into the set and covers both.
  if (choice->SaveOnlyListed)
    for (int row = 1; row <= RecordCount(); ++row)
      if (const auto* gen = dynamic_cast<const TGen*>(GetRecord(row)); gen && gen->GetBus()) buses.insert(gen->GetBus());
  // Upper case makes the comparison independent of how the name was typed. For cost data,
  // costs.gcd gives .GCD and counts as plain, while costs.txt does not; a .gcd name does not count
  // as plain for capability data.
  const std::string extension = AsciiUpperText(std::filesystem::path(choice->FileName).extension().string());
  const bool plain = extension == (kind == KyGenTextCostData ? ".GCD" : ".GCP");
  std::string error;
  // When the whole case is to be saved the bus set is passed as null and not as an empty set,
  // which would name no bus.
  const int written = WriteGenTextData(choice->FileName, *ps, kind, choice->IdentifyByName, !plain,
                                       choice->SaveOnlyListed ? &buses : nullptr, error);
  // The result has three cases: negative is a failure with an error text, 0 means nothing was
  // written, and a positive count is logged with the data name and the file.
  if (written < 0) {
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, true);
    return;
  }
  constexpr std::string_view section = "lisRGen";
  if (written == 0)
    LogMessage(GetLogText(section, "KYS_Log_Norecordswerewritten"), 0);
  else
    LogMessage(GetLogText(section, "KYS_Log_Savedrecordstofile:1") + UTF8ToWide(KyGenTextDataName(kind)) +
                   GetLogText(section, "KYS_Log_Savedrecordstofile:2") + UTF8ToWide(choice->FileName) + u".",
               0);
}

void TKyGenStringGrid::LoadOlderFormat(int kind) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseOpenFile(kind == KyGenTextCostData ? kCostFilter : kCapabilityFilter, "");
  if (!file) return;
  std::string error;
  // The content decides the reader, so an auxiliary file is loaded as one whatever its extension,
  // and kind then plays no part.
  if (IsAuxFile(*file)) {
    LoadAuxFile(*file, nullptr);
  } else if (ReadGenTextData(*file, *ps, kind, error) < 0) {
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, true);
  }
  // Runs after a failed read too, so that anything the reader had already changed still shows in
  // the open grids.
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
  MarkRecordsChanged();
  RefreshData();
}

void TKyGenStringGrid::ConvertLDCRCCSetpoints() {
  const TKyGridRect& s = Selection();
  // Works on whole rows: the selected columns do not matter, and each row is redrawn from column 0
  // to the last because the conversion can change more than the selected cell.
  for (int row = s.Top; row <= s.Bottom; ++row) {
    if (auto* gen = dynamic_cast<TGen*>(GetRecord(row))) gen->ActivateLDC();
    UpdateRow(row, -1, 0, ColCount() - 1, true);
  }
}

}  // namespace ky
