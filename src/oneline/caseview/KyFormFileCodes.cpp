// The file codes of the case-bound diagram classes.
#include <algorithm>

#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/PokeObject.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

// Ties the numeric record codes of case-bound symbols to their run-time classes, for reading and
// for writing. A fixed table pairs codes with class names and lowest format indexes; registering a
// class looks its name up there, enters it with its reader in the file code table and then notes
// it in a list of own classes. When a code is wanted for a class, that list decides whether the
// case table is asked before the base table. Makers of displays stand in a separate list and also
// build the symbols that records are read into. Classes are held by address, so they must outlive
// these tables.
const std::vector<TKyCaseOnelineCode>& KyCaseOnelineCodes() {
  static const std::vector<TKyCaseOnelineCode> codes{
      {10100, "TBasicPwrflowObject", 0},
      {10107, "TOnelinePokeObject", 0},
      {10108, "TKyFormGenericFieldObject", 27},
      {10110, "TBusObject", 0},
      {10112, "TBusAnaObject", 0},
      {10113, "TGenAnaObject", 14},
      {10114, "TLoadAnaObject", 14},
      {10115, "TShuntAnaObject", 14},
      {10120, "TSwitchedShuntObject", 0},
      {10130, "TLoadObject", 0},
      {10142, "TGenObject", 0},
      {10150, "TInterfaceObject", 0},
      {10155, "TInterfaceFieldObject", 0},
      {10156, "TInterfacePieObject", 0},
      {10162, "TLineAnaObject", 0},
      {10163, "TACTransmissionLineObject", 0},
      {10164, "TDCLineObject", 0},
      {10165, "TTransformerObject", -1},
      {10166, "TTransAnaObject", 0},
      {10167, "TTransformerObject", 0},
      {10168, "TMSLineObject", 21},
      {10169, "TMSLineAnaObject", 67},
      {10170, "TCBObject", 0},
      {10172, "TLinePieChartObject", 0},
      {10173, "TDCLineAnaObject", 69},
      {10174, "TMSLinePieChartObject", 76},
      {10175, "TAreaZoneObject", 0},
      {10176, "T3WXformerObject", 91},
      {10180, "TAreaAnaObject", 0},
      {10190, "TZoneAnaObject", 0},
      {10195, "TSuperAreaAnaObject", 0},
      {10210, "TSubstationObject", 2},
      {10211, "TSubstationAnaObject", 41},
      {10215, "TSeriesCapacitorObject", 3},
      {10216, "TSeriesCapAnaObject", 3},
      {10220, "TInjectionGroupObject", 4},
      {10222, "TPSKyAnalogDataObject", 4},
      {10224, "TLineFlowObject", 7},
      {10225, "TKyCaseInformationTextBoxObject", 8},
      {10230, "TConnStatusObject", 19},
      {10231, "TBusGauge", 20},
      {10232, "TGenGaugeObject", 30},
      {10233, "TLineGaugeObject", 38},
      {10250, "TKyOwnerObject", 31},
      {10255, "TKyBusHubObject", 74},
      {10260, "TOwnerAnaObject", 31},
      {10270, "TAreaObject", 40},
      {10275, "TZoneObject", 40},
      {10280, "TSuperAreaObject", 40},
      {10290, "TGenPieChartGaugeObject", 63},
      {10291, "TBusPieChartGaugeObject", 64},
      {10292, "TInjectionGroupPieChartGaugeObject", 64},
      {10293, "TSubstationPieChartGaugeObject", 64},
      {10294, "TLinePieChartGaugeObject", 64},
      {10295, "TSwitchedShuntPieChartGaugeObject", 64},
      {10296, "TAreaPieChartGaugeObject", 64},
      {10297, "TSuperAreaPieChartGaugeObject", 64},
      {10298, "TZonePieChartGaugeObject", 64},
      {10299, "TOwnerPieChartGaugeObject", 64},
      {10300, "TTransformerPieChartGaugeObject", 64},
      {10410, "TGDVAreaObject", 85},
      {10420, "TGDVBusObject", 85},
      {10430, "TGDVGenObject", 85},
      {10435, "TGDVInjectionGroupObject", 85},
      {10440, "TGDVLoadObject", 85},
      {10450, "TGDVSubstationObject", 85},
      {10455, "TGDVSuperAreaObject", 85},
      {10460, "TGDVSwitchedShuntObject", 85},
      {10470, "TGDVTRLineSymbolObject", 85},
      {10475, "TGDVTSGenObject", 85},
      {10480, "TGDVZoneObject", 85},
  };
  return codes;
}

// Scans the table by number and so also finds entries with a negative format index, such as 10165.
// The pointer leads into a static table that does not change after it is built, so it may be kept;
// an unlisted code gives null.
const TKyCaseOnelineCode* FindCaseOnelineCode(std::int16_t code) {
  const auto& codes = KyCaseOnelineCodes();
  const auto it = std::find_if(codes.begin(), codes.end(), [&](const auto& entry) { return entry.Code == code; });
  return it == codes.end() ? nullptr : &*it;
}

// Entries with a negative format index are passed over, which settles the class listed twice:
// TTransformerObject stands under 10165 with -1 and under 10167 with 0, so the answer is 10167
// although 10165 comes first.
const TKyCaseOnelineCode* FindCaseOnelineCodeOfClass(std::string_view className) {
  for (const auto& entry : KyCaseOnelineCodes())
    if (entry.MinFormatIndex >= 0 && className == entry.ClassName) return &entry;
  return nullptr;
}

namespace {

// The classes registered in the case diagram's own table.
std::vector<const TKyObjectClass*>& OwnClasses() {
  static std::vector<const TKyObjectClass*> classes;
  return classes;
}

}  // namespace

TOnelineFileCodeTable& KyFormFileCodes() {
  static TOnelineFileCodeTable table(&CaseSymbolFileCodes());
  return table;
}

// Searches the registered classes, not the code table: a name listed there whose class has not
// been registered yet gives null.
const TKyObjectClass* FindCaseOnelineClass(std::string_view className) {
  for (const TKyObjectClass* cls : OwnClasses())
    if (cls->ClassName() == className) return cls;
  return nullptr;
}

// The class name must be in the code table, since both the code and the lowest format index come
// from there. The steps go from the one that can refuse to the ones that follow from it, so a
// false result leaves the list of own classes and the formatting registration as they were.
bool RegisterCaseOnelineClass(const TKyObjectClass& cls, TOnelineObjectReader reader) {
  const TKyCaseOnelineCode* entry = FindCaseOnelineCodeOfClass(cls.ClassName());
  if (!entry) return false;
  if (!KyFormFileCodes().Register({entry->Code, &cls, entry->MinFormatIndex, std::move(reader)})) return false;
  OwnClasses().push_back(&cls);
  // The case diagram window shows the case-bound types too: its formatting sets may name them.
  RegisterDFScreenObjectClass("TKyForm", cls);
  return true;
}

namespace {

std::vector<std::pair<const TKyObjectClass*, TDrawnDisplayMaker>>& CaseDisplayMakers() {
  static std::vector<std::pair<const TKyObjectClass*, TDrawnDisplayMaker>> makers;
  return makers;
}

}  // namespace

// Classes are matched by address, not by name. The pointer leads into a growing vector, so it
// holds only until another maker is registered.
const TDrawnDisplayMaker* CaseDisplayMakerOf(const TKyObjectClass& cls) {
  for (const auto& [c, maker] : CaseDisplayMakers())
    if (c == &cls) return &maker;
  return nullptr;
}

// The first maker of a class stays: a second one for the same class, or an empty one, is ignored
// without a report.
void RegisterCaseDisplayMaker(const TKyObjectClass& cls, TDrawnDisplayMaker make) {
  if (make && !CaseDisplayMakerOf(cls)) CaseDisplayMakers().emplace_back(&cls, std::move(make));
}

// The maker is needed twice, so it is copied into the list first and moved into the reader
// afterwards; the other way round the list would get an emptied one. It stays listed even when the
// class itself is refused and false comes back.
bool RegisterCaseDisplayClass(const TKyObjectClass& cls, TDrawnDisplayMaker make) {
  RegisterCaseDisplayMaker(cls, make);
  return RegisterCaseOnelineClass(cls, [make = std::move(make)](TOnelineReader& reader, TNWin& window) {
    // The symbol is made for the window being read and then filled from the record. A maker that
    // returns null ends in a null result with none of the record read here.
    std::unique_ptr<TScreenObject> made = make(window);
    return made ? ReadRecordInto(std::move(made), reader) : nullptr;
  });
}

void RegisterCaseOnelineRecords() {
  RegisterCaseSymbolClasses();
  RegisterCaseOnelineBlockReaders();
  // An old poke object: read and discarded.
  KyFormFileCodes().Register({10200, nullptr, 0, [](TOnelineReader& reader, TNWin& window) {
                                TPokeObject old(&window, KyObjectModeIdle, 0, 0.0, 0.0);
                                // The record has to be read although nothing of it is kept: that
                                // takes its bytes off the stream. The empty pointer returned
                                // stands for no symbol.
                                old.ReadRecord(reader);
                                return std::unique_ptr<TScreenObject>();
                              }});
}

std::int16_t TKyForm::FileCodeOfClass(const TKyObjectClass& cls, int formatIndex) const {
  // The table's parent holds the generic symbols: only this table's own entries count.
  const auto& own = OwnClasses();
  // A class outside the own list goes straight to the base table. One inside it goes there too
  // when the case table answers 0, which means no code for this format.
  if (std::find(own.begin(), own.end(), &cls) != own.end()) {
    const std::int16_t code = KyFormFileCodes().CodeOfClass(cls, formatIndex);
    if (code != 0) return code;
  }
  return BaseOnelineFileCodes().CodeOfClass(cls, formatIndex);
}

TGeoDataViewStyleList* TKyForm::GeoViewStyleList() { return &KyGeoDataViewStyles(); }

}  // namespace ky
