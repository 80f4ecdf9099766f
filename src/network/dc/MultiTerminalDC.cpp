// The multi-terminal DC records, their parts and lists: construction, look-ups, copies,
// connection records, the area/zone filter and validity.
#include "network/dc/MultiTerminalDC.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/ge/GEDCRecords.h"
#include "network/groups/Island.h"

namespace ky {

namespace {

// The caption store wins; the built-in text serves just when the store answers an empty caption
// for the object name.
std::u16string CaptionOr(const std::string& objectName, std::u16string_view fallback) {
  std::u16string caption = GetObjectNameCaption(objectName);
  return caption.empty() ? std::u16string(fallback) : caption;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptors

TMTDCPartClass::TMTDCPartClass(TKyObjectClassSpec spec, std::string objectName,
                               std::u16string prettyName, TFieldLists lists)
    : TPSElementClass(std::move(spec)),
      objectName_(std::move(objectName)),
      prettyName_(std::move(prettyName)),
      lists_(std::move(lists)) {}

std::string TMTDCPartClass::objectName() const { return objectName_; }

std::u16string TMTDCPartClass::objectNamePretty() const {
  return CaptionOr(objectName_, prettyName_);
}

std::u16string TMTDCPartClass::objectPathPretty() const {
  std::u16string caption = GetObjectPathCaption(objectName_);
  return caption.empty() ? std::u16string(u"Network\\MTDC Elements") : caption;
}

TSGFieldList TMTDCPartClass::NewRequiredFieldList() const {
  TSGFieldList list;
  for (const TKyFieldAddress& f : lists_.Required) list.AddField(f.FieldType, f.Location);
  return list;
}

// The list may already hold fields from another source, such as the required ones, so a pair of
// field type and location is added just when it is absent. Calling this twice on one list
// therefore adds nothing the second time.
void TMTDCPartClass::addFileFormatFields(TSGFieldList& list) const {
  for (const TKyFieldAddress& f : lists_.FileFormat)
    if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
}

std::optional<TSGFieldList> TMTDCPartClass::GetExtraKeyFieldList() const {
  // No extra keys is answered as nullopt, not as an empty list, so a caller can tell the two
  // apart.
  if (lists_.ExtraKeys.empty()) return std::nullopt;
  TSGFieldList list;
  for (const TKyFieldAddress& f : lists_.ExtraKeys) list.AddField(f.FieldType, f.Location);
  return list;
}

std::u16string TMTDCPartClass::SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                               const IKyObjectDataModel* model) const {
  // The part's own fields come first. The GE prototype is asked just when the inherited answer is
  // empty, and it gets the same highestLocation reference to update.
  std::u16string caption = TPSElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  if (caption.empty() && lists_.GEPrototype)
    caption = GEFieldAvail(lists_.GEPrototype(), fieldType, location, highestLocation);
  return caption;
}

std::u16string TMTDCPartClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                              const IKyObjectDataModel* model) const {
  // The order is the reverse of SGGetFieldAvail: a header from the GE prototype takes precedence,
  // and the inherited header is the fallback when that one is empty or the part has no prototype.
  if (lists_.GEPrototype) {
    std::u16string header = lists_.GEPrototype().ColHeader(fieldType, location);
    if (!header.empty()) return header;
  }
  return TPSElementClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TMTDCPartClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  // The GE text is used just for a field type for which FieldDeclaringClass answers nothing, so a
  // declared field keeps its inherited description even where the GE record has a text for the
  // same type.
  if (lists_.GEPrototype && !FieldDeclaringClass(fieldType)) {
    std::u16string description = lists_.GEPrototype().Description(fieldType, location);
    if (!description.empty()) return description;
  }
  return TPSElementClass::sgGetFieldDescription(fieldType, location);
}

std::vector<const TKyObjectClass*> TMTDCPartClass::GetSubDataClasses() const {
  // SubDataClasses is a plain function pointer that may be null; a part type that leaves it unset
  // has no sub-data classes.
  return lists_.SubDataClasses ? lists_.SubDataClasses() : std::vector<const TKyObjectClass*>();
}

std::u16string TMultiTerminalDCClass::objectPathPretty() const {
  std::u16string caption = GetObjectPathCaption(objectName());
  return caption.empty() ? std::u16string(u"Network") : caption;
}

bool TMultiTerminalDCClass::UsesAreaZoneFilter() const { return true; }

bool TMultiTerminalDCClass::IsNetworkElement() const { return true; }

// TBCMTDCRecord::StaticClass() is the record type of the stored base case (case/BaseCaseRecordTypes.cpp).
const TKyObjectClass& TBCMTDCRecord::Class() const { return StaticClass(); }

std::string TBCMTDCRecord::GetLinkStatusText() const {
  return GetLinkStatus() == 0 ? "valid" : "No MT DC Record";
}

// ---------------------------------------------------------------------------------------
// Validity texts

namespace {

constexpr std::string_view kRecordOpen = "Multi-terminal DC Line network is Status is Open";
constexpr std::string_view kRecordBlocked = "Multi-terminal DC Line network is Mode is Blocked";

// The record's own answer for its parts: 1 valid, 0 with the reason.
int RecordValidity(const TMultiTerminalDC* record, std::string_view open,
                   std::string_view blocked, std::string& reason) {
  // A part without a record is not held back by one: the answer is valid and the caller's own
  // checks decide.
  if (!record) return 1;
  // Status is tested before mode, so a record that is both open and blocked gives the open text.
  // The reason is written just on failure; on success the caller's string stays as it was.
  if (record->GetStatusValue() != 1) {
    reason = std::string(open);
    return 0;
  }
  if (record->GetMode() == KyMTDCModeBlocked) {
    reason = std::string(blocked);
    return 0;
  }
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// DC bus

TMTDCBus::TMTDCBus(TMultiTerminalDC* record, std::int16_t number, TBus* acBus,
                   std::int32_t areaNum, std::int32_t zoneNum, std::string_view name,
                   std::int16_t secondNumber, double groundResistance, std::int32_t ownerNum,
                   double voltage, double baseVoltage)
    : number_(number),
      acBus_(acBus),
      areaNum_(areaNum),
      zoneNum_(zoneNum),
      secondNumber_(secondNumber),
      groundResistance_(static_cast<float>(groundResistance)),
      ownerNum_(ownerNum),
      voltage_(voltage),
      baseVoltage_(static_cast<float>(baseVoltage)) {
  // The record goes through SetRecord so that case_ is filled with it. The AC bus, area and zone
  // were stored directly above, so building a bus does not invalidate the case's tie lists.
  SetRecord(record);
  SetName(name);
}

void TMTDCBus::SetAreaNum(std::int32_t number) {
  // An unchanged number returns early, which spares the case from rebuilding its tie lists for
  // nothing. The zone and AC bus setters follow the same pattern.
  if (number == areaNum_) return;
  areaNum_ = number;
  if (case_) case_->InvalidateGroupTieLists();
}

void TMTDCBus::SetZoneNum(std::int32_t number) {
  if (number == zoneNum_) return;
  zoneNum_ = number;
  if (case_) case_->InvalidateGroupTieLists();
}

void TMTDCBus::SetACBus(TBus* bus) {
  if (bus == acBus_) return;
  acBus_ = bus;
  if (case_) case_->InvalidateGroupTieLists();
}

void TMTDCBus::SetRecord(TMultiTerminalDC* record) {
  record_ = record;
  // The case is cached here, not read through the record each time. If a record's case changes,
  // SetRecord has to be called again on its buses and lines, or they keep the old pointer.
  case_ = record ? record->GetCase() : nullptr;
}

IKyObjectDataModel* TMTDCBus::GetDataModel() const {
  return record_ ? record_->GetDataModel() : nullptr;
}

// A shorter name is kept whole, since substr stops at the end of the text. A longer one is cut:
// "CONVERTER1" becomes "CONVERTE".
void TMTDCBus::SetName(std::string_view name) { name_ = std::string(name.substr(0, 8)); }

std::string TMTDCBus::whoAmI(int /*style*/, int /*width*/) const { return std::to_string(number_); }

std::unique_ptr<TMTDCBus> TMTDCBus::CopyFor(TMultiTerminalDC* record) const {
  TPowerSystem* target = record ? record->GetCase() : nullptr;
  // The AC bus pointer belongs to the source case, so the copy looks its bus up again by number in
  // the target case. Without a target case or a source AC bus, the copy has none.
  TBus* acBus = target && acBus_ ? target->GetBusByNumber(acBus_->GetBusNum()) : nullptr;
  auto copy = std::make_unique<TMTDCBus>(record, number_, acBus, areaNum_, zoneNum_, name_,
                                         secondNumber_, groundResistance_, ownerNum_, voltage_,
                                         baseVoltage_);
  // These values are results or flags that the constructor does not take, so they are set once the
  // copy exists.
  copy->solutionIndex_ = solutionIndex_;
  copy->outOfService_ = outOfService_;
  copy->ownerNum_ = ownerNum_;
  // The qualified call runs the base class version, which copies the element's own data without
  // virtual dispatch.
  copy->TPSElement::AssignData(*this);
  return copy;
}

int TMTDCBus::CheckValidity(int /*mode*/, std::uint16_t /*fieldType*/, int /*location*/,
                            std::string& reason) const {
  // The texts of a DC bus lack the "is" that the others have after "network".
  if (RecordValidity(record_, "Multi-terminal DC Line network Status is Open",
                     "Multi-terminal DC Line network Mode is Blocked", reason) == 0)
    return 0;
  // This is reached just when the record is closed and not blocked, so a fault of the record is
  // reported before one of the bus.
  if (outOfService_) {
    reason = "DC bus is not in-service because the converter is inactive.";
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// Converter

void TMTDCConverter::SetACBus(TBus* bus) {
  if (bus == acBus_) return;
  acBus_ = bus;
  // A converter caches no case, unlike a DC bus or line, so it reaches the case through its
  // record. Without a record there are no tie lists to invalidate.
  if (TPowerSystem* ownerCase = record_ ? record_->GetCase() : nullptr) ownerCase->InvalidateGroupTieLists();
}

TMTDCConverter::TMTDCConverter(TMultiTerminalDC* record, const TMTDCConverterData& d)
    : record_(record),
      modeSwitchVoltage_(static_cast<float>(d.ModeSwitchVoltage)),
      bridges_(d.Bridges),
      angleMax_(static_cast<float>(d.AngleMax)),
      angleMin_(static_cast<float>(d.AngleMin)),
      rc_(static_cast<float>(d.Rc)),
      xc_(static_cast<float>(d.Xc)),
      baseAC_(static_cast<float>(d.BaseAC)),
      tap_(static_cast<float>(d.Tap)),
      fixedACTap_(static_cast<float>(d.FixedACTap)),
      tapMax_(static_cast<float>(d.TapMax)),
      tapMin_(static_cast<float>(d.TapMin)),
      tapStep_(static_cast<float>(d.TapStep)),
      scheduledVoltage_(d.ScheduledVoltage),
      participationFactor_(static_cast<float>(d.ParticipationFactor)),
      margin_(static_cast<float>(d.Margin)),
      code_(d.Code),
      acBus_(d.ACBus),
      maxCurrent_(static_cast<float>(d.MaxCurrent)),
      type_(d.Type),
      status_(d.Status) {
  // Ratio and setpoint go through their setters because each carries a rule: a ratio of 0.005 is
  // stored as 1, and a setpoint fills both the entered and the working value.
  SetRatio(d.Ratio);
  SetSetpoint(d.Setpoint);
}

IKyObjectDataModel* TMTDCConverter::GetDataModel() const {
  return record_ ? record_->GetDataModel() : nullptr;
}

void TMTDCConverter::SetSetpoint(double value) {
  // Both values are narrowed to float in the same way, so they compare equal until the solution or
  // an export changes one of them.
  enteredSetpoint_ = static_cast<float>(value);
  workingSetpoint_ = static_cast<float>(value);
}

// The link between converter and DC bus is not stored; it is found by the AC bus they share. The
// loop does not stop at a match, so with DC buses 3 and 7 in that order on one AC bus, 7 is
// answered.
TMTDCBus* TMTDCConverter::FindDCBus() const {
  if (!record_ || !acBus_) return nullptr;
  TMTDCBus* found = nullptr;
  for (const auto& bus : record_->Buses())
    if (bus && bus->GetACBus() == acBus_) found = bus.get();
  return found;
}

bool TMTDCConverter::IsACBusEnergized() const {
  // The test is for exactly 0, so a very low voltage still counts as energized if the island does.
  // An AC bus without an island counts as dead.
  if (!acBus_ || acBus_->GetVoltPU() == 0) return false;
  const TIsland* island = acBus_->GetIsland();
  return island && island->Energized;
}

std::uint8_t TMTDCConverter::GetRecordMode() const {
  // A converter outside a record answers blocked, the mode in which nothing runs.
  return record_ ? record_->GetMode() : KyMTDCModeBlocked;
}

std::string TMTDCConverter::DescribeACBus(bool withTypeName) const {
  return acBus_ ? acBus_->GetDescription(2, withTypeName) : std::string();
}

std::unique_ptr<TMTDCConverter> TMTDCConverter::CopyFor(TMultiTerminalDC* record) const {
  TPowerSystem* target = record ? record->GetCase() : nullptr;
  TMTDCConverterData d;
  d.ACBus = target && acBus_ ? target->GetBusByNumber(acBus_->GetBusNum()) : nullptr;
  d.Bridges = bridges_;
  d.AngleMax = angleMax_;
  d.AngleMin = angleMin_;
  d.Rc = rc_;
  d.Xc = xc_;
  d.BaseAC = baseAC_;
  d.Ratio = ratio_;
  d.Tap = tap_;
  d.FixedACTap = fixedACTap_;
  d.TapMax = tapMax_;
  d.TapMin = tapMin_;
  d.TapStep = tapStep_;
  // The constructor passes this to SetSetpoint, so the copy starts with its working setpoint equal
  // to the entered one, and changes the solution made to the source's working value are left
  // behind.
  d.Setpoint = enteredSetpoint_;
  d.ScheduledVoltage = scheduledVoltage_;
  d.ParticipationFactor = participationFactor_;
  d.Margin = margin_;
  d.Code = code_;
  d.MaxCurrent = maxCurrent_;
  d.ModeSwitchVoltage = modeSwitchVoltage_;
  d.Type = type_;
  d.Status = status_;
  auto copy = std::make_unique<TMTDCConverter>(record, d);
  // Current, angle, P and Q are results without a place in TMTDCConverterData, so they are carried
  // over after construction. The copy shows the source's last solution until it is solved itself.
  copy->idc_ = idc_;
  copy->angle_ = angle_;
  copy->p_ = p_;
  copy->q_ = q_;
  copy->TPSElement::AssignData(*this);
  return copy;
}

int TMTDCConverter::CheckValidity(int /*mode*/, std::uint16_t /*fieldType*/, int /*location*/,
                                  std::string& reason) const {
  // The checks go from the outside in: the record, then the converter's own status, then its AC
  // bus. The first failure supplies the reason, so an open converter at a dead bus reports its
  // status.
  if (RecordValidity(record_, kRecordOpen, kRecordBlocked, reason) == 0) return 0;
  if (status_ != 1) {
    reason = "Converter is not in-service because the Status is Open";
    return 0;
  }
  if (!IsACBusEnergized()) {
    reason = "Converter is not in-service because the AC bus connected to converter is not "
             "in-service";
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// DC line

TMTDCLine::TMTDCLine(TMultiTerminalDC* record, std::int16_t fromBus, std::int16_t toBus,
                     char circuit, double resistance, double inductance, std::uint8_t status)
    : fromBus_(fromBus),
      toBus_(toBus),
      circuit_(circuit),
      inductance_(static_cast<float>(inductance)) {
  SetRecord(record);
  // SetR applies the resistance floor, which is why resistance_ is missing from the initializer
  // list.
  SetR(resistance);
  SetStatus(status);
}

void TMTDCLine::SetRecord(TMultiTerminalDC* record) {
  record_ = record;
  case_ = record ? record->GetCase() : nullptr;
}

IKyObjectDataModel* TMTDCLine::GetDataModel() const {
  return record_ ? record_->GetDataModel() : nullptr;
}

// The ends are kept as numbers and looked up on each call, so no pointer dangles when a DC bus is
// removed. In return, a renumbering must change the line ends together with the buses.
TMTDCBus* TMTDCLine::GetFromBus() const { return record_ ? record_->FindDCBus(fromBus_) : nullptr; }
TMTDCBus* TMTDCLine::GetToBus() const { return record_ ? record_->FindDCBus(toBus_) : nullptr; }

double TMTDCLine::GetR() const {
  // The floor is applied on reading as well as in SetR, so the divisor in CalculateCurrent stays
  // away from 0 whatever the float storage holds. A value below the floor loses its sign, while a
  // larger negative resistance is kept.
  return std::fabs(resistance_) < KyDCMinResistance ? KyDCMinResistance : resistance_;
}

void TMTDCLine::SetR(double ohms) {
  resistance_ =
      static_cast<float>(std::fabs(ohms) < KyDCMinResistance ? KyDCMinResistance : ohms);
}

double TMTDCLine::CalculateCurrent() const {
  const TMTDCBus* from = GetFromBus();
  const TMTDCBus* to = GetToBus();
  if (!from || !to) return 0;
  // Kilovolts over ohms give kiloamperes: 500 kV at the from bus, 490 kV at the to bus and 5 ohms
  // give 2 kA. The stored current_ is neither read nor changed.
  return (from->GetVoltage() - to->GetVoltage()) / GetR();
}

double TMTDCLine::GetEndMW(int end) const {
  // This uses the stored current, not a fresh one. With 2 kA between 500 kV and 490 kV, end 0
  // gives 1000 MW and the other end -980 MW; their sum, 20 MW, is the line loss. Any end other
  // than 0 is taken as the to end.
  if (end == 0) {
    const TMTDCBus* from = GetFromBus();
    return from ? current_ * from->GetVoltage() : 0;
  }
  const TMTDCBus* to = GetToBus();
  return to ? -current_ * to->GetVoltage() : 0;
}

std::string TMTDCLine::whoAmI(int /*style*/, int /*width*/) const {
  return std::to_string(fromBus_) + " " + std::to_string(toBus_) + " " + std::string(1, circuit_);
}

int TMTDCLine::GetTerminalIndex(const TKyObject* bus) const {
  if (!record_) return 0;
  // The null test matters because a missing end bus is also null: without it, a null argument
  // would match that end. Null and foreign objects go to the inherited answer.
  if (bus && bus == GetFromBus()) return 0;
  if (bus && bus == GetToBus()) return 1;
  return TKyBranchDataObject::GetTerminalIndex(bus);
}

std::unique_ptr<TMTDCLine> TMTDCLine::CopyFor(TMultiTerminalDC* record) const {
  auto copy = std::make_unique<TMTDCLine>(record, fromBus_, toBus_, circuit_, resistance_,
                                          inductance_, GetStatusByte());
  copy->TKyBranchDataObject::AssignData(*this);
  return copy;
}

int TMTDCLine::CheckValidity(int mode, std::uint16_t fieldType, int location,
                             std::string& reason) const {
  if (RecordValidity(record_, kRecordOpen, kRecordBlocked, reason) == 0) return 0;
  // A line whose end bus is missing from its record carries nothing: not valid.
  const TMTDCBus* from = GetFromBus();
  const TMTDCBus* to = GetToBus();
  if (!from || !to) {
    reason = "DC line end bus is missing from its multi-terminal DC record";
    return 0;
  }
  // The end buses are checked in from, to order, and the first failure leaves its own reason, so a
  // line can report the text of its DC bus.
  if (from->CheckValidity(mode, fieldType, location, reason) == 0) return 0;
  return to->CheckValidity(mode, fieldType, location, reason);
}

// ---------------------------------------------------------------------------------------
// Lists and comparisons

TMTDCBus* TMTDCBusList::FindByNumber(int number) const {
  // Empty entries are skipped, and with duplicate numbers the first bus in list order is answered.
  for (const auto& bus : *this)
    if (bus && bus->GetNumber() == number) return bus.get();
  return nullptr;
}

void TMTDCBusList::CopyFrom(const TMTDCBusList& source, TMultiTerminalDC* record) {
  for (const auto& bus : source)
    if (bus) Add(bus->CopyFor(record));
}

TMTDCConverter* TMTDCConvList::FindByACBus(const TBus* bus) const {
  // Without this test a null bus would match the first converter that has no AC bus.
  if (!bus) return nullptr;
  for (const auto& converter : *this)
    if (converter && converter->GetACBus() == bus) return converter.get();
  return nullptr;
}

TMTDCConverter* TMTDCConvList::FindByACBusNumber(int number) const {
  for (const auto& converter : *this)
    if (converter && converter->GetACBus() && converter->GetACBus()->GetBusNum() == number)
      return converter.get();
  return nullptr;
}

void TMTDCConvList::CopyFrom(const TMTDCConvList& source, TMultiTerminalDC* record) {
  for (const auto& converter : source)
    if (converter) Add(converter->CopyFor(record));
}

TMTDCLine* TMTDCLineList::FindLine(int fromBus, int toBus, char circuit) const {
  // Direction counts: a line from 3 to 5 is not found by asking for 5 to 3. The circuit must match
  // as well.
  for (const auto& line : *this)
    if (line && line->GetFromBusNumber() == fromBus && line->GetToBusNumber() == toBus &&
        line->GetCircuit() == circuit)
      return line.get();
  return nullptr;
}

void TMTDCLineList::CopyFrom(const TMTDCLineList& source, TMultiTerminalDC* record) {
  for (const auto& line : source)
    if (line) Add(line->CopyFor(record));
}

namespace {

template <class T>
int Compare3(T a, T b) {
  // Only the less-than operator is used, so no subtraction can overflow.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// TMTDCOwnedList::Sort dereferences both entries before it calls a comparison like this one, so a
// list with empty entries has to be packed first.
int CompareMTDCBuses(const TMTDCBus& a, const TMTDCBus& b) {
  return Compare3(a.GetNumber(), b.GetNumber());
}

int CompareMTDCConverters(const TMTDCConverter& a, const TMTDCConverter& b) {
  // A converter without an AC bus counts as number 0 and so sorts ahead of those with positive bus
  // numbers.
  return Compare3(a.GetACBus() ? a.GetACBus()->GetBusNum() : 0,
                  b.GetACBus() ? b.GetACBus()->GetBusNum() : 0);
}

int CompareMTDCLines(const TMTDCLine& a, const TMTDCLine& b) {
  if (const int c = Compare3(a.GetFromBusNumber(), b.GetFromBusNumber())) return c;
  if (const int c = Compare3(a.GetToBusNumber(), b.GetToBusNumber())) return c;
  // Whether plain char is signed depends on the platform. The cast gives one order everywhere,
  // with codes above 127 after the ASCII ones.
  return Compare3(static_cast<unsigned char>(a.GetCircuit()),
                  static_cast<unsigned char>(b.GetCircuit()));
}

TMultiTerminalDC* TMTDCList::FindByDCBusNumber(int number) const {
  for (const auto& record : *this) {
    if (!record) continue;
    // The search goes through the lines, not the DC buses, so a DC bus that no line touches is not
    // found. When two records use the same number, the first in the list wins.
    for (const auto& line : record->Lines())
      if (line && (line->GetFromBusNumber() == number || line->GetToBusNumber() == number))
        return record.get();
  }
  return nullptr;
}

TMultiTerminalDC* TMTDCList::FindByNumber(int number) const {
  for (const auto& record : *this)
    if (record && record->GetNumber() == number) return record.get();
  return nullptr;
}

void TMTDCList::SaveModes() {
  for (const auto& record : *this)
    if (record) record->SetSavedMode(record->GetMode());
}

// ---------------------------------------------------------------------------------------
// The record

TMultiTerminalDC::TMultiTerminalDC(TPowerSystem* ownerCase, std::uint8_t status,
                                   double modeSwitchVoltage, std::int32_t altControlBusNumber,
                                   std::int32_t controlBusNumber, std::uint8_t mode,
                                   std::int16_t number)
    : case_(ownerCase),
      number_(number),
      name_("MTDC Line " + std::to_string(number)),
      mode_(mode),
      modeSwitchVoltage_(static_cast<float>(modeSwitchVoltage)),
      altControlBusNumber_(altControlBusNumber),
      status_(status) {
  // The lookup goes through case_, set in the initializer list, so the control bus has to be in
  // the case before the record is built; otherwise the record starts without one.
  SetControlBusNumber(controlBusNumber);
}

TMultiTerminalDC::~TMultiTerminalDC() {
  BeforeDestruction();
  // The swap data holds plain pointers to converters, so it goes before the converters are freed.
  ptiSwap_.reset();
  // The parts, last list first; each list frees its items from the last.
  lines_.Clear();
  buses_.Clear();
  converters_.Clear();
}

IKyObjectDataModel* TMultiTerminalDC::GetDataModel() const { return case_; }

void TMultiTerminalDC::AssignData(const TKyObject& source) {
  const auto* src = dynamic_cast<const TMultiTerminalDC*>(&source);
  // A source of another type is ignored. Self-assignment must stop here, because the copies below
  // are appended to the very lists being read.
  if (!src || src == this) return;
  number_ = src->number_;
  mode_ = src->mode_;
  // The source's present control bus becomes both the present and the entered one here, found by
  // number in this record's case. The buses of that case must therefore be in place first.
  SetControlBusNumber(src->GetControlBusNumber(false));
  modeSwitchVoltage_ = src->modeSwitchVoltage_;
  altControlBusNumber_ = src->altControlBusNumber_;
  status_ = src->status_;
  buses_.CopyFrom(src->buses_, this);
  // Converters go through AddConverter, not the list's CopyFrom, so that a record already held by
  // its case also gets connection records at their AC buses.
  for (const auto& converter : src->converters_)
    if (converter) AddConverter(converter->CopyFor(this));
  lines_.CopyFrom(src->lines_, this);
  TKyBranchDataObject::AssignData(source);
}

std::int32_t TMultiTerminalDC::GetControlBusNumber(bool entered) const {
  const TBus* bus = GetControlBus(entered);
  return bus ? bus->GetBusNum() : 0;
}

void TMultiTerminalDC::SetControlBusNumber(std::int32_t number) {
  // Without a case there is nothing to look the number up in, and both control buses become null.
  SetControlBus(case_ ? case_->GetBusByNumber(number) : nullptr);
}

void TMultiTerminalDC::SetControlBus(TBus* bus) {
  controlBus_ = bus;
  enteredControlBus_ = bus;
}

// The record takes ownership; the pointer returned is for use only and lasts as long as the bus
// stays in the list. A null bus is refused, so no empty entry gets in this way.
TMTDCBus* TMultiTerminalDC::AddBus(std::unique_ptr<TMTDCBus> bus) {
  if (!bus) return nullptr;
  bus->SetRecord(this);
  if (case_) case_->InvalidateGroupTieLists();
  return buses_.Add(std::move(bus));
}

TMTDCConverter* TMultiTerminalDC::AddConverter(std::unique_ptr<TMTDCConverter> converter) {
  if (!converter) return nullptr;
  converter->SetRecord(this);
  TMTDCConverter* added = converters_.Add(std::move(converter));
  // All connections are taken off and made again, not just one added. AttachConnections makes one
  // per AC bus, so a second converter at the same bus does not leave a second connection.
  if (heldByCase_) {
    DetachConnections();
    AttachConnections();
  }
  return added;
}

void TMultiTerminalDC::ClearConverters() {
  // Detaching comes first because the AC buses are found through the converters; once these are
  // freed, the connections could not be traced.
  if (heldByCase_) DetachConnections();
  converters_.Clear();
  if (case_) case_->InvalidateGroupTieLists();
}

TMTDCLine* TMultiTerminalDC::AddLine(std::unique_ptr<TMTDCLine> line) {
  if (!line) return nullptr;
  line->SetRecord(this);
  return lines_.Add(std::move(line));
}

bool TMultiTerminalDC::IsActive() const { return status_ == 1 && mode_ != KyMTDCModeBlocked; }

TMTDCBus* TMultiTerminalDC::FindDCBus(int number) const {
  return buses_.Empty() ? nullptr : buses_.FindByNumber(number);
}

TMTDCLine* TMultiTerminalDC::FindDCLine(int fromBus, int toBus, char circuit) const {
  return lines_.Empty() ? nullptr : lines_.FindLine(fromBus, toBus, circuit);
}

bool TMultiTerminalDC::HasConverterAtBus(const TBus* bus) const {
  return converters_.FindByACBus(bus) != nullptr;
}

TBus* TMultiTerminalDC::FindConverterBusByType(char type) const {
  // The first converter of the type decides: if it has no AC bus, the answer is null even when a
  // later one of the type has one.
  for (const auto& converter : converters_)
    if (converter && converter->GetType() == type) return converter->GetACBus();
  return nullptr;
}

TMTDCConverter* TMultiTerminalDC::GetVoltageControlConverter() const {
  // This follows the present control bus, not the entered one, so the answer changes when voltage
  // control moves to another converter.
  return controlBus_ ? converters_.FindByACBus(controlBus_) : nullptr;
}

TMTDCConverter* TMultiTerminalDC::ConverterAt(const TMTDCBus& bus) const {
  // The reverse of TMTDCConverter::FindDCBus, but with several candidates this takes the first
  // converter, while FindDCBus takes the last DC bus.
  return bus.GetACBus() ? converters_.FindByACBus(bus.GetACBus()) : nullptr;
}

void TMultiTerminalDC::GetConverterPQAtBus(const TBus* bus, double& p, double& q) {
  // The outputs are cleared first, so a bus without a converter gives 0 and 0.
  p = 0;
  q = 0;
  if (TMTDCConverter* converter = converters_.FindByACBus(bus)) converter->GetPQ(p, q);
}

bool TMultiTerminalDC::GetConverterFlowAtBus(const TBus* bus, double& p, double& q,
                                             std::vector<TBus*>& list) {
  list.clear();
  p = 0;
  q = 0;
  bool found = false;
  const int kind = case_ ? case_->GetModelMode() : 0;
  for (const auto& converter : converters_) {
    if (!converter) continue;
    // With converters at AC buses 10, 20 and 30, asking for 20 gives the flow at 20 and the list
    // 10, 30. Just the first match supplies the flow; a second converter at the same bus goes into
    // the list. A converter without an AC bus adds a null entry.
    if (!found && bus && converter->GetACBus() == bus) {
      converter->GetPQOfKind(kind, p, q);
      found = true;
    } else {
      list.push_back(converter->GetACBus());
    }
  }
  if (!found) list.clear();
  return found;
}

void TMultiTerminalDC::ScaleConverterPQ(double newBase, double oldBase) {
  for (const auto& converter : converters_)
    if (converter) converter->ScalePQ(newBase, oldBase);
}

bool TMultiTerminalDC::IsExternal(int kind) const {
  if (kind != 1 && kind != 2) return true;
  // Converters without an AC bus are passed over. If none is left, the start values stand: kind 1
  // answers true and kind 2 false. With one external and one internal bus it is the other way
  // round.
  bool all = true;
  bool any = false;
  for (const auto& converter : converters_) {
    if (!converter || !converter->GetACBus()) continue;
    const bool external = converter->GetACBus()->IsExternal();
    all = all && external;
    any = any || external;
  }
  return kind == 1 ? all : any;
}

std::string TMultiTerminalDC::whoAmI(int /*style*/, int /*width*/) const {
  return std::to_string(number_);
}

void TMultiTerminalDC::AttachConnections() {
  std::vector<TBus*> done;
  for (const auto& converter : converters_) {
    TBus* bus = converter ? converter->GetACBus() : nullptr;
    // A bus already done is skipped, so two converters at one AC bus share a single connection.
    if (!bus || std::find(done.begin(), done.end(), bus) != done.end()) continue;
    done.push_back(bus);
    bus->AddConnection(KyConnectionMultiTerminalDC, nullptr, this);
  }
}

void TMultiTerminalDC::DetachConnections() {
  for (const auto& converter : converters_)
    if (TBus* bus = converter ? converter->GetACBus() : nullptr)
      while (bus->RemoveConnection(this)) {
      }
}

bool TMultiTerminalDC::MeetsAreaZoneFilter() const {
  // A record without converters has nothing to filter by and passes.
  if (converters_.Empty()) return true;
  auto it = converters_.begin();
  for (; it != converters_.end(); ++it) {
    const TBus* bus = *it ? (*it)->GetACBus() : nullptr;
    if (!bus) break;
    const bool meets = bus->MeetsAreaZoneFilter();
    // The place where the loop stops carries the answer. In either-end mode it stops at the first
    // bus that meets the filter, otherwise at the first that fails. With one bus inside and one
    // outside, the record passes in either-end mode and fails in the other.
    if (BranchAreaZoneEitherEnd ? meets : !meets) break;
  }
  // Stopping early means a pass in either-end mode and a failure otherwise. A converter without an
  // AC bus also stops the loop and is read the same way.
  return BranchAreaZoneEitherEnd ? it != converters_.end() : it == converters_.end();
}

int TMultiTerminalDC::CheckValidity(int /*mode*/, std::uint16_t /*fieldType*/, int /*location*/,
                                    std::string& reason) const {
  // Just the record's own status and mode count here; its converters, buses and lines are not
  // asked.
  return RecordValidity(this, kRecordOpen, kRecordBlocked, reason);
}

// The destructors of the three parts stand here, not in the header, because the header just
// forward-declares the GE record types and unique_ptr needs the complete type to delete one.
TMTDCBus::~TMTDCBus() = default;

// The part takes ownership and frees the GE record it held before; passing null removes it.
void TMTDCBus::SetGERecord(std::unique_ptr<TGEDCBus> record) { geRecord_ = std::move(record); }

TMTDCConverter::~TMTDCConverter() = default;

void TMTDCConverter::SetGERecord(std::unique_ptr<TGEDCConverter> record) { geRecord_ = std::move(record); }

TMTDCLine::~TMTDCLine() = default;

void TMTDCLine::SetGERecord(std::unique_ptr<TGEDCLine> record) { geRecord_ = std::move(record); }

}  // namespace ky
