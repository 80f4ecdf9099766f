/*
 * Lists the power flow of buses as lines of a record and a code, and shows them in a grid and in a
 * scrolling text list. KyBusPoutLines builds the lines for both views; the code tells what the
 * record stands for and from which end it is seen. The grid keeps rowCodes_ in step with its
 * records, so a row can be turned back into its line for captions, toggling, dialogs and jumps.
 * The quick list keeps only text and finds a bus or connection by reading that text back, so it
 * depends on how the lines begin and on their order.
 */
#include "grids/PowerFlowList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/tools/CaseInformation.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/NumberFormat.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/filters/AdvancedSort.h"
#include "grids/CaseElementGrids.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/CaseInfoOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "ui/CircularListBoxGeneric.h"

namespace ky {

namespace {

constexpr std::uint16_t kBusPout = 361;
constexpr std::string_view kPowerFlowListSection = "Lisrpout";
constexpr std::string_view kGotoOtherBus = "KYS_PMI_GotoLinesOtherBus";
constexpr std::string_view kToggle = "KYS_PMI_ToggleLineStatus";
constexpr std::string_view kViewMSLines = "KYS_PMI_ViewMultiSectionLines";

bool IsBranchCode(int code) { return code >= 80 && code <= 119; }
bool IsMTDCCode(int code) { return code >= pout_code::FirstMTDC && code <= 149; }

// Undoes the code given in KyBusPoutLines: the distance from FirstMTDC is the converter's index in
// its record. Null when the record is of another class or the code is out of range.
const TMTDCConverter* ConverterOfLine(const TKyPoutLine& line) {
  const auto* record = dynamic_cast<const TMultiTerminalDC*>(line.Record);
  if (!record || !IsMTDCCode(line.Code)) return nullptr;
  return record->Converters().GetItem(line.Code - pout_code::FirstMTDC);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lines

bool KyBusHasFixedShunt(const TBus& bus) {
  // Absolute values, so a negative shunt counts as well; a value of exactly 1e-4 does not.
  return std::fabs(bus.GetShuntG()) > 1e-4 || std::fabs(bus.GetShuntB()) > 1e-4;
}

// Gives the multi-section line to show in place of this section, or null when the section is shown
// itself. Inner sections and lines of mixed status keep their own section lines. The last test is
// needed because an end section is also seen from its inner bus, where the whole line does not
// end.
TMSLine* KyPoutMSLineAt(const TTRLine& branch, const TBus& bus, bool showMSLines) {
  if (!showMSLines) return nullptr;
  bool touchesEnd = false;
  if (!branch.IsMSLineSection(&touchesEnd) || !touchesEnd) return nullptr;
  TMSLine* line = branch.GetMSLine();
  if (!line->StatusIsUniform()) return nullptr;
  return line->GetFromBus() == &bus || line->GetToBus() == &bus ? line : nullptr;
}

// The order here is the order on screen: the bus, its generators, loads and shunts, then its
// connections, then multi-terminal records. ConnectionOfLine walks the same connections again to
// match a text line, so a change of their order or number must be made in both places.
std::vector<TKyPoutLine> KyBusPoutLines(TPowerSystem& ps, TBus& bus, bool showMSLines) {
  std::vector<TKyPoutLine> lines;
  lines.push_back({&bus, pout_code::Bus});
  if (bus.GetBusTypeCode() < 5) {
    int k = 0;
    // The code carries the generator's position at the bus: the third one gets FirstGen + 2.
    for (TGen* gen : bus.Generators()) lines.push_back({gen, pout_code::FirstGen + k++});
  }
  for (TBusLoad* load : bus.Loads()) lines.push_back({load, pout_code::Load});
  if (KyBusHasFixedShunt(bus)) lines.push_back({&bus, pout_code::FixedShunt});
  for (TSwitchedSHunt* shunt : bus.SwitchedShunts()) lines.push_back({shunt, pout_code::SwitchedShunt});
  for (const TConnection& c : bus.Connections()) {
    if (c.Kind == KyConnectionACBranch) {
      // A multi-section line takes the place of its section, so either way the connection gives
      // one line.
      TTRLine* branch = c.GetBranch();
      if (!branch) continue;
      if (TMSLine* ms = KyPoutMSLineAt(*branch, bus, showMSLines))
        lines.push_back({ms, ms->GetFromBus() == &bus ? pout_code::MSLineFirst : pout_code::MSLineSecond});
      else
        lines.push_back({branch, branch->GetFromBus() == &bus ? pout_code::BranchFrom : pout_code::BranchTo});
    } else if (c.Kind == KyConnectionDCLine) {
      auto* dc = dynamic_cast<TDCLine*>(c.Element);
      if (dc) lines.push_back({dc, dc->GetRectifierBus() == &bus ? pout_code::DCRectifier : pout_code::DCInverter});
    }
  }
  // These records are held by the case and not among the bus's connections, so each is searched
  // for a converter at this bus.
  for (const auto& owned : ps.MTDCRecords()) {
    TMultiTerminalDC* record = owned.get();
    if (!record) continue;
    const TMTDCConvList& converters = record->Converters();
    for (int k = 0; k < converters.Count(); ++k)
      if (const TMTDCConverter* conv = converters.GetItem(k); conv && conv->GetACBus() == &bus) {
        // The first converter found ends the search, so a record gives a bus at most one line even
        // with two converters there.
        lines.push_back({record, pout_code::FirstMTDC + k});
        break;
      }
  }
  return lines;
}

// Several lines can share one record, such as a branch seen from both ends or a bus as heading and
// as closing row. For those the code itself is the location, which lets the record tell them
// apart.
int KyPoutFieldLocation(int code) {
  // The lines of generators, loads and switched shunts do not depend on the location.
  return (code >= 20 && code <= 79) || code == pout_code::SwitchedShunt ? 0 : code;
}

std::string KyPoutLineText(const TKyPoutLine& line) {
  return line.Record ? line.Record->SGGetField(kBusPout, KyPoutFieldLocation(line.Code), 0, 2) : std::string();
}

// Finds the bus in whose block the line stands. The code picks the class to expect and the cast
// checks it, so a record that does not fit its code gives null. Codes matched by no test are taken
// to have the bus itself as record.
TBus* KyPoutLineBus(const TKyPoutLine& line) {
  const int code = line.Code;
  if (!line.Record) return nullptr;
  if ((code >= 20 && code <= 79) || code == pout_code::SwitchedShunt) {
    const auto* device = dynamic_cast<const TPSShuntObject*>(line.Record);
    return device ? device->GetBus() : nullptr;
  }
  if (IsBranchCode(code)) {
    const auto* branch = dynamic_cast<const TTRLine*>(line.Record);
    // An odd code is the line at the from bus and an even one at the to bus: 81 gives the from
    // bus, 80 the to bus. New branch codes must keep this parity, here and in KyPoutLineOtherBus.
    return branch ? (code % 2 != 0 ? branch->GetFromBus() : branch->GetToBus()) : nullptr;
  }
  if (code == pout_code::DCRectifier || code == pout_code::DCInverter) {
    const auto* dc = dynamic_cast<const TDCLine*>(line.Record);
    return dc ? (code == pout_code::DCRectifier ? dc->GetRectifierBus() : dc->GetInverterBus()) : nullptr;
  }
  if (IsMTDCCode(code)) {
    const TMTDCConverter* conv = ConverterOfLine(line);
    return conv ? conv->GetACBus() : nullptr;
  }
  if (code == pout_code::MSLineFirst || code == pout_code::MSLineSecond) {
    const auto* ms = dynamic_cast<const TMSLine*>(line.Record);
    return ms ? (code == pout_code::MSLineFirst ? ms->GetFromBus() : ms->GetToBus()) : nullptr;
  }
  return dynamic_cast<TBus*>(line.Record);
}

// Mirrors KyPoutLineBus for the far end. Only branch and DC line codes have an answer; null for
// the rest makes GotoLinesOtherBus stay where it is.
TBus* KyPoutLineOtherBus(const TKyPoutLine& line) {
  if (IsBranchCode(line.Code)) {
    const auto* branch = dynamic_cast<const TTRLine*>(line.Record);
    return branch ? (line.Code % 2 != 0 ? branch->GetToBus() : branch->GetFromBus()) : nullptr;
  }
  if (line.Code == pout_code::DCRectifier || line.Code == pout_code::DCInverter) {
    const auto* dc = dynamic_cast<const TDCLine*>(line.Record);
    return dc ? (line.Code == pout_code::DCRectifier ? dc->GetInverterBus() : dc->GetRectifierBus()) : nullptr;
  }
  return nullptr;
}

namespace {

bool ToggleBranch(TPowerSystem& ps, TTRLine& branch) {
  // Asks for the opposite of the present status. The Y-bus goes along with whether it has been
  // built, and a nonzero answer is reported as a change.
  const std::uint8_t status = branch.GetStatus() ? 0 : 1;
  return branch.ChangeLineStatus(ps.GetYBus(), ps.IsYBusBuilt(), status, false) != 0;
}

bool ToggleMSLine(TMSLine& line) {
  // Closed when open, open when closed or mixed.
  return line.ChangeStatus(line.GetStatusCode() == KyMSLineOpen ? 1 : 0);
}

}  // namespace

// False when the code has no status to toggle, the record does not fit the code, or the change was
// not made. ToggleLineStatus redraws only on true.
bool KyTogglePoutLine(TPowerSystem& ps, const TKyPoutLine& line) {
  if (IsBranchCode(line.Code))
    if (auto* branch = dynamic_cast<TTRLine*>(line.Record)) return ToggleBranch(ps, *branch);
  if (line.Code == pout_code::MSLineFirst || line.Code == pout_code::MSLineSecond)
    if (auto* ms = dynamic_cast<TMSLine*>(line.Record)) return ToggleMSLine(*ms);
  return false;
}

// ---------------------------------------------------------------------------------------
// The grid

TKyPoutStringGrid::TKyPoutStringGrid(TPowerSystem* ps, TKyStringGridCust* layout, int columnWidth, void* onelineForm)
    : TKyStringGridPS(columnWidth, layout, &TBus::StaticClass(), ps, onelineForm) {
  // Index 0 stands for the header row, so that rowCodes_[row] can be read with the grid's own row
  // number.
  rowCodes_.push_back(0);
}

int TKyPoutStringGrid::DefaultFontSize() const {
  // Half sizes round up: a set size of 10 gives 12.5, so 13, and the row height is then 19.5, so
  // 20.
  return static_cast<int>(std::lround(TKyCaseInfoOptions::getSOFontSize() * 1.25));
}

int TKyPoutStringGrid::DefaultRowHeight() const { return static_cast<int>(std::lround(DefaultFontSize() * 1.5)); }

void TKyPoutStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // No row numbers: the fixed column has no width.
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  KyAddLayoutColumn(layout, "BusPout", 0, std::max(defaultColumnWidth_, 75), 2);
}

void TKyPoutStringGrid::ApplyLayout(bool fillHeaders) {
  TKyStringGridPS::ApplyLayout(fillHeaders);
  // Done after the base has applied the layout, so the fixed column ends with no width whatever
  // the layout gave it.
  SetColWidth(0, 0);
}

void TKyPoutStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Find"}, true);
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_DefineExpression"}, false);
}

void TKyPoutStringGrid::AddLocalMenuItems() {
  TKyStringGridPS::AddLocalMenuItems();
  TKyMenuItem& m = LocalMenu();
  // The place is counted in the items the base has just added, so the base call must come first.
  // With fewer than two items the three new ones go at the end.
  const int at = std::min<int>(2, static_cast<int>(m.Items().size()));
  m.Insert(at, std::string(kGotoOtherBus), GetPmiText(kPowerFlowListSection, kGotoOtherBus), [this] { GotoLinesOtherBus(); });
  m.Insert(at + 1, std::string(kToggle), GetPmiText(kPowerFlowListSection, kToggle), [this] { ToggleLineStatus(); });
  m.Insert(at + 2, std::string(kViewMSLines), GetPmiText(kPowerFlowListSection, kViewMSLines),
           [this] { SetShowMultiSectionLines(!showMSLines_); });
}

bool TKyPoutStringGrid::PrepareLocalMenu() {
  const bool shown = TKyStringGridPS::PrepareLocalMenu();
  TKyMenuItem* toggle = MenuItem(kToggle);
  if (shown && toggle && CurrentRow() >= 1) {
    const TKyPoutLine line = LineOfRow(CurrentRow());
    // Shown again at each opening, because an earlier one on a line without a status may have
    // hidden it.
    toggle->Visible = true;
    if (IsBranchCode(line.Code)) {
      const auto* branch = dynamic_cast<const TTRLine*>(line.Record);
      toggle->Caption = GetPmiText(kPowerFlowListSection, branch && branch->GetStatus() ? "KYS_PMI_OpenLine" : "KYS_PMI_CloseLine");
    } else if (line.Code == pout_code::MSLineFirst || line.Code == pout_code::MSLineSecond) {
      const auto* ms = dynamic_cast<const TMSLine*>(line.Record);
      toggle->Caption = GetPmiText(kPowerFlowListSection, ms && ms->GetStatusCode() == KyMSLineClosed
                                                 ? "KYS_PMI_OpenMultiSectionLine"
                                                 : "KYS_PMI_CloseMultiSectionLine");
    } else {
      toggle->Visible = false;
    }
  }
  return shown;
}

TKyPoutLine TKyPoutStringGrid::LineOfRow(int row) const {
  // Codes and records are held separately, so a row must lie inside both. The header row and rows
  // past the end give an empty line, whose null Record callers test for.
  if (row < 1 || row >= static_cast<int>(rowCodes_.size()) || row > RecordCount()) return {};
  return {GetRecord(row), rowCodes_[static_cast<std::size_t>(row)]};
}

int TKyPoutStringGrid::RowCodeOf(int row) const { return LineOfRow(row).Code; }

int TKyPoutStringGrid::CellFieldLocation(int row, int col) const {
  // The record alone does not settle the text of a data row, so the row's code goes with it.
  if (row >= 1 && row <= RecordCount()) return KyPoutFieldLocation(RowCodeOf(row));
  return TKyStringGridPS::CellFieldLocation(row, col);
}

int TKyPoutStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const TBus* bus = KyPoutLineBus(LineOfRow(row));
  // 0 stands for no bus, and a negative table index is reported the same way.
  return bus ? std::max(bus->GetTableIndex(), 0) : 0;
}

// Gives each listed bus once, in shown order. The grid's own records would repeat it, since its
// heading and closing rows both hold the bus.
std::vector<TKyObject*> TKyPoutStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  for (TBus* bus : busOrder_) records.push_back(bus);
  return records;
}

void TKyPoutStringGrid::BuildBusOrder() {
  busOrder_.clear();
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  for (TBus* bus : ps->Buses())
    if (bus && PassesFilters(*bus)) busOrder_.push_back(bus);
  TKyStringGridCust* layout = Layout();
  // Without an advanced sort the buses stay in the order of the case.
  if (layout && layout->GetSortFieldType() == KySortAdvanced && layout->AdvancedSort()) {
    std::vector<TKyObject*> objects(busOrder_.begin(), busOrder_.end());
    TSortingKyObjectList::SortList(objects, *layout->AdvancedSort());
    // The cast holds because the sorted list was filled from busOrder_ and so contains only buses.
    for (std::size_t i = 0; i < objects.size(); ++i) busOrder_[i] = static_cast<TBus*>(objects[i]);
  }
}

void TKyPoutStringGrid::RefreshData() {
  ClearInitialLoad();
  if (TPowerSystem* ps = GetPowerSystem())
    gridText_ = CaseRecordsCaption(*ps, u"Pout Records");
  // The rows are rebuilt only when a reload is due; otherwise the existing ones are just drawn
  // again.
  if (NeedsReload()) {
    BuildBusOrder();
    std::vector<TKyObject*> records;
    rowCodes_.assign(1, 0);
    TPowerSystem* ps = GetPowerSystem();
    for (TBus* bus : busOrder_) {
      // A null case leaves busOrder_ empty, so this dereference is then not reached.
      for (const TKyPoutLine& line : KyBusPoutLines(*ps, *bus, showMSLines_)) {
        records.push_back(line.Record);
        rowCodes_.push_back(line.Code);
      }
      // Every record pushed needs a code pushed with it, or all later rows would show the wrong
      // text. A bus with one generator and two branches fills rows 1 to 4, this closing row is 5,
      // and the next bus starts at 6.
      records.push_back(bus);
      rowCodes_.push_back(pout_code::Closing);
    }
    SetRecords(records);
  }
  UpdateDisplay();
}

// The code is compared as well as the record, because the fixed shunt and closing rows hold the
// same bus. 0 means that the bus has no heading row, as when a filter hides it.
int TKyPoutStringGrid::FirstRowOfBus(const TBus* bus) const {
  if (!bus) return 0;
  for (int row = 1; row <= RecordCount(); ++row)
    if (RowCodeOf(row) == pout_code::Bus && GetRecord(row) == bus) return row;
  return 0;
}

void TKyPoutStringGrid::ShowBlockOfRow(int row) {
  if (row < 1) return;
  const int half = static_cast<int>(std::lround(VisibleRowCount() / 2.0));
  const int col = std::max(CurrentCol(), FixedCols());
  // First past the block so that it comes into view from its first line downward.
  SetCurrentCell(col, row + half < RowCount() ? row + half : std::max(RowCount() - 1, 1));
  // The top row is held back so that the last page stays full. With 200 rows and 20 visible, row
  // 40 first selects row 50 and then becomes the top; row 195 first selects 199, and the top stops
  // at 180.
  SetTopRow(std::max(std::min(row, std::max(RowCount() - VisibleRowCount(), 1)), FixedRows()));
  SetCurrentCell(col, row);
  NotifyInvalidate();
}

void TKyPoutStringGrid::GotoLinesOtherBus() {
  const TBus* other = KyPoutLineOtherBus(LineOfRow(CurrentRow()));
  if (const int row = FirstRowOfBus(other); row > 0) ShowBlockOfRow(row);
}

void TKyPoutStringGrid::GotoRecord(const TKyObject* record) {
  const auto* bus = dynamic_cast<const TBus*>(record);
  if (!bus) return;
  if (FirstRowOfBus(bus) == 0 && MakeRecordVisible(const_cast<TBus*>(bus), true)) {
    // The mark must come before the refresh, which rebuilds the rows only when a reload is due.
    MarkRecordsChanged();
    RefreshData();
  }
  // A bus that still has no row gives 0, and ShowBlockOfRow then does nothing.
  ShowBlockOfRow(FirstRowOfBus(bus));
}

void TKyPoutStringGrid::DoFind() { TKyStringGridPS::DoFind(); }

void TKyPoutStringGrid::ToggleLineStatus() {
  TPowerSystem* ps = GetPowerSystem();
  const int row = CurrentRow();
  if (!ps || !KyTogglePoutLine(*ps, LineOfRow(row))) return;
  UpdateRow(row, -1, 0, ColCount() - 1, true);
  NotifyInvalidate();
}

void TKyPoutStringGrid::SetShowMultiSectionLines(bool show) {
  showMSLines_ = show;
  RefreshDisplay();
}

void TKyPoutStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  const TKyPoutLine line = LineOfRow(CurrentRow());
  if (!ps || !line.Record) return;
  const bool editable = !IsRunMode();
  TKyCaseDialogRequest request;
  request.Case = ps;
  request.Record = line.Record;
  request.OnelineForm = OnelineForm();
  int current = 0;
  const int code = line.Code;
  if (code >= 1 && code <= 19) {
    // The cast is unchecked: it relies on codes 1 to 19 being given only to lines whose record is
    // a bus.
    auto* bus = static_cast<TBus*>(line.Record);
    TKyBusStringGrid::ShowBusDialog(bus->GetBusNum(), bus->GetTableIndex(), *ps, OnelineForm());
    RefreshData();
    return;
  }
  if (TBus* bus = KyPoutLineBus(line)) current = bus->GetBusNum();
  if (code >= 20 && code <= 49) {
    request.Dialog = std::string(editable ? case_dialog::GenOptions : case_dialog::GenInformation);
  } else if (code >= 50 && code <= 79) {
    request.Dialog = std::string(editable ? case_dialog::LoadOptions : case_dialog::LoadInformation);
  } else if (IsBranchCode(code)) {
    request.Dialog = std::string(editable ? case_dialog::BranchOptions : case_dialog::BranchInformation);
  } else if (code == pout_code::DCRectifier || code == pout_code::DCInverter) {
    request.Dialog = std::string(case_dialog::DCLineOptions);
    // 0 leaves the current bus of the case unchanged after the dialog. The other kinds with a 0
    // here do the same.
    current = 0;
  } else if (IsMTDCCode(code)) {
    request.Dialog = std::string(case_dialog::MTDCRecord);
    current = 0;
  } else if (code == pout_code::SwitchedShunt) {
    request.Dialog = std::string(editable ? case_dialog::ShuntOptions : case_dialog::ShuntInformation);
    current = 0;
  } else if (code == pout_code::MSLineFirst || code == pout_code::MSLineSecond) {
    request.Dialog = std::string(editable ? case_dialog::MSLineOptions : case_dialog::MSLineInformation);
  } else {
    return;
  }
  request.BusNumber = current;
  KyShowCaseDialog(request);
  // The number was read before the dialog opened, so the record, which the dialog may have
  // changed, is not touched again. The refresh comes last to show the result.
  if (current > 0) SetKyCurrentBusNumber(*ps, current);
  RefreshData();
}

// ---------------------------------------------------------------------------------------
// The quick list

std::string KyQuickMismatchLine(double p, double q, bool dc) {
  // The word and the blanks make 27 characters before the first number. The DC form leaves out the
  // reactive part.
  std::string line = "Mismatch" + std::string(19, ' ') + FormatRealWithDecimals(7, 2, p);
  if (!dc) line += " " + FormatRealWithDecimals(7, 2, q);
  return line;
}

// Keeps pointers to the case and the list without owning them, so both must outlive this object.
TKyQuickPoutList::TKyQuickPoutList(TPowerSystem& ps, TCircularListBoxGeneric& lines) : ps_(&ps), lines_(&lines) {
  lines_->SetMaxLines(MaxLines);
}

// The answer counts every line added, the blank one included: a block of four lines gives 5, or 6
// with a mismatch line.
int TKyQuickPoutList::AppendBusBlock(TBus& bus) {
  int count = 0;
  for (const TKyPoutLine& line : KyBusPoutLines(*ps_, bus, ShowMultiSectionLines)) {
    lines_->AddLine(UTF8ToWide(KyPoutLineText(line)), false);
    ++count;
  }
  return count + AppendMismatchLine(bus);
}

// Works out the mismatch of one bus with the solution's own routines, run over the range index to
// index. They write into the shared solution vectors, so the entries and the summary are saved
// first and put back afterwards.
int TKyQuickPoutList::AppendMismatchLine(TBus& bus) {
  const bool dc = TPowerSystem::UseDCApprox();
  const int index = bus.GetTableIndex();
  // A negative index is raised to 0 because the unsigned conversion would make it huge.
  const auto at = static_cast<std::size_t>(std::max(index, 0));
  double p = 0;
  double q = 0;
  TPowerSystem& ps = *ps_;
  // The solution's own values and summary stay as they were.
  if (ps.GetBus(index) == &bus && ps.GetYBus()) {
    TSolutionData& data = ps.Solution();
    const TSolutionData::TMismatchSummary summary = data.Summary();
    if (dc && data.InUse(data.DCPVector).size() > at && data.InUse(data.DCMismatches).size() > at) {
      // Both entries are kept, though only the mismatch is read, so that the DC calculation leaves
      // neither changed.
      const double keptP = data.DCPVector[at];
      const double keptM = data.DCMismatches[at];
      CalculateDCPMismatches(index, index, ps);
      p = data.DCMismatches[at];
      data.DCPVector[at] = keptP;
      data.DCMismatches[at] = keptM;
    } else if (!dc && ps.HasMismatchFunction() && data.Mismatches.size() > at) {
      const TBusPQ kept = data.Mismatches[at];
      ps.CalculateBusMismatches(KyMethodPolarNR, index, index, false);
      p = data.Mismatches[at][0];
      q = data.Mismatches[at][1];
      data.Mismatches[at] = kept;
    }
    data.SetSummary(summary);
  }
  // The tolerance is per unit, so the test is made per unit and the line shows MW and Mvar.
  double tolerance = static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
  if (ps.GetModelMode() == 2) tolerance *= 2;
  int count = 0;
  // With a tolerance of 0.001, a p of 0.0025 passes the test and is shown as 0.25 on a base of
  // 100. In DC only p is tested.
  if (std::fabs(p) > tolerance || (!dc && std::fabs(q) > tolerance)) {
    const double base = GetSBase();
    lines_->AddLine(UTF8ToWide(KyQuickMismatchLine(p * base, q * base, dc)), false);
    ++count;
  }
  // Added with or without a mismatch, so each block ends with a blank line.
  lines_->AddLine(u" ", false);
  return count + 1;
}

// Walks up from the line to the nearest heading, counting the " TO" lines passed, the starting
// line included. From the second " TO" line of a block toCount is 2; from the heading itself it is
// 0. Null when no heading is found above or its number is not a positive one.
TBus* TKyQuickPoutList::BusOfLine(int lineIndex, int& toCount) const {
  toCount = 0;
  for (int i = lineIndex; i >= 0; --i) {
    const std::string text = WideToUTF8(lines_->Line(i));
    if (text.size() >= 3 && AsciiUpperText(text.substr(0, 3)) == "BUS") {
      // The number is read from the seven characters after the word; a heading of the bare word
      // counts as 0.
      const int number = std::atoi(text.size() > 3 ? text.substr(3, 7).c_str() : "0");
      return number > 0 ? ps_->GetBusByNumber(number) : nullptr;
    }
    if (text.rfind(" TO", 0) == 0) ++toCount;
  }
  return nullptr;
}

TKyQuickPoutList::TConnectionOfLine TKyQuickPoutList::ConnectionOfLine(int lineIndex) const {
  int n = 0;
  TBus* bus = BusOfLine(lineIndex, n);
  // The line itself must be a " TO" line. On another line n would count those above it and point
  // to a connection the user did not pick.
  if (!bus || n <= 0 || WideToUTF8(lines_->Line(lineIndex)).rfind(" TO", 0) != 0) return {};
  // The n-th " TO" line is the n-th branch or DC line of the bus (the lines of the
  // multi-terminal records are " IN" lines).
  int seen = 0;
  for (const TConnection& c : bus->Connections()) {
    if (c.Kind != KyConnectionACBranch && c.Kind != KyConnectionDCLine) continue;
    if (++seen != n) continue;
    TConnectionOfLine result;
    result.Element = c.Element;
    // Element remains the section; MSLine is set beside it when the setting shows the whole line
    // instead.
    if (TTRLine* branch = c.GetBranch()) result.MSLine = KyPoutMSLineAt(*branch, *bus, ShowMultiSectionLines);
    return result;
  }
  return {};
}

TBus* TKyQuickPoutList::NumberedBusOfLine(int lineIndex) const {
  const std::string text = WideToUTF8(lines_->Line(lineIndex));
  if (text.size() < 4) return nullptr;
  // Reads the same seven characters as BusOfLine: " TO" followed by five blanks and 17 gives bus
  // 17.
  const std::string field = TrimCopy(text.substr(3, 7));
  if (field.empty()) return nullptr;
  char* end = nullptr;
  const long number = std::strtol(field.c_str(), &end, 10);
  // Stricter than the heading's reading: the whole field must be a number, so "17 A" gives null.
  if (!end || *end != '\0' || number <= 0) return nullptr;
  return ps_->GetBusByNumber(static_cast<int>(number));
}

bool TKyQuickPoutList::ShowBusRange(std::string_view rangeText, const std::function<void()>& pump,
                                    const std::function<bool()>& caseStillValid) {
  // Blank text is refused before parsing, so it does not start a listing.
  if (TrimCopy(std::string(rangeText)).empty()) return false;
  TIntegerRangeList ranges = TIntegerRangeList::CreateFromText(rangeText, true);
  if (!ranges.Valid) return false;
  running_ = true;
  // Cleared at the start so that a stop asked for during an earlier listing does not end this one.
  stop_ = false;
  // Copies of the bus pointers: the case may change while events run between buses.
  const std::vector<TBus*> buses = ps_->Buses();
  for (std::size_t i = 0; i < buses.size() && !stop_; ++i) {
    // Asked before the case is used again, since the events run by pump may have ended it.
    if (caseStillValid && !caseStillValid()) break;
    TBus* bus = ps_->GetBus(static_cast<int>(i) + 1);
    // The copied pointer is only compared, not followed. The case counts buses from 1, so entry 0
    // is matched with bus 1; a mismatch means the table has changed, and the listing ends.
    if (bus != buses[i]) break;
    if (ranges.IndexOfValue(bus->GetBusNum()) >= 0) AppendBusBlock(*bus);
    if (pump) pump();
  }
  // A stopped or broken-off listing also arrives here, so true says that the range was understood,
  // not that all of it was listed.
  running_ = false;
  return true;
}

}  // namespace ky
