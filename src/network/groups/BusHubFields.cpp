// The fields of bus hubs: number, name, weighting kind, weight totals and the count of
// corridors; the owner fields of subsystems are not offered. Everything else is the
// subsystem's.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/ElementKeyFields.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// These two numbers mark the owner fields the subsystem would otherwise answer for; the queries
// and writes below that take a field number stop them before anything reaches TPSSubsystem.
constexpr std::uint16_t fBusHubFieldsOwnerNum = 304;
constexpr std::uint16_t fOwnerName = 305;
constexpr std::uint16_t fHubNum = 1872;
constexpr std::uint16_t fHubName = 1873;
constexpr std::uint16_t fHubWeight = 2094;
constexpr std::uint16_t fHubPTDFType = 2098;
constexpr std::uint16_t fHubTCCount = 2125;

// Locations 0 to 2 match the arguments GetWeightTotal takes in SGGetValue. Outside them the answer
// is null, which both callers turn into an empty string.
const char16_t* WeightCaption(int location) {
  switch (location) {
    case 0: return u"Total Gen Weight";
    case 1: return u"Total Load Weight";
    case 2: return u"Total Absolute Weight";
    default: return nullptr;
  }
}

bool NotOffered(std::uint16_t t) { return t == fBusHubFieldsOwnerNum || t == fOwnerName; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TBusHubClass& TBusHub::StaticClass() {
  // The static is built on the first call, and the language guarantees one construction even when
  // several threads arrive together. Building it calls TPSSubsystem::StaticClass() for the parent,
  // so the parent descriptor exists before this one is finished.
  static const TBusHubClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TBusHub";
        spec.Parent = &TPSSubsystem::StaticClass();
        // The three rows with KyAuthorityNever are the same fields PutDataText refuses, so a field
        // made editable here also needs a write case there. The weight row carries 2 where the
        // others carry 0, the highest location that SGGetFieldAvail reports for it.
        spec.Fields = {ElementFieldRow(fHubNum, 0, KyAuthorityNever),
                       ElementFieldRow(fHubName, 0, KyAuthorityEditable),
                       ElementFieldRow(fHubWeight, 2, KyAuthorityNever),
                       ElementFieldRow(fHubPTDFType, 0, KyAuthorityEditable),
                       ElementFieldRow(fHubTCCount, 0, KyAuthorityNever)};
        return spec;
      }(),
      "Bus Hub", u"Bus Hub", u"Aggregations");
  return cls;
}

const TKyObjectClass& TBusHub::Class() const { return StaticClass(); }

std::vector<TKyFieldAddress> TBusHubClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::BusHub);
}

std::vector<TKyFieldAddress> TBusHubClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::BusHub);
}

TSGFieldList TBusHubClass::NewRequiredFieldList() const {
  // The subsystem's fields come first and the key's are added after them. Presence is tested by
  // field and location together, so a field already listed at location 0 is still added at
  // location 1.
  TSGFieldList list = TPSSubsystemClass::NewRequiredFieldList();
  for (const TSGFieldTypeBusLoc& f : ElementRequiredFieldList(TKyElementKeyKind::BusHub))
    if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
  return list;
}

void TBusHubClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::BusHub, list);
}

std::vector<const TKyObjectClass*> TBusHubClass::GetSubDataClasses() const {
  return {&TBus::StaticClass()};
}

std::u16string TBusHubClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                             int& highestLocation,
                                             const IKyObjectDataModel* model) const {
  if (NotOffered(fieldType)) return {};
  if (fieldType == fHubWeight) {
    // Set before the location is looked at, so a caller that asks for location 5 gets an empty
    // caption but still learns that the range ends at 2.
    highestLocation = 2;
    const char16_t* caption = WeightCaption(location);
    return caption ? caption : u"";
  }
  return TPSSubsystemClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TBusHubClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                            const IKyObjectDataModel* model) const {
  if (NotOffered(fieldType)) return {};
  if (fieldType == fHubWeight) {
    const char16_t* caption = WeightCaption(location);
    return caption ? caption : u"";
  }
  return TPSSubsystemClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TBusHubClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  if (NotOffered(fieldType)) return {};
  return TPSSubsystemClass::sgGetFieldDescription(fieldType, location);
}

// ---------------------------------------------------------------------------------------
// Values and writes

long double TBusHub::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                bool& valid) const {
  // Starts as true, so the plain cases need not touch it; a weight location outside 0 to 2 and the
  // owner fields clear it, and the subsystem decides it for its own fields. The name and the PTDF
  // type have no number here and take the default path.
  valid = true;
  switch (fieldType) {
    case fHubNum: return GetNumber();
    case fHubWeight:
      valid = location >= 0 && location <= 2;
      return valid ? GetWeightTotal(location) : 0.0;
    case fHubTCCount: return GetCorridorCount();
    case fBusHubFieldsOwnerNum: case fOwnerName: valid = false; return 0;
    default: return TPSSubsystem::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TBusHub::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                    std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case fHubNum: return IntToStrWidth(GetNumber(), width);
    case fHubName: return GetName();
    case fHubPTDFType: return GetPTDFTypeName();
    case fHubTCCount: return IntToStrWidth(GetCorridorCount(), width);
    case fHubWeight:
      // The same range as in SGGetValue, but an invalid location shows as empty text rather than
      // as a formatted zero.
      if (location < 0 || location > 2) return {};
      return FormatRealWithDecimalsDot(width, decimals, GetWeightTotal(location));
    case fBusHubFieldsOwnerNum: case fOwnerName: return {};
    default: return TPSSubsystem::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TBusHub::PutDataText(std::uint16_t fieldType, const std::string& value,
                          const std::string& extraText, int location) {
  // Cases that break go on to mark the case as modified and answer true. Cases that return skip
  // that step, so a refused field leaves the case's flag alone, and for inherited fields the
  // subsystem's answer is passed on.
  switch (fieldType) {
    case fHubName:
      SetName(value);
      break;
    case fHubPTDFType: {
      // The first letter decides and its position in the table becomes the stored type: "load"
      // starts with L and stores 2. Reordering the letters would therefore change what existing
      // texts mean.
      const std::string upper = UpperTrim(value);
      // Any other text changes nothing.
      static constexpr char kLetters[] = {'A', 'J', 'L', 'B', 'T'};
      for (std::uint8_t k = 0; k < 5; ++k)
        if (!upper.empty() && upper[0] == kLetters[k]) ptdfType_ = k;
      break;
    }
    case fBusHubFieldsOwnerNum: case fOwnerName: case fHubNum: case fHubWeight: case fHubTCCount:
      return false;
    default:
      return TPSSubsystem::PutDataText(fieldType, value, extraText, location);
  }
  if (GetCase()) GetCase()->SetModified(true);
  return true;
}

int TBusHub::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (NotOffered(fieldType)) return KyAuthorityNever;
  return TPSSubsystem::EnterAuthorityLevel(fieldType, location);
}

// ---------------------------------------------------------------------------------------
// The SUBDATA block of auxiliary files, "Bus": the member buses, one a line, each by number,
// by name and nominal kV or by label.
std::vector<std::string> TBusHub::WriteSubData(const TKyObjectClass& cls, char /*delimiter*/, int indent) const {
  std::vector<std::string> lines;
  // A hub without buses writes no block at all, not an empty pair of tags.
  if (&cls != &TBus::StaticClass() || BusCount() == 0) return lines;
  // A negative indent is raised to 0 first, since converting it to size_t would ask for an
  // enormous string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA Bus>");
  for (int i = 1; i <= BusCount(); ++i) lines.push_back(pad + "  " + SubDataBusItemText(GetBus(i)));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TBusHub::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char /*delimiter*/,
                          IKyLogSink* log) {
  // The answer is true when the end line is reached. It is false for another class, in which case
  // nothing is read from the source, and when the statements run out first.
  if (&cls != &TBus::StaticClass()) return false;
  const std::string me = whoAmI(2, 0);
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) return true;
    // A line that cannot be parsed becomes an empty item list and is passed over without a
    // warning, just as a blank one is.
    const std::vector<std::string> items =
        KyParseDelimitedValues(StaticClass(), line, ' ').value_or(std::vector<std::string>{});
    if (items.empty()) continue;
    // A line must give exactly one item. With two, such as "12 34", no lookup is made and the line
    // ends in the warning below, as an unknown bus does.
    TBus* bus = items.size() == 1 ? FindSubDataBusItem(GetCase(), items[0]) : nullptr;
    if (!bus) {
      if (log)
        log->AddLine(UTF8ToWide("Warning: in bus hub " + me + " the line \"" + line +
                                "\" names no bus of the case; it is skipped."),
                     false);
      continue;
    }
    // Buses are added to whatever members the hub already has; nothing here empties it first. The
    // case is marked for each accepted bus, so a block whose lines are all skipped leaves it
    // unmarked.
    AddMember(bus);
    if (GetCase()) GetCase()->SetModified(true);
  }
  return false;  // the file ended inside the block
}

}  // namespace ky
