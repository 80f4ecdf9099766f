// The topology comparison grids (see TopologyGrids.h).
#include "grids/TopologyGrids.h"

#include <charconv>

#include "case/basecase/BaseCase.h"
#include "case/PowerSystem.h"
#include "objects/BCKyObject.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// Each kind's columns after the link status; "*8" repeats a name at locations 0 to 7.
const char* const kColumns[KyTopologyKindCount] = {
    "BusNum BusName BusNomVolt BusName_NomVolt AreaName AreaNum ZoneName ZoneNum BusPUVolt BusAngle "
    "BusgenericSensP BusgenericSensQ BusLoadMW BusLoadMVR BusGenMW BusGenMVR BusB BusG BusSS BusMCMW "
    "BusMCMVAR BusMCVolt",
    "BusNum BusName BusNomVolt BusName_NomVolt LoadID AreaName AreaNum ZoneName ZoneNum LoadStatus LoadMW "
    "LoadMVR LoadSMW LoadSMVR LoadIMW LoadIMVR LoadZMW LoadZMVR",
    "BusNum BusName BusNomVolt BusName_NomVolt ShuntID AreaName AreaNum ZoneName ZoneNum SSStatus SSAMVR "
    "SSNMVR SSAMW SSNMW SSCMode SSVHigh SSVLow SSRegVolt SSRegulates",
    "BusNum BusName BusNomVolt BusName_NomVolt GenID AreaName AreaNum ZoneName ZoneNum GenStatus GenMW "
    "GenMVR GenMVA GenAGCAble GenMWMax GenMWMin GenParFac GenEnforceMWLimits GenAVRAble GenVoltSet "
    "GenRMPCT GenMVRMax GenMVRMin GenProdCost GenICost GenIOA GenIOB GenIOC GenIOD GenFuelCost "
    "GenVariableOM BusLossSensMW GenCostModel GenFixedCost GenLPOrgMW GenLPOrgCost",
    "BusNum BusName BusNomVolt BusName_NomVolt AreaName AreaNum ZoneName ZoneNum BusNum:1 BusName:1 "
    "BusNomVolt:1 BusName_NomVolt:1 AreaName:1 AreaNum:1 ZoneName:1 ZoneNum:1 LineCircuit LineStatus "
    "LineR LineX LineC LineG LineTap LinePhase LineAMVA*8 LinePTDF LinePTDF:1 LineMW LineMW:1 LineMVR "
    "LineMVR:1 LineMVA LineMVA:1 LineAmp LineAmp:1 LinePercent LinePercent:1 LineShuntMW LineShuntMW:1 "
    "LineShuntMVR LineShuntMVR:1 LineMCMVA LineLossMW LineLossMVR",
    "BusNum BusName BusNomVolt BusName_NomVolt AreaName AreaNum ZoneName ZoneNum BusNum:1 BusName:1 "
    "BusNomVolt:1 BusName_NomVolt:1 AreaName:1 AreaNum:1 ZoneName:1 ZoneNum:1 DCLID LineStatus "
    "DCLSetPointMag DCLSetPointSpecifiedEnd DCLMW DCLMW:1 DCLMVR DCLMVR:1",
    "AreaNum BGLoadMW BGLoadMVR BGGenMW BGGenMVR BGShuntMW BGShuntMVR BGLossMW BGLossMVR BGIntMW BGIntMVR "
    "BGAutoSS BGAutoXF BGAGC AreaUnSpecifiedStudyMW BGTotSchedMW BGLambda BGSchedMW BGACE BGHourCost "
    "SchedValue SchedValue:1",
    "ZoneNum BGLoadMW BGLoadMVR BGGenMW BGGenMVR BGShuntMW BGShuntMVR BGLossMW BGLossMVR BGIntMW BGIntMVR "
    "SchedValue SchedValue:1",
    "SAName BGAGC BGLoadMW BGLoadMVR BGGenMW BGGenMVR BGShuntMW BGShuntMVR BGLossMW BGLossMVR BGIntMW "
    "BGIntMVR BGTotSchedMW BGACE BGLambda",
    "BusNum BusName BusNomVolt BusName_NomVolt BusNum:1 BusName:1 BusNomVolt:1 BusName_NomVolt:1 "
    "LineCircuit XFAuto XFRegMin XFRegMax XFTapMin XFTapMax XFRegValue XFStep XFSense XFPSLPOrgPhase",
    "FGName FGMW FGPercent FGLimA*8",
    "InjGrpName InjGrpNumGens InjGrpPctGenPF InjGrpNumLoads InjGrpPctLoadPF",
    "SubNum SubName SubID AreaName ZoneName BGNumBuses BGGenMW BGGenMVR BGLoadMW BGLoadMVR BGShuntMW "
    "BGShuntMVR",
    "FGName FGMW FGMW:1 FGPercent IntMonEle LSName",
    "MTDCNum MTDCCount MTDCCount:1 MTDCCount:2 MTDCMode MTDCControlBus",
};

// A name missing from the field table is skipped, so a kind's list may hold names that yield no
// column.
void AddColumn(TKyStringGridCust& layout, std::string_view variable, int location) {
  if (const std::optional<std::uint16_t> f = FindFieldTypeByVariableName(variable))
    layout.AddColumn(*f, location, false, 75, 2, 8);
}

}  // namespace

// Splits the kind's column text at single blanks and expands the repeat marks. The result starts
// with SOID1, the link status, and then keeps the order of the text.
std::vector<std::string> TopologyRemovedColumns(int kind) {
  std::vector<std::string> out{"SOID1"};
  // A kind outside the table still gets the link status column.
  if (kind < 0 || kind >= KyTopologyKindCount) return out;
  // The views point into string literals, so they stay valid while the text is cut down word by
  // word.
  std::string_view text = kColumns[kind];
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    // After the last word no blank is found; the text becomes empty and the loop ends.
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    const std::size_t star = word.find('*');
    if (star == std::string_view::npos) {
      out.emplace_back(word);
      continue;
    }
    // For "LineAMVA*8" the star is at index 8 and the count read is 8, giving LineAMVA, LineAMVA:1
    // and so on up to LineAMVA:7. Location 0 is written without a suffix, the same form as the
    // plain words. The count starts at 0, so a star with no number after it would add no columns.
    int count = 0;
    std::from_chars(word.data() + star + 1, word.data() + word.size(), count);
    for (int location = 0; location < count; ++location)
      out.push_back(std::string(word.substr(0, star)) + (location ? ":" + std::to_string(location) : ""));
  }
  return out;
}

// ---------------------------------------------------------------------------------------

TTopologicalNewElementStringGrid::TTopologicalNewElementStringGrid(int kind, bool isNew, TPowerSystem* ps)
    : TKyDataModelStringGrid(75, nullptr, &TopologyKindClass(kind), nullptr, ps), kind_(kind), new_(isNew) {}

// A record that is not of the kind's class passes untested, except in the transformer grid, where
// every record goes to TopologyIsAdded. For tested records the result must equal the grid's flag:
// an added element appears in the New grid and not in the Both grid, and the other way round.
bool TTopologicalNewElementStringGrid::IncludeRecord(const TKyObject& record) const {
  if (!record.Class().InheritsFrom(TopologyKindClass(kind_)) && kind_ != KyTopoTransformers) return true;
  return TopologyIsAdded(record, kind_) == new_;
}

// The prefix gives the New and Both grids of one kind different identifiers, although they share
// the record class and the rest of the text.
std::string TTopologicalNewElementStringGrid::PasteID() const {
  return (new_ ? "New " : "Both ") + TKyDataModelStringGrid::PasteID();
}

// Narrows what the base grid supplies, so its own selection applies first and its order is kept.
std::vector<TKyObject*> TTopologicalNewElementStringGrid::SourceRecords() {
  std::vector<TKyObject*> out;
  for (TKyObject* record : TKyDataModelStringGrid::SourceRecords())
    if (IncludeRecord(*record)) out.push_back(record);
  return out;
}

// ---------------------------------------------------------------------------------------

TTopologicalRemovedElementStringGrid::TTopologicalRemovedElementStringGrid(int kind, TPowerSystem* ps)
    : TKyDataModelStringGrid(75, nullptr, &TBCKyObject::StaticClass(), nullptr, ps), kind_(kind) {}

// SourceRecords comes through here as well, so the stored count is that of the latest listing,
// whichever caller asked for it. Before the first listing RemovedCount gives 0.
std::vector<TKyObject*> TTopologicalRemovedElementStringGrid::ListRemovedRecords() {
  std::vector<TKyObject*> records = TopologyRemovedRecords(GetBaseCase(), kind_);
  removedCount_ = static_cast<int>(records.size());
  return records;
}

// Turns the names from TopologyRemovedColumns back into a variable and a location, after a first
// column for field 0.
void TTopologicalRemovedElementStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  for (const std::string& column : TopologyRemovedColumns(kind_)) {
    // "BusNum:1" has its colon at index 6 and becomes variable BusNum at location 1. "BusNum" has
    // none: the location is 0, and cutting at npos keeps the whole name. The number conversion
    // relies on digits after each colon, as the column table and its expansion write them.
    const std::size_t colon = column.find(':');
    const int location = colon == std::string::npos ? 0 : std::stoi(column.substr(colon + 1));
    AddColumn(layout, std::string_view(column).substr(0, colon), location);
  }
}

// Read in order, the three parts say "no removed elements".
void TTopologicalRemovedElementStringGrid::InitFilterCaptions() {
  EmptyText1 = "no";
  EmptyText2 = "removed";
  EmptyText3 = "elements";
}

}  // namespace ky
